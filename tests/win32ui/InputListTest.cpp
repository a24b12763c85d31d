// The input list: long paths drawn elided in the middle with the file name
// kept, the whole path of the item under the mouse as tooltip, no sideways
// scrolling.
#include <windows.h>
// After windows.h, which it needs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/WideText.h"
#include "support/Fixtures.h"
#include "win32ui/InputList.h"
#include "win32ui/MainWindow.h"
#include "win32ui/Win32TestSupport.h"

namespace braidwell {
namespace {

int WidthOf(HDC dc, std::wstring_view text) {
  SIZE size{0, 0};
  ::GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  return size.cx;
}

TEST(Win32ElidedPathTest, KeepsWhatFitsAndCutsTheFoldersOfWhatDoesNot) {
  HDC dc = ::CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  const HGDIOBJ earlier = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
  struct Case {
    const char* name;
    std::wstring path;
    std::wstring room;  // a text as wide as the room given
    bool elided;        // false: shown whole
  };
  const std::wstring long_folder(150, L'x');
  const Case cases[] = {
      {"a path as wide as the room", L"C:\\Films\\Film.en.idx", L"C:\\Films\\Film.en.idx", false},
      {"a short path in more room", L"C:\\Film.en.idx", L"C:\\Films\\Film.en.idx", false},
      {"a long folder", L"C:\\" + long_folder + L"\\Film.en.idx", L"C:\\xxxxxxxxxx\\Film.en.idx",
       true},
      {"a long folder among others", L"C:\\Films\\" + long_folder + L"\\Season 1\\Film.en.idx",
       L"C:\\xxxxxxxxxx\\Film.en.idx", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int room = WidthOf(dc, c.room);
    const std::wstring shown = win32ui::ElidedPath(dc, c.path, room);
    if (!c.elided) {
      EXPECT_EQ(shown, c.path);
      continue;
    }
    EXPECT_LE(WidthOf(dc, shown), room);
    EXPECT_TRUE(shown.starts_with(L"C:\\")) << sys::Utf8FromWide(shown);
    EXPECT_TRUE(shown.ends_with(L"\\Film.en.idx")) << "the file name stays";
    EXPECT_NE(shown.find(L"..."), std::wstring::npos) << sys::Utf8FromWide(shown);
  }
  ::SelectObject(dc, earlier);
  ::DeleteDC(dc);
}

class Win32InputListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::ShowWindow(form_.Handle(), SW_SHOWNOACTIVATE);
    testing::PumpMessages();
  }

  HWND List() const { return form_.Controls().Control("ListBoxInputVobsubs"); }
  const win32ui::InputList& Inputs() const { return form_.InputListBox(); }
  // Moves the mouse over the list to `at` and returns the list's tooltip text.
  std::string TooltipAt(POINT at) const {
    ::SendMessageW(List(), WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    return testing::ToolText(Inputs().Tooltips(), List(), win32ui::InputList::kToolId);
  }
  RECT ItemRect(int position) const {
    RECT rect{};
    ::SendMessageW(List(), LB_GETITEMRECT, static_cast<WPARAM>(position),
                   reinterpret_cast<LPARAM>(&rect));
    return rect;
  }
  static POINT Middle(const RECT& rect) {
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  }

  testing::TempDir dir_;
  testing::RecordedOutlets outlets_;
  win32ui::TFormMain form_{::GetModuleHandleW(nullptr), {}, outlets_.Outlets()};
  testing::ModalCloser closer_;
};

TEST_F(Win32InputListTest, ALongPathIsDrawnElidedWithTheWholePathAsTooltip) {
  // A long folder name in front of the file name, the only part that differs.
  const std::string folder(150, 'x');
  ASSERT_TRUE(testing::MakeFolder(dir_.File(folder)));
  const std::string long_path = testing::WritePair(dir_, folder + "/Film.en", {"en"});
  const std::string short_path = testing::WritePair(dir_, "short", {"en"});
  testing::DropFiles(form_.Handle(), {long_path, short_path});
  ASSERT_EQ(testing::ListItems(List()), (std::vector<std::string>{long_path, short_path}));

  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(List(), GWL_STYLE));
  EXPECT_EQ(style & WS_HSCROLL, 0U) << "nothing is hidden sideways";
  EXPECT_NE(style & LBS_OWNERDRAWFIXED, 0U);

  // Drawn in the list's width, the long path keeps its start and its file name.
  const RECT item = ItemRect(0);
  HDC dc = ::GetDC(List());
  const HGDIOBJ earlier =
      ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(List(), WM_GETFONT, 0, 0)));
  const std::wstring whole = sys::WideFromUtf8(long_path);
  const std::wstring shown = Inputs().ShownText(0);
  EXPECT_GT(WidthOf(dc, whole), item.right - item.left) << "the whole path does not fit";
  EXPECT_LE(WidthOf(dc, shown), item.right - item.left);
  ::SelectObject(dc, earlier);
  ::ReleaseDC(List(), dc);
  EXPECT_TRUE(shown.starts_with(whole.substr(0, 3))) << sys::Utf8FromWide(shown);
  EXPECT_TRUE(shown.ends_with(L"\\Film.en.idx")) << sys::Utf8FromWide(shown);
  EXPECT_NE(shown.find(L"..."), std::wstring::npos) << sys::Utf8FromWide(shown);

  // Each item's tooltip is its whole path; below the items there is none.
  EXPECT_EQ(TooltipAt(Middle(ItemRect(0))), long_path);
  EXPECT_EQ(TooltipAt(Middle(ItemRect(1))), short_path);
  const RECT last = ItemRect(1);
  EXPECT_EQ(TooltipAt({last.left + 1, last.bottom + 2}), "");

  // With the mouse still, the item that moves under it brings its own path.
  EXPECT_EQ(TooltipAt(Middle(ItemRect(0))), long_path);
  ::SendMessageW(List(), LB_SETCURSEL, 0, 0);
  ::SendMessageW(form_.Controls().Control("ButtonRemoveSelectedVobsub"), BM_CLICK, 0, 0);
  EXPECT_EQ(testing::ToolText(Inputs().Tooltips(), List(), win32ui::InputList::kToolId),
            short_path);
  EXPECT_TRUE(closer_.shown().empty());
}

}  // namespace
}  // namespace braidwell
