// The Win32 windows from the keyboard and on a small screen: mnemonics and
// Ctrl+O, Tab through the About window, the focus after boxes and the
// preview, the commands disabled while they cannot act, the main window at
// scale 2 on the test's 1024 x 768 screen, and boxes over the main window.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/Messages.h"
#include "forms/WebAddresses.h"
#include "support/Fixtures.h"
#include "win32ui/MainWindow.h"
#include "win32ui/MessageBoxOver.h"
#include "win32ui/MessageLoop.h"
#include "win32ui/ScreenPlace.h"
#include "win32ui/Win32TestSupport.h"

namespace braidwell {
namespace {

// Hands out what is waiting, as the program's loop does.
void Dispatch() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    win32ui::DispatchWindowMessage(message);
  }
}

// Holds Ctrl, Shift or Alt down in the thread's keyboard state while it lives,
// as the keys' own messages would.
class HeldKeys {
 public:
  explicit HeldKeys(std::initializer_list<int> keys) {
    ::GetKeyboardState(before_.data());
    std::array<BYTE, 256> held = before_;
    for (const int key : keys) held[static_cast<std::size_t>(key)] = 0x80;
    ::SetKeyboardState(held.data());
  }
  ~HeldKeys() { ::SetKeyboardState(before_.data()); }
  HeldKeys(const HeldKeys&) = delete;
  HeldKeys& operator=(const HeldKeys&) = delete;

 private:
  std::array<BYTE, 256> before_{};
};

class Win32KeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::ShowWindow(form_.Handle(), SW_SHOWNORMAL);
    testing::PumpMessages();
  }

  HWND Control(std::string_view name) const { return form_.Controls().Control(name); }
  bool Enabled(std::string_view name) const { return ::IsWindowEnabled(Control(name)) != 0; }
  std::string Status() const { return testing::TextOf(Control("LabelStatus")); }
  std::vector<std::string> Items() const {
    return testing::ListItems(Control("ListBoxInputVobsubs"));
  }
  // A key pressed where the keyboard is: Alt and a letter come as a system
  // character, other keys as a key press.
  static void Press(WPARAM key, bool alt = false) {
    const HWND focus = ::GetFocus();
    ASSERT_NE(focus, nullptr);
    if (alt) {
      const HeldKeys held({VK_MENU});
      ::PostMessageW(focus, WM_SYSCHAR, key, LPARAM{1} << 29);
      Dispatch();
    } else {
      ::PostMessageW(focus, WM_KEYDOWN, key, 0);
      Dispatch();
    }
  }

  testing::TempDir dir_;
  testing::RecordedOutlets outlets_;
  win32ui::TFormMain form_{::GetModuleHandleW(nullptr), {}, outlets_.Outlets()};
};

TEST_F(Win32KeysTest, EachButtonsMnemonicPressesIt) {
  const std::string a = testing::WritePair(dir_, "A", {"en"});
  const std::string b = testing::WritePair(dir_, "B", {"it"});
  testing::DropFiles(form_.Handle(), {a, b});
  struct Case {
    const char* name;
    wchar_t letter;
    const char* box;  // the title of the window it opens, when it opens one
    std::string status;
    std::size_t items;
  };
  const Case cases[] = {
      {"Alt+M muxes", L'm', "Braidwell", "All Done", 2},
      {"Alt+S removes the selected", L's', nullptr, ListStatusText(1, 1), 1},
      {"Alt+B opens About", L'b', "About", ListStatusText(1, 1), 1},
      {"Alt+A removes all", L'a', nullptr, ListStatusText(0, 0), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.letter == L's') ::SendMessageW(Control("ListBoxInputVobsubs"), LB_SETCURSEL, 0, 0);
    ::SendMessageW(
        form_.Handle(), WM_COMMAND,
        MAKEWPARAM(win32ui::BuiltForm::ControlId(forms::MainForm(), "ListBoxInputVobsubs"),
                   LBN_SELCHANGE),
        reinterpret_cast<LPARAM>(Control("ListBoxInputVobsubs")));
    ::SetFocus(Control("ListBoxInputVobsubs"));
    const testing::ModalCloser closer;
    Press(c.letter, true);
    std::vector<std::string> titles;
    for (const auto& shown : closer.shown()) titles.push_back(shown.title);
    EXPECT_EQ(titles,
              c.box == nullptr ? std::vector<std::string>{} : std::vector<std::string>{c.box});
    EXPECT_EQ(Status(), c.status);
    EXPECT_EQ(Items().size(), c.items);
  }
}

TEST_F(Win32KeysTest, CtrlOOpensTheOpenDialogAndTheFocusComesBackToTheList) {
  ::SetFocus(Control("ButtonAbout"));
  {
    const testing::ModalCloser closer(nullptr, IDCANCEL);
    const HeldKeys held({VK_CONTROL});
    Press('O');
    ASSERT_EQ(closer.shown().size(), 1U) << "the open dialog";
  }
  EXPECT_EQ(::GetFocus(), Control("ListBoxInputVobsubs"));
  // O alone, or with Alt too, opens nothing.
  for (const std::initializer_list<int> keys :
       {std::initializer_list<int>{}, std::initializer_list<int>{VK_CONTROL, VK_MENU}}) {
    const testing::ModalCloser closer(nullptr, IDCANCEL);
    const HeldKeys held(keys);
    Press('O');
    EXPECT_TRUE(closer.shown().empty());
  }
}

TEST_F(Win32KeysTest, TheFocusShowsFromTheStartAndComesBackToTheListAfterBoxesAndThePreview) {
  // The window as the program shows it: its frame of the focus not hidden.
  ::SendMessageW(form_.Handle(), WM_CHANGEUISTATE,
                 MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
  ::PostMessageW(form_.Handle(), WM_CLOSE, 0, 0);
  static_cast<void>(form_.Run(SW_SHOWNORMAL));
  ::ShowWindow(form_.Handle(), SW_SHOWNORMAL);
  const auto state = ::SendMessageW(Control("ButtonLoadVobsubs"), WM_QUERYUISTATE, 0, 0);
  EXPECT_EQ(state & (UISF_HIDEFOCUS | UISF_HIDEACCEL), 0) << "the focus and the letters show";

  const std::string a = testing::WritePair(dir_, "A", {"en"});
  const std::string b = testing::WritePair(dir_, "B", {"it"});
  testing::DropFiles(form_.Handle(), {a, b});
  struct Case {
    const char* name;
    const char* button;
  };
  const Case cases[] = {
      {"the box after a mux", "ButtonMux"},
      {"a refusal's box", "ButtonMux"},
      {"the About window", "ButtonAbout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::SetFocus(Control(c.button));
    const testing::ModalCloser closer;
    ::SendMessageW(Control(c.button), BM_CLICK, 0, 0);
    EXPECT_EQ(closer.shown().size(), 1U);
    EXPECT_EQ(::GetFocus(), Control("ListBoxInputVobsubs"));
  }

  // The preview: closed, the keyboard is on the list again.
  ::SendMessageW(Control("ListBoxInputVobsubs"), LB_SETCURSEL, 0, 0);
  ASSERT_NE(form_.OpenPreview(0), nullptr);
  const HWND preview = form_.Previews().back()->Handle();
  ::SetFocus(preview);
  ::SendMessageW(preview, WM_CLOSE, 0, 0);
  Dispatch();
  EXPECT_TRUE(form_.Previews().empty());
  EXPECT_EQ(::GetFocus(), Control("ListBoxInputVobsubs"));
}

TEST_F(Win32KeysTest, MuxAndRemoveSelectedAreEnabledOnlyWhenTheyCanAct) {
  const std::string a = testing::WritePair(dir_, "A", {"en"});
  const std::string b = testing::WritePair(dir_, "B", {"it"});
  const HWND list = Control("ListBoxInputVobsubs");
  const int list_id = win32ui::BuiltForm::ControlId(forms::MainForm(), "ListBoxInputVobsubs");
  // A selection made in the list, which tells the window.
  const auto select = [&](int row) {
    ::SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    ::SendMessageW(form_.Handle(), WM_COMMAND, MAKEWPARAM(list_id, LBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(list));
  };
  struct Case {
    const char* name;
    std::function<void()> change;
    bool mux;
    bool remove_selected;
  };
  const Case cases[] = {
      {"an empty list", [] {}, false, false},
      {"one input", [&] { testing::DropFiles(form_.Handle(), {a}); }, false, false},
      {"one input, selected", [&] { select(0); }, false, true},
      {"two inputs", [&] { testing::DropFiles(form_.Handle(), {b}); }, true, true},
      {"a command runs", [&] { form_.SetControlsEnabled(false); }, false, false},
      {"the command ended", [&] { form_.SetControlsEnabled(true); }, true, true},
      {"nothing selected", [&] { select(-1); }, true, false},
      {"one removed",
       [&] {
         select(1);
         ::SendMessageW(Control("ButtonRemoveSelectedVobsub"), BM_CLICK, 0, 0);
       },
       false, true},
      {"all removed", [&] { ::SendMessageW(Control("ButtonRemoveAll"), BM_CLICK, 0, 0); }, false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    EXPECT_EQ(Enabled("ButtonMux"), c.mux);
    EXPECT_EQ(Enabled("ButtonRemoveSelectedVobsub"), c.remove_selected);
  }
}

TEST_F(Win32KeysTest, TabReachesEveryControlOfTheAboutWindow) {
  const HWND about = form_.About().Handle();
  ::ShowWindow(about, SW_SHOWNORMAL);
  ::SetForegroundWindow(about);
  ::SetActiveWindow(about);
  testing::PumpMessages();
  const auto& controls = form_.About().Controls();
  ::SetFocus(controls.Control("MemoAbout"));
  ASSERT_EQ(::GetFocus(), controls.Control("MemoAbout"));
  struct Case {
    bool back;         // Shift+Tab
    const char* next;  // where the focus goes
  };
  const Case cases[] = {
      {false, "ButtonVisitSite"},    {false, "ButtonCheckVersion"}, {false, "ImageDonate"},
      {false, "LabelMadeByKorvane"}, {false, "MemoAbout"},          {true, "LabelMadeByKorvane"},
      {true, "ImageDonate"},         {true, "ButtonCheckVersion"},  {true, "ButtonVisitSite"},
      {true, "MemoAbout"},
  };
  const char* at = "MemoAbout";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.back ? "Shift+Tab to " : "Tab to ") + c.next);
    // Tests run side by side on one screen: another one's window may take the
    // activation, and with it this thread's focus. Such a step is taken again
    // from where it began; a step that keeps the activation is taken once.
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (::GetFocus() != controls.Control(at)) {
        ::SetForegroundWindow(about);
        ::SetActiveWindow(about);
        ::SetFocus(controls.Control(at));
      }
      if (c.back) {
        const HeldKeys held({VK_SHIFT});
        Press(VK_TAB);
      } else {
        Press(VK_TAB);
      }
      if (::GetActiveWindow() == about) break;
    }
    at = c.next;
    EXPECT_EQ(::GetFocus(), controls.Control(c.next))
        << "focus on " << testing::TextOf(::GetFocus()) << " in "
        << testing::TextOf(::GetAncestor(::GetFocus(), GA_ROOT));
  }

  // Enter or Space on the link and the picture opens their pages.
  struct Opened {
    const char* control;
    WPARAM key;
    const char* page;
  };
  const Opened opened[] = {
      {"LabelMadeByKorvane", VK_RETURN, forms::kHomePageUrl},
      {"ImageDonate", VK_SPACE, forms::kDonationPageUrl},
  };
  for (const Opened& o : opened) {
    SCOPED_TRACE(o.control);
    outlets_.pages.clear();
    ::SetFocus(controls.Control(o.control));
    ASSERT_EQ(::GetFocus(), controls.Control(o.control));
    Press(o.key);
    EXPECT_EQ(outlets_.pages, (std::vector<std::string>{o.page}));
  }
  ::ShowWindow(about, SW_HIDE);
}

TEST_F(Win32KeysTest, AtScale2TheWindowFitsTheScreenAndBoxesOpenOverIt) {
  const RECT work = win32ui::WorkAreaOf(form_.Handle());
  RECT suggested;
  ::GetWindowRect(form_.Handle(), &suggested);
  ::SendMessageW(form_.Handle(), WM_DPICHANGED, MAKEWPARAM(192, 192),
                 reinterpret_cast<LPARAM>(&suggested));
  RECT frame;
  ::GetWindowRect(form_.Handle(), &frame);
  EXPECT_GE(frame.top, work.top) << "the title bar on screen";
  EXPECT_GE(frame.left, work.left);
  EXPECT_LE(frame.bottom, work.bottom) << "no taller than the work area";
  // The list gave up height, and what lay below it is still inside, in order.
  RECT inside;
  ::GetClientRect(form_.Handle(), &inside);
  const RECT list = testing::PlaceInWindow(Control("ListBoxInputVobsubs"));
  EXPECT_LT(list.bottom - list.top, win32ui::Scale(249, 192));
  int last_top = -1;
  for (const char* name : {"ListBoxInputVobsubs", "ButtonLoadVobsubs", "ButtonMux",
                           "LabelStatusInfo", "LabelWarning", "ProgressBar"}) {
    SCOPED_TRACE(name);
    const RECT place = testing::PlaceInWindow(Control(name));
    EXPECT_GT(place.top, last_top);
    EXPECT_LE(place.bottom, inside.bottom) << "not cut off";
    last_top = place.top;
  }
  EXPECT_EQ(testing::PlaceInWindow(Control("ProgressBar")).bottom, inside.bottom);

  // Back at 96, moved to a corner: a box opens over the window, not in the
  // screen's middle.
  ::SendMessageW(form_.Handle(), WM_DPICHANGED, MAKEWPARAM(96, 96),
                 reinterpret_cast<LPARAM>(&suggested));
  ::SetWindowPos(form_.Handle(), nullptr, work.left, work.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::GetWindowRect(form_.Handle(), &frame);
  const testing::ModalCloser closer;
  form_.ShowMessageBox("The file A.Muxed.idx/sub already exists.");
  ASSERT_EQ(closer.shown().size(), 1U);
  const RECT box = closer.shown()[0].frame;
  const LONG wanted_left =
      std::max(work.left, (frame.left + frame.right - (box.right - box.left)) / 2);
  const LONG wanted_top =
      std::max(work.top, (frame.top + frame.bottom - (box.bottom - box.top)) / 2);
  EXPECT_LE(std::abs(box.left - wanted_left) + std::abs(box.top - wanted_top), 2);

  // A warning naming an input in a deep folder: the box stays on the screen,
  // its path broken instead of running past the edge.
  const std::string deep = "C:\\" + std::string(240, 'f') + "\\Film.en.idx";
  form_.ShowMessageBox("All done !\rWarning: " + deep + ": its palette differs");
  ASSERT_EQ(closer.shown().size(), 2U);
  const RECT wide = closer.shown()[1].frame;
  EXPECT_GE(wide.left, work.left);
  EXPECT_LE(wide.right, work.right) << "no wider than the screen";
  EXPECT_NE(closer.shown()[1].text.find("Film.en.idx: its palette differs"), std::string::npos);
}

TEST(Win32BoxText, LongRunsBreakAtASeparatorWithinTheRoom) {
  const std::wstring folder(90, L'f');
  const std::wstring no_separator(150, L'x');
  struct Case {
    const char* name;
    std::wstring text;
    std::wstring shown;
  };
  const Case cases[] = {
      {"short lines stay", L"All done !\r\nC:\\A.idx", L"All done !\r\nC:\\A.idx"},
      {"a long path breaks after its last separator within the room",
       L"Warning: C:\\" + folder + L"\\Film.en.idx: its palette differs",
       L"Warning: C:\\" + folder + L"\\\r\nFilm.en.idx: its palette differs"},
      {"a run without a separator breaks at the room's end", no_separator,
       no_separator.substr(0, 100) + L"\r\n" + no_separator.substr(100)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(win32ui::BrokenForBox(c.text), c.shown);
  }
}

}  // namespace
}  // namespace braidwell
