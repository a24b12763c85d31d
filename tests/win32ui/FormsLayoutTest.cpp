// The Win32 windows show the controls of the forms description: names (as
// control identifiers), kinds, places, texts, tooltips and tab order.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "forms/Forms.h"
#include "forms/WebAddresses.h"
#include "win32ui/BuiltForm.h"
#include "win32ui/MainWindow.h"
#include "win32ui/Win32TestSupport.h"

namespace braidwell {
namespace {

using forms::ControlKind;

// Names are in lower case to match LowerClassOf. A group box is a button to Windows, told apart by
// style alone, and a kind without a case of its own is expected to be a static control.
std::string WindowClass(ControlKind kind) {
  switch (kind) {
    case ControlKind::kGroupBox:
    case ControlKind::kButton:
      return "button";
    case ControlKind::kListBox:
      return "listbox";
    case ControlKind::kMemo:
      return "edit";
    case ControlKind::kProgressBar:
      return "msctls_progress32";
    default:
      return "static";
  }
}

// Windows gives the name as the class was registered, such as "Button", hence the lowering. On
// failure the length is 0, and the empty result matches no class.
std::string LowerClassOf(HWND window) {
  std::array<wchar_t, 64> name{};
  const int length = ::GetClassNameW(window, name.data(), static_cast<int>(name.size()));
  std::string lower;
  for (int i = 0; i < length; ++i) lower += static_cast<char>(std::towlower(name[i]));
  return lower;
}

// What a control shows before any command ran, where the window puts more
// than the description's text.
std::map<std::string, std::string> ShownTexts() {
  return {{"ButtonVisitSite", "&Visit the official site " + std::string(forms::kWebDomain)}};
}

void ExpectFormShown(const forms::Form& form, HWND window, const win32ui::BuiltForm& controls) {
  const UINT dpi = controls.Dpi();
  RECT inside;
  ::GetClientRect(window, &inside);
  EXPECT_EQ(inside.right, win32ui::Scale(form.width, dpi));
  EXPECT_EQ(inside.bottom, win32ui::Scale(form.height, dpi));
  EXPECT_EQ(testing::TextOf(window), form.title);

  const auto shown_texts = ShownTexts();
  for (const forms::Control& c : form.controls) {
    SCOPED_TRACE(std::string(c.name));
    const HWND control = controls.Control(c.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(::GetDlgCtrlID(control), win32ui::BuiltForm::ControlId(form, c.name));
    EXPECT_EQ(::GetParent(control), window);
    EXPECT_EQ(LowerClassOf(control), WindowClass(c.kind));
    const auto text = shown_texts.find(std::string(c.name));
    if (c.kind != ControlKind::kMemo) {
      EXPECT_EQ(testing::TextOf(control),
                text != shown_texts.end() ? text->second : std::string(c.text));
    }
    EXPECT_EQ(testing::TooltipOf(controls.Tooltips(), window, control), c.tooltip);
    EXPECT_EQ((::GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE) != 0, c.visible);

    // A group's controls lie inside it.
    forms::Place place = c.place;
    if (c.parent != form.name) {
      const forms::Place group = forms::FindControl(form, c.parent).place;
      place.left += group.left;
      place.top += group.top;
    }
    const RECT shown = testing::PlaceInWindow(control);
    EXPECT_EQ(shown.top, win32ui::Scale(place.top, dpi));
    if (place.width == 0) {
      // As wide as its text; it moves right only to start where a label
      // before it on its line ends.
      const int left = win32ui::Scale(place.left, dpi);
      if (shown.left != left) {
        EXPECT_GT(shown.left, left);
        const bool follows = std::any_of(
            form.controls.begin(), form.controls.end(), [&](const forms::Control& other) {
              return other.place.top == c.place.top && other.place.left < c.place.left &&
                     testing::PlaceInWindow(controls.Control(other.name)).right == shown.left;
            });
        EXPECT_TRUE(follows) << "left " << shown.left;
      }
      EXPECT_GT(shown.right, shown.left);
    } else {
      EXPECT_EQ(shown.left, win32ui::Scale(place.left, dpi));
      EXPECT_EQ(shown.right - shown.left, win32ui::Scale(place.width, dpi));
      EXPECT_EQ(shown.bottom - shown.top, win32ui::Scale(place.height, dpi));
    }
  }

  // Tab goes through the controls in the description's order, and round;
  // a disabled one (Mux with no inputs) is passed by.
  std::vector<const forms::Control*> tab_order;
  for (const forms::Control& c : form.controls) {
    if (c.tab_index >= 0 && ::IsWindowEnabled(controls.Control(c.name))) tab_order.push_back(&c);
  }
  std::sort(tab_order.begin(), tab_order.end(),
            [](const auto* a, const auto* b) { return a->tab_index < b->tab_index; });
  ASSERT_FALSE(tab_order.empty());
  HWND at = controls.Control(tab_order.back()->name);
  for (const forms::Control* next : tab_order) {
    at = ::GetNextDlgTabItem(window, at, FALSE);
    EXPECT_EQ(at, controls.Control(next->name)) << "after tab: " << next->name;
  }
}

TEST(Win32FormsTest, MainWindowShowsItsForm) {
  // Declared before the form, so it is destroyed after it.
  testing::RecordedOutlets outlets;
  win32ui::TFormMain form(::GetModuleHandleW(nullptr), {}, outlets.Outlets());
  ::ShowWindow(form.Handle(), SW_SHOWNOACTIVATE);
  ExpectFormShown(forms::MainForm(), form.Handle(), form.Controls());
  // Mux is the one bold button.
  const HWND mux = form.Controls().Control("ButtonMux");
  EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageW(mux, WM_GETFONT, 0, 0)),
            form.Controls().BoldFont());
}

TEST(Win32FormsTest, BothWindowsFollowTheMonitorsScale) {
  testing::RecordedOutlets outlets;
  win32ui::TFormMain form(::GetModuleHandleW(nullptr), {}, outlets.Outlets());
  ::ShowWindow(form.Handle(), SW_SHOWNOACTIVATE);
  const HWND about = form.About().Handle();
  ::ShowWindow(about, SW_SHOWNOACTIVATE);
  // At 192 the windows would be taller than the test's screen.
  for (const UINT dpi : {144U, 96U}) {
    SCOPED_TRACE(dpi);
    // Each window keeps its own scale, so each gets the message.
    for (const HWND window : {form.Handle(), about}) {
      // What Windows sends when the window moves to a monitor of another scale.
      RECT suggested;
      ::GetWindowRect(window, &suggested);
      ::SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
    }
    // ExpectFormShown takes its scale from the window, so one that ignored the message would still
    // pass it at the old scale; this check rules that out.
    EXPECT_EQ(form.Controls().Dpi(), dpi);
    ExpectFormShown(forms::MainForm(), form.Handle(), form.Controls());
    EXPECT_EQ(form.About().Controls().Dpi(), dpi);
    ExpectFormShown(forms::AboutForm(), about, form.About().Controls());
  }
  ::ShowWindow(about, SW_HIDE);
}

TEST(Win32FormsTest, AboutWindowTallerThanTheScreenFitsItWhenShown) {
  testing::RecordedOutlets outlets;
  win32ui::TFormMain form(::GetModuleHandleW(nullptr), {}, outlets.Outlets());
  ::ShowWindow(form.Handle(), SW_SHOWNOACTIVATE);
  const HWND about = form.About().Handle();
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromWindow(form.Handle(), MONITOR_DEFAULTTOPRIMARY), &monitor);
  // The work area leaves out the taskbar, so it can be smaller than the monitor.
  const RECT& work = monitor.rcWork;
  // A scale at which the form is taller than the monitor.
  UINT dpi = 96;
  while (win32ui::Scale(forms::AboutForm().height, dpi) <= work.bottom - work.top) dpi += 48;
  RECT suggested;
  ::GetWindowRect(about, &suggested);
  ::SendMessageW(about, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  {
    // Must exist before the click, because SendMessageW returns only once the modal window has
    // been closed.
    const testing::ModalCloser closer;
    ::SendMessageW(form.Controls().Control("ButtonAbout"), BM_CLICK, 0, 0);
    ASSERT_EQ(closer.shown().size(), 1U);
  }
  // The window is closed by now but keeps the place it was given when shown.
  RECT shown;
  ::GetWindowRect(about, &shown);
  EXPECT_GE(shown.top, work.top);
  EXPECT_LE(shown.bottom, work.bottom);
  // The usage text box gave up the height, and nothing below it overlaps it.
  const RECT memo = testing::PlaceInWindow(form.About().Controls().Control("MemoAbout"));
  const RECT visit = testing::PlaceInWindow(form.About().Controls().Control("ButtonVisitSite"));
  // 289 is the text box's described height. It must have shrunk, yet stay taller than five times
  // 13 units.
  EXPECT_LT(memo.bottom - memo.top, win32ui::Scale(289, dpi));
  EXPECT_GT(memo.bottom - memo.top, 5 * win32ui::Scale(13, dpi));
  // The described gap is 420 - (120 + 289) = 11 units. Each part is scaled by itself, since
  // rounding the parts can differ by a pixel from scaling 11.
  EXPECT_EQ(visit.top - memo.bottom,
            win32ui::Scale(420, dpi) - (win32ui::Scale(120, dpi) + win32ui::Scale(289, dpi)));
  RECT inside;
  ::GetClientRect(about, &inside);
  EXPECT_GE(inside.bottom, visit.bottom) << "the buttons stay inside the window";
}

TEST(Win32FormsTest, AboutWindowShowsItsForm) {
  testing::RecordedOutlets outlets;
  win32ui::TFormMain form(::GetModuleHandleW(nullptr), {}, outlets.Outlets());
  const HWND about = form.About().Handle();
  ::ShowWindow(about, SW_SHOWNOACTIVATE);
  ExpectFormShown(forms::AboutForm(), about, form.About().Controls());
  // The usage text, line by line, as Windows writes paths.
  std::string usage;
  for (const std::string_view line : forms::UsageLines(forms::PathStyle::kWindows)) {
    // The break goes before each further line, so none trails at the end; a multi-line edit
    // control needs both characters.
    if (!usage.empty()) usage += "\r\n";
    usage += line;
  }
  EXPECT_EQ(testing::TextOf(form.About().Controls().Control("MemoAbout")), usage);
  ::ShowWindow(about, SW_HIDE);
}

}  // namespace
}  // namespace braidwell
