// The input list: long paths drawn elided in the middle with the file name
// kept, each row saying what its input is with the whole path of the item
// under the mouse as tooltip, no sideways scrolling, and the order the user
// gives it.
#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "io/WideText.h"
#include "support/Fixtures.h"
#include "support/PictureFixtures.h"
#include "support/TimingPairs.h"
#include "win32ui/EditDialog.h"
#include "win32ui/InputList.h"
#include "win32ui/MainWindow.h"
#include "win32ui/MessageLoop.h"
#include "win32ui/PreviewWindow.h"
#include "win32ui/ScreenPlace.h"
#include "win32ui/Win32TestSupport.h"

namespace braidwell {
namespace {

// Measures with whatever font is selected into `dc`, so the caller selects the font first; two
// widths compare only if both were taken with the same one. If the measuring call fails, the size
// stays 0.
int WidthOf(HDC dc, std::wstring_view text) {
  SIZE size{0, 0};
  ::GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// The room is given as a sample text and not as a number of pixels, so the cases hold whatever the
// widths of the font's letters are on the machine running them.
TEST(Win32ElidedPathTest, KeepsWhatFitsAndCutsTheFoldersOfWhatDoesNot) {
  HDC dc = ::CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  // The font selected before is kept so that it can be put back before the device context is
  // deleted. The stock font belongs to the system and is not deleted.
  const HGDIOBJ earlier = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
  struct Case {
    const char* name;
    std::wstring path;
    std::wstring room;  // a text as wide as the room given
    bool elided;        // false: shown whole
  };
  // 150 letters are far wider than the sample rooms, which have ten in the same place, so these
  // paths have to be cut.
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
    // A path that fits, even one exactly as wide as its room, must come back unchanged. The checks
    // further down are for cut paths and would fail here, as they look for the dots.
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

// Runs the real main window with the input list in it. The order of the fields matters: form_ is
// built from outlets_, so outlets_ comes before it, and as fields are destroyed in reverse,
// closer_ goes first, then the window, and dir_ with the test's files last.
class Win32InputListTest : public ::testing::Test {
 protected:
  // The window is shown without taking the activation, and the messages this brings are handled
  // before a test starts.
  void SetUp() override {
    ::ShowWindow(form_.Handle(), SW_SHOWNOACTIVATE);
    testing::PumpMessages();
  }

  HWND List() const { return form_.Controls().Control("ListBoxInputVobsubs"); }
  const win32ui::InputList& Inputs() const { return form_.InputListBox(); }
  // Moves the mouse over the list to `at` and returns the list's tooltip text.
  std::string TooltipAt(POINT at) const {
    ::SendMessageW(List(), WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    // The mouse message is sent, not posted, so the list has handled it by the time the text is
    // read. The point is in the list's client coordinates, the same as ItemRect gives.
    return testing::ToolText(Inputs().Tooltips(), List(), win32ui::InputList::kToolId);
  }
  // Hands out messages until every listed input is read and its row shown.
  void WaitForRows() {
    // Inputs are read while the window goes on handling messages, so row texts are to be checked
    // after this returns. The 10 ms limit on the wait lets the loop ask again even when no message
    // arrives.
    while (form_.ReadingInputs()) {
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
      testing::PumpMessages();
    }
  }
  // The rectangle is in the list's client coordinates. Use it after the list is filled: for a
  // position that is not there it says nothing about a row.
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

TEST_F(Win32InputListTest, ARowShowsTheFileNameFirstWithTheWholePathAsTooltip) {
  // A long folder name in front of the file name, the only part that differs.
  const std::string folder(150, 'x');
  ASSERT_TRUE(testing::MakeFolder(dir_.File(folder)));
  const std::string long_path = testing::WritePair(dir_, folder + "/Film.en", {"en"});
  const std::string short_path = testing::WritePair(dir_, "short", {"en"});
  testing::DropFiles(form_.Handle(), {long_path, short_path});
  ASSERT_EQ(testing::ListItems(List()), (std::vector<std::string>{long_path, short_path}));
  WaitForRows();

  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(List(), GWL_STYLE));
  EXPECT_EQ(style & WS_HSCROLL, 0U) << "nothing is hidden sideways";
  EXPECT_NE(style & LBS_OWNERDRAWFIXED, 0U);

  // The file name first, without the folder, which would not fit.
  const RECT item = ItemRect(0);
  // The list's own font is selected into the device context, since widths taken with another font
  // could not be compared with the row's. The earlier font goes back before the context is
  // released.
  HDC dc = ::GetDC(List());
  const HGDIOBJ earlier =
      ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(List(), WM_GETFONT, 0, 0)));
  const std::wstring shown = Inputs().ShownText(0);
  // This shows that the case is a real one: the whole path is wider than the row, so the shown
  // text fits only because the folder is left out.
  EXPECT_GT(WidthOf(dc, sys::WideFromUtf8(long_path)), item.right - item.left);
  EXPECT_LE(WidthOf(dc, shown), item.right - item.left);
  ::SelectObject(dc, earlier);
  ::ReleaseDC(List(), dc);
  EXPECT_EQ(shown, L"[First] Film.en.idx - en English, 2 subtitles, 0 forced");
  EXPECT_EQ(Inputs().ShownText(1), L"short.idx - en English, 2 subtitles, 0 forced");

  // Each item's tooltip starts with its whole path; below the items there is none.
  const std::string leads = "\r\nFirst: names the output and gives its header and default stream";
  EXPECT_EQ(TooltipAt(Middle(ItemRect(0))), long_path + leads);
  EXPECT_EQ(TooltipAt(Middle(ItemRect(1))), short_path);
  // Two pixels under the last row's bottom is still a point the list is asked about, but it lies
  // on no item, so the tooltip must be empty and not the last item's.
  const RECT last = ItemRect(1);
  EXPECT_EQ(TooltipAt({last.left + 1, last.bottom + 2}), "");

  // With the mouse still, the item that moves under it brings its own tip.
  EXPECT_EQ(TooltipAt(Middle(ItemRect(0))), long_path + leads);
  ::SendMessageW(List(), LB_SETCURSEL, 0, 0);
  ::SendMessageW(form_.Controls().Control("ButtonRemoveSelectedVobsub"), BM_CLICK, 0, 0);
  // The text is read directly, without TooltipAt, because that would send a mouse move and hide
  // what is tested. Removing row 0 puts the short path under the resting mouse, and as it is now
  // the first input it gains the line about leading.
  EXPECT_EQ(testing::ToolText(Inputs().Tooltips(), List(), win32ui::InputList::kToolId),
            short_path + leads);
  EXPECT_TRUE(closer_.shown().empty());
}

TEST_F(Win32InputListTest, RowsMarkWhatIsWrongAndTheUserOrdersThem) {
  const std::string a = testing::WritePair(dir_, "A", {"en"});
  const std::string b = testing::WritePair(dir_, "B", {"it"});
  const std::string c = testing::WritePair(dir_, "C", {"el"});
  // The .sub goes before the files are dropped, so the reading finds B's index alone. The row
  // still gives the language and the count of subtitles, with the mark in front and the reason at
  // the end.
  ASSERT_TRUE(testing::RemoveFile(dir_.File("B.sub")));
  testing::DropFiles(form_.Handle(), {a, b, c});
  WaitForRows();
  EXPECT_EQ(Inputs().ShownText(1), L"(!) B.idx - it Italian, 2 subtitles - no .sub");
  EXPECT_EQ(sys::Utf8FromWide(Inputs().TooltipText(1)), b + "\r\nno .sub");

  const HWND list = List();
  // The drag notifications carry screen coordinates, while ItemRect gives client ones. The
  // rectangle is asked for on each call, so it fits the list as it is then.
  const auto point_of = [&](int row) {
    POINT at = Middle(ItemRect(row));
    ::ClientToScreen(list, &at);
    return at;
  };
  enum class Step { kButtonUp, kButtonDown, kAltUp, kAltDown, kDrag };
  struct Case {
    const char* name;
    Step step;
    int row;  // selected first, or dragged
    int to;   // the row a drag ends on
    std::vector<std::string> order;
    LRESULT selected_after;
  };
  // The cases run on one list, each starting from the order the one before left, so they cannot be
  // moved or dropped singly. It is C that moves throughout: from a, b, c it goes up to row 1, up
  // to 0, down to 1, down to 2, stays there at the end of the list, and is dragged to 0.
  const Case cases[] = {
      {"Move up", Step::kButtonUp, 2, 0, {a, c, b}, 1},
      {"Alt+Up", Step::kAltUp, 1, 0, {c, a, b}, 0},
      {"Move down", Step::kButtonDown, 0, 0, {a, c, b}, 1},
      {"Alt+Down", Step::kAltDown, 1, 0, {a, b, c}, 2},
      {"Alt+Down on the last", Step::kAltDown, 2, 0, {a, b, c}, 2},
      {"the last dragged onto the first", Step::kDrag, 2, 0, {c, a, b}, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ::SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(k.row), 0);
    ::SetFocus(list);
    const auto click = [&](const char* name) {
      ::SendMessageW(form_.Controls().Control(name), BM_CLICK, 0, 0);
    };
    // The key goes through DispatchWindowMessage, as in the program's message loop, and is not
    // sent straight to the list, so that a shortcut handled on the way to the window is tested
    // too.
    const auto alt_key = [&](WPARAM key) {
      // As the system hands Alt with an arrow to the window with the focus.
      MSG message{list, WM_SYSKEYDOWN, key, 0x20000001, 0, {0, 0}};
      win32ui::DispatchWindowMessage(message);
    };
    switch (k.step) {
      case Step::kButtonUp:
        click("ButtonMoveUp");
        break;
      case Step::kButtonDown:
        click("ButtonMoveDown");
        break;
      case Step::kAltUp:
        alt_key(VK_UP);
        break;
      case Step::kAltDown:
        alt_key(VK_DOWN);
        break;
      case Step::kDrag: {
        // The drag list's notifications, as comctl32 sends them to the parent.
        const UINT drag = ::RegisterWindowMessageW(DRAGLISTMSGSTRING);
        DRAGLISTINFO info{DL_BEGINDRAG, list, point_of(k.row)};
        // TRUE is the parent's consent to the drag. With any other answer comctl32 would not go on
        // to send the dragging and dropped notifications that follow here.
        ASSERT_EQ(::SendMessageW(form_.Handle(), drag, 0, reinterpret_cast<LPARAM>(&info)), TRUE);
        info = {DL_DRAGGING, list, point_of(k.to)};
        ::SendMessageW(form_.Handle(), drag, 0, reinterpret_cast<LPARAM>(&info));
        info = {DL_DROPPED, list, point_of(k.to)};
        ::SendMessageW(form_.Handle(), drag, 0, reinterpret_cast<LPARAM>(&info));
        break;
      }
    }
    EXPECT_EQ(testing::ListItems(list), k.order);
    // The list shows one order and the engine holds its own, so both are compared: a move that
    // changed the list alone would look right on screen and still leave the engine's inputs in the
    // old order.
    EXPECT_EQ(form_.engine().Inputs(), k.order);
    EXPECT_EQ(::SendMessageW(list, LB_GETCURSEL, 0, 0), k.selected_after);
    // The mark belongs to the position, not to the file, so it must pass to whichever input has
    // come to row 0.
    EXPECT_TRUE(Inputs().ShownText(0).starts_with(L"[First] ")) << "the first leads";
  }
  EXPECT_TRUE(closer_.shown().empty());

  // The same file dropped again is not listed twice.
  testing::DropFiles(form_.Handle(), {a});
  ASSERT_EQ(closer_.shown().size(), 1U);
  EXPECT_EQ(closer_.shown()[0].text, a + " is already in the list.");
  EXPECT_EQ(testing::ListItems(list).size(), 3U);
}

TEST_F(Win32InputListTest, TheEditDialogsValuesReachTheMergedPair) {
  const std::string a = testing::WritePair(dir_, "A", {"en"});
  const std::string b = testing::WritePair(dir_, "B", {"it"});
  testing::DropFiles(form_.Handle(), {a, b});
  WaitForRows();
  using Field = win32ui::EditDialog;
  std::string preview;
  int opened = 0;
  // The callback is set before F2 is dispatched. It acts as the user in the open dialog and closes
  // it with IDOK itself; what is needed afterwards is copied out, since the dialog's controls are
  // gone by then.
  form_.OnEditDialog([&](HWND dialog) {
    ++opened;
    const auto control = [&](int field) { return Field::ControlOf(dialog, field); };
    ::SetWindowTextW(control(Field::kLanguage), L"German");
    ::SetWindowTextW(control(Field::kShift), L"+2s");
    // The preset fills From and To, as choosing it in the list does.
    ::SendMessageW(control(Field::kPreset), CB_SETCURSEL, 2, 0);
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(Field::kPreset, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(control(Field::kPreset)));
    // CB_SETCURSEL does not tell the parent of the change, so these two fields are filled by the
    // CBN_SELCHANGE sent by hand just before.
    EXPECT_EQ(testing::TextOf(control(Field::kFpsFrom)), "25");
    EXPECT_EQ(testing::TextOf(control(Field::kFpsTo)), "23.976");
    preview = testing::TextOf(control(Field::kPreview));
    ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  ::SendMessageW(List(), LB_SETCURSEL, 1, 0);
  // F2, as the system hands it to the list with the focus.
  MSG f2{List(), WM_KEYDOWN, VK_F2, 0x003C0001, 0, {0, 0}};
  win32ui::DispatchWindowMessage(f2);
  EXPECT_EQ(opened, 1);
  // 1 s and 2 s, slowed by 25 / 23.976 and 2 s later.
  EXPECT_EQ(preview,
            "First subtitle: 00:00:01.000 -> 00:00:03.043\r\nLast subtitle: 00:00:02.000 -> "
            "00:00:04.085\r\nLeft out: 0 before 00:00:00");
  // The row goes on naming the input's own language, it, and not the German chosen in the dialog.
  // The tooltip and the list entry keep the plain path as well.
  EXPECT_EQ(Inputs().ShownText(1).substr(0, 12), L"B.idx - it I");
  EXPECT_EQ(sys::Utf8FromWide(Inputs().TooltipText(1)), b);
  EXPECT_EQ(testing::ListItems(List()), (std::vector<std::string>{a, b}));

  ::SendMessageW(form_.Controls().Control("ButtonMux"), BM_CLICK, 0, 0);
  ASSERT_EQ(closer_.shown().size(), 1U);
  const std::string merged = testing::ReadFile(dir_.File("A.Muxed.idx"));
  // A's one stream is index 0 in the merged pair, so B's becomes index 1. The time stamps are
  // searched from this place on, so that A's cannot be taken for them.
  const std::size_t german = merged.find("id: de, index: 1");
  ASSERT_NE(german, std::string::npos) << merged;
  // The stretch comes before the shift: 1000 ms x 25 / 23.976 is 1042.7, and 2000 more gives 3043;
  // 2000 ms gives 2085.4 and so 4085. Shifting first would make the first one 3128.
  EXPECT_NE(merged.find("timestamp: 00:00:03:043", german), std::string::npos) << merged;
  EXPECT_NE(merged.find("timestamp: 00:00:04:085", german), std::string::npos) << merged;
}

TEST_F(Win32InputListTest, AlignToTheFirstReachesTheMergedPairAndTheMessageNamesTheInput) {
  // A fixed seed gives the same film and the same copy on each run, so a failure can be repeated.
  std::mt19937 random(21);
  const auto film = testing::MakeFilm(random, 400);
  testing::Retiming late;
  late.offset_ms = 3200;
  const testing::RetimedCopy copy = testing::Retime(film, late, random);
  const std::string reference = testing::WriteTimedPair(dir_, "R", film, "en");
  const std::string input = testing::WriteTimedPair(dir_, "C", copy.subtitles, "it");
  testing::DropFiles(form_.Handle(), {reference, input});
  WaitForRows();
  using Field = win32ui::EditDialog;
  int opened = 0;
  form_.OnEditDialog([&](HWND dialog) {
    ++opened;
    const auto control = [&](int field) { return Field::ControlOf(dialog, field); };
    ::SendMessageW(control(Field::kAlign), BM_CLICK, 0, 0);
    // The alignment finds the times itself: the time fields are off.
    for (const int field : {Field::kShift, Field::kPreset, Field::kFpsFrom, Field::kFpsTo,
                            Field::kSyncFirst, Field::kSyncSecond}) {
      EXPECT_FALSE(::IsWindowEnabled(control(field))) << field;
    }
    EXPECT_NE(testing::TextOf(control(Field::kPreview)).find("aligned"), std::string::npos);
    ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  ::SendMessageW(List(), LB_SETCURSEL, 1, 0);
  MSG f2{List(), WM_KEYDOWN, VK_F2, 0x003C0001, 0, {0, 0}};
  win32ui::DispatchWindowMessage(f2);
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(Inputs().RowText(1).ends_with(L"edits: align to the first"))
      << sys::Utf8FromWide(Inputs().RowText(1));

  ::SendMessageW(form_.Controls().Control("ButtonMux"), BM_CLICK, 0, 0);
  ASSERT_EQ(closer_.shown().size(), 1U);
  const std::string& said = closer_.shown()[0].text;
  EXPECT_EQ(said.rfind("All done !", 0), 0U) << said;
  // Only the whole seconds are compared: the copy is 3200 ms late, and the text stops after "+3."
  // so that the decimals of the offset found may differ a little.
  EXPECT_NE(said.find(input + ": aligned to " + reference + ": +3."), std::string::npos) << said;
  const std::vector<std::int64_t> merged = testing::StreamTimes(dir_.File("R.Muxed.idx"), 1);
  ASSERT_EQ(merged.size(), copy.subtitles.size());
  const testing::WithinFrame within = testing::PlacedWithinFrame(merged, copy);
  // At least 99 of 100 subtitles must lie within a frame of their place. Multiplying both sides
  // avoids a division that would round: with 400 that belong, 396 placed gives 39600 on both sides
  // and passes, 395 does not.
  EXPECT_GE(within.placed * 100, within.belonging * 99);
}

TEST_F(Win32InputListTest, EachStreamsLanguageNameAndTheDefaultReachTheMergedPair) {
  const std::string a = testing::WritePair(dir_, "A", {"en"});
  const std::string b = testing::WritePair(dir_, "B", {"it", "fr"});
  testing::DropFiles(form_.Handle(), {a, b});
  WaitForRows();
  using Field = win32ui::EditDialog;
  int opened = 0;
  form_.OnEditDialog([&](HWND dialog) {
    ++opened;
    const auto control = [&](int field) { return Field::ControlOf(dialog, field); };
    // With two streams the single default control is hidden and the list of streams takes its
    // place. Of the fields set next, the first is stream 0's language and the one three further on
    // is stream 1's name, as the row's text shows after the dialog closes.
    EXPECT_FALSE(::IsWindowVisible(control(Field::kDefault)));
    ::SetWindowTextW(control(Field::kStreamFields), L"German");
    ::SetWindowTextW(control(Field::kStreamFields + 3), L"Commentary");
    HWND chosen = control(Field::kDefaultStream);
    // The list has one entry more than the input has streams, so an entry's number is one above
    // its stream's: choosing entry 2 makes stream 1 the default.
    ASSERT_EQ(::SendMessageW(chosen, CB_GETCOUNT, 0, 0), 3);
    ::SendMessageW(chosen, CB_SETCURSEL, 2, 0);
    ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  ::SendMessageW(List(), LB_SETCURSEL, 1, 0);
  MSG f2{List(), WM_KEYDOWN, VK_F2, 0x003C0001, 0, {0, 0}};
  win32ui::DispatchWindowMessage(f2);
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(Inputs().RowText(1).ends_with(L"edits: 0:de, 1:\"Commentary\", default 1"))
      << sys::Utf8FromWide(Inputs().RowText(1));

  ::SendMessageW(form_.Controls().Control("ButtonMux"), BM_CLICK, 0, 0);
  ASSERT_EQ(closer_.shown().size(), 1U);
  const std::string merged = testing::ReadFile(dir_.File("A.Muxed.idx"));
  EXPECT_NE(merged.find("id: de, index: 1"), std::string::npos) << merged;
  // A's stream takes index 0, so B's streams 0 and 1 become 1 and 2. This one keeps its language,
  // fr, because only its name was changed.
  const std::size_t french = merged.find("id: fr, index: 2");
  ASSERT_NE(french, std::string::npos) << merged;
  // The first "Commentary" in the whole file must be the first one after the French stream's id,
  // so no earlier stream has got the name. If the name were missing, both searches would give npos
  // and agree, which is why the next check is needed.
  EXPECT_EQ(merged.find("Commentary"), merged.find("Commentary", french)) << merged;
  EXPECT_NE(merged.find("Commentary"), std::string::npos) << merged;
  // The merged default is the input's stream 1, the merged pair's stream 2.
  EXPECT_NE(merged.find("langidx: 2"), std::string::npos) << merged;
}

TEST_F(Win32InputListTest, ThePreviewsSyncPointFillsTheDialogAndReachesTheMergedPair) {
  const std::string a = testing::WritePair(dir_, "A", {"en"});
  const std::string b = testing::WritePair(dir_, "B", {"it"});
  testing::DropFiles(form_.Handle(), {a, b});
  WaitForRows();
  win32ui::PreviewWindow* preview = form_.OpenPreview(1);
  ASSERT_NE(preview, nullptr);
  // The preview loads while messages are handled. The limit counts waits, each of 10 ms at most,
  // so the loop gives up after about ten seconds, or sooner when messages keep waking it.
  for (int waits = 0; waits < 1000 && !preview->Loaded(); ++waits) {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    testing::PumpMessages();
  }
  ASSERT_TRUE(preview->Loaded());
  preview->ShowNext();  // the second subtitle, at 2 s
  ASSERT_TRUE(::IsWindowEnabled(preview->SyncPointButton()));
  using Field = win32ui::EditDialog;
  std::string filled;
  bool focused = false;
  DWORD cursor = 0;
  form_.OnEditDialog([&](HWND dialog) {
    HWND sync = Field::ControlOf(dialog, Field::kSyncFirst);
    filled = testing::TextOf(sync);
    // Another test's window on the shared screen can take the activation, and
    // the focus with it: the focus is judged only while the dialog is active.
    focused = ::GetFocus() == sync || ::GetActiveWindow() != dialog;
    // EM_GETSEL gives the start and the end of the selection; the end is what is kept as the
    // cursor. The replacement that follows goes in at that place, so the field reads
    // 00:00:02.000=00:00:02.500.
    DWORD start = 0;
    ::SendMessageW(sync, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&cursor));
    // The user gives the new time where the cursor is.
    ::SendMessageW(sync, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"00:00:02.500"));
    ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  ::SendMessageW(preview->SyncPointButton(), BM_CLICK, 0, 0);
  testing::PumpMessages();
  EXPECT_EQ(filled, "00:00:02.000=");
  EXPECT_TRUE(focused);
  // 13 is the length of "00:00:02.000=", twelve characters of time and the sign, so the cursor
  // stands where the new time is to be typed.
  EXPECT_EQ(cursor, 13U);
  // The test has not selected a row itself: taking the sync point selects the input that the
  // preview belongs to.
  EXPECT_EQ(::SendMessageW(List(), LB_GETCURSEL, 0, 0), 1);
  EXPECT_TRUE(Inputs().RowText(1).ends_with(L"edits: 1 sync point"))
      << sys::Utf8FromWide(Inputs().RowText(1));

  ::SendMessageW(form_.Controls().Control("ButtonMux"), BM_CLICK, 0, 0);
  ASSERT_EQ(closer_.shown().size(), 1U);
  const std::string merged = dir_.File("A.Muxed.idx");
  EXPECT_EQ(testing::StreamTimes(merged, 0), (std::vector<std::int64_t>{1000, 2000}));
  // One sync point moves the whole stream by its difference: 2000 to 2500 is 500 ms, so 1000
  // becomes 1500. The first input's stream, checked before, keeps its times.
  EXPECT_EQ(testing::StreamTimes(merged, 1), (std::vector<std::int64_t>{1500, 2500}));
}

TEST_F(Win32InputListTest, At192DpiTheEditDialogFitsTheScreenItsFieldsScrollingIntoView) {
  // Six streams, each with fields of its own, make the dialog's content taller than the pane that
  // holds it at this scale.
  const std::string a = testing::WritePair(dir_, "A", {"en", "fr", "de", "it", "es", "nl"});
  testing::DropFiles(form_.Handle(), {a});
  WaitForRows();
  RECT suggested;
  ::GetWindowRect(form_.Handle(), &suggested);
  ::SendMessageW(form_.Handle(), WM_DPICHANGED, MAKEWPARAM(192, 192),
                 reinterpret_cast<LPARAM>(&suggested));
  const RECT work = win32ui::WorkAreaOf(form_.Handle());
  using Field = win32ui::EditDialog;
  // Nearly all checks of this test are inside the callback, so the count must be checked
  // afterwards: without it, a dialog that never opened would pass unnoticed.
  int opened = 0;
  form_.OnEditDialog([&](HWND dialog) {
    ++opened;
    RECT frame;
    ::GetWindowRect(dialog, &frame);
    EXPECT_GE(frame.top, work.top) << "the title bar on screen";
    EXPECT_GE(frame.left, work.left);
    EXPECT_LE(frame.bottom, work.bottom) << "no taller than the work area";
    EXPECT_LE(frame.right, work.right);
    RECT inside;
    ::GetClientRect(dialog, &inside);
    for (const int id : {IDOK, IDCANCEL, static_cast<int>(Field::kPreview)}) {
      SCOPED_TRACE(id);
      HWND control = Field::ControlOf(dialog, id);
      ASSERT_NE(control, nullptr);
      EXPECT_EQ(::GetParent(control), dialog) << "outside the scrolling fields";
      EXPECT_TRUE(::IsWindowVisible(control));
      const RECT place = testing::PlaceInWindow(control);
      EXPECT_GE(place.top, inside.top);
      EXPECT_LE(place.bottom, inside.bottom) << "in sight";
    }
    HWND pane = ::GetDlgItem(dialog, Field::kFieldPane);
    ASSERT_NE(pane, nullptr);
    SCROLLINFO range{};
    range.cbSize = sizeof(range);
    range.fMask = SIF_ALL;
    ASSERT_TRUE(::GetScrollInfo(pane, SB_VERT, &range));
    // nMax is the last position, counted from 0, so the content's length is one more. With nMax
    // 999 and a page of 600, 1000 is more than 600 and there is something to scroll.
    EXPECT_GT(range.nMax + 1, static_cast<int>(range.nPage)) << "the fields scroll";
    // Every field Tab can reach, and each shown whole in the pane when it has the focus.
    std::set<HWND> fields;
    // This walks the pane's direct children and leaves out windows inside them, such as the edit
    // part of a combo box. Hidden and disabled controls are left out because Tab passes them by.
    for (HWND child = ::GetWindow(pane, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
      if ((::GetWindowLongW(child, GWL_STYLE) & WS_TABSTOP) != 0 && ::IsWindowVisible(child) &&
          ::IsWindowEnabled(child)) {
        fields.insert(child);
      }
    }
    EXPECT_GE(fields.size(), 10U + 6 * 2) << "the fields and each stream's own";
    ::SetFocus(Field::ControlOf(dialog, Field::kLanguage));
    RECT view;
    ::GetClientRect(pane, &view);
    std::set<HWND> reached;
    // Tab also stops outside the pane, and those presses add nothing to `reached`, so three times
    // the number of fields is allowed. The limit also ends the loop if a field is never reached.
    for (std::size_t press = 0; press < 3 * fields.size() && reached.size() < fields.size();
         ++press) {
      MSG tab{::GetFocus(), WM_KEYDOWN, VK_TAB, 0x000F0001, 0, {0, 0}};
      win32ui::DispatchWindowMessage(tab);
      // The focus may be in a window inside a field, so the search climbs through the parents
      // until it meets one of the pane's own fields. It ends at null when the focus is outside the
      // pane, and that press is passed over.
      HWND focused = ::GetFocus();
      while (focused != nullptr && fields.count(focused) == 0) focused = ::GetParent(focused);
      if (focused == nullptr) continue;
      SCOPED_TRACE(::GetDlgCtrlID(focused));
      reached.insert(focused);
      // GetWindowRect gives screen coordinates, and they are mapped into the pane's, in which
      // `view` is measured. The place is taken anew after each press, since scrolling moves the
      // fields.
      RECT place;
      ::GetWindowRect(focused, &place);
      ::MapWindowPoints(HWND_DESKTOP, pane, reinterpret_cast<POINT*>(&place), 2);
      EXPECT_GE(place.top, view.top) << "scrolled into view";
      EXPECT_LE(place.bottom, view.bottom) << "scrolled into view";
    }
    // Going through the fields one by one names each that Tab missed by its identifier, where
    // comparing the two counts would only say that some are missing.
    for (HWND field : fields) {
      EXPECT_EQ(reached.count(field), 1U) << ::GetDlgCtrlID(field) << " not reached";
    }
    ::SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  ::SendMessageW(List(), LB_SETCURSEL, 0, 0);
  MSG f2{List(), WM_KEYDOWN, VK_F2, 0x003C0001, 0, {0, 0}};
  win32ui::DispatchWindowMessage(f2);
  EXPECT_EQ(opened, 1);
  ::SendMessageW(form_.Handle(), WM_DPICHANGED, MAKEWPARAM(96, 96),
                 reinterpret_cast<LPARAM>(&suggested));
}

}  // namespace
}  // namespace braidwell
