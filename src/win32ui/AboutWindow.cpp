// The About window.
#include "win32ui/AboutWindow.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>

#include "forms/WebAddresses.h"
#include "io/WideText.h"
#include "win32ui/MessageLoop.h"
#include "win32ui/WindowProcedure.h"

namespace braidwell::win32ui {
namespace {

// Shows a modal tool window with the program's usage text, a logo, a donate picture and links to
// web pages. The constructor builds the window and its controls from the form description, and
// ShowModal() then fits and centres it and runs its message loop. Messages pass through WindowProc
// to HandleMessage, which sends commands to OnCommand and owner-drawn controls to DrawPicture.
// Closing only clears open_, which the modal loop was given; the window itself lives until the
// destructor.
constexpr wchar_t kClassName[] = L"BraidwellAbout";
constexpr int kIconResource = 1;

const forms::Form& Form() { return forms::AboutForm(); }

int IdOf(std::string_view name) { return BuiltForm::ControlId(Form(), name); }

std::wstring UsageText() {
  std::wstring text;
  for (const std::string_view line : forms::UsageLines(forms::PathStyle::kWindows)) {
    // Breaks go between lines, so the text does not end in an empty one. A Windows edit control
    // wants the full CR LF pair.
    if (!text.empty()) text += L"\r\n";
    text += sys::WideFromUtf8(line);
  }
  return text;
}

// The link's colour: the system's, unless it is hard to tell from the window's
// face (some themes make it a pale grey), then a blue that stands out on it.
COLORREF LinkColour() {
  // The weights add up to 1000, so the result runs from 0 (black) to 255 (white).
  const auto lightness = [](COLORREF colour) {
    return (GetRValue(colour) * 299 + GetGValue(colour) * 587 + GetBValue(colour) * 114) / 1000;
  };
  const COLORREF link = ::GetSysColor(COLOR_HOTLIGHT);
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  // On a face of RGB(240, 240, 240), lightness 240, a link of RGB(0, 102, 204) comes to 83: the
  // gap of 157 keeps it. A grey link of 160 leaves a gap of only 80 and is replaced.
  constexpr int kLeastContrast = 96;
  if (std::abs(lightness(link) - lightness(face)) >= kLeastContrast) return link;
  // The dark blue has lightness 53 and the pale one 167, so a face of 240 gets the dark one (gap
  // 187) and a face of 32 the pale one (gap 135).
  return lightness(face) >= 128 ? RGB(0x00, 0x33, 0xcc) : RGB(0x80, 0xaa, 0xff);
}

// Fills the whole box with the window's face, then draws a button of fixed size, scaled by `dpi`,
// from the box's top left corner; a larger box leaves plain face to its right and below.
void DrawDonateButton(HDC dc, RECT box, UINT dpi) {
  ::FillRect(dc, &box, ::GetSysColorBrush(COLOR_BTNFACE));
  HBRUSH face = ::CreateSolidBrush(RGB(0xf8, 0xc4, 0x50));
  HPEN edge = ::CreatePen(PS_SOLID, 1, RGB(0xa0, 0x60, 0x00));
  // The earlier objects are kept to be selected back at the end: GDI objects must not be deleted
  // while a device context still holds them.
  const HGDIOBJ earlier_brush = ::SelectObject(dc, face);
  const HGDIOBJ earlier_pen = ::SelectObject(dc, edge);
  const int round = Scale(24, dpi);
  ::RoundRect(dc, box.left + 1, box.top + 1, box.left + Scale(61, dpi), box.top + Scale(29, dpi),
              round, round);
  // A negative height asks for the height of the characters without the font's internal leading.
  // The TRUE after the weight makes it italic.
  HFONT font = ::CreateFontW(-Scale(12, dpi), 0, 0, 0, FW_BOLD, TRUE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                             DEFAULT_PITCH | FF_SWISS, L"Microsoft Sans Serif");
  const HGDIOBJ earlier_font = ::SelectObject(dc, font);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, RGB(0x10, 0x2a, 0x6a));
  // Before scaling, the shape spans 1 to 61 across and 1 to 29 down, and this box 0 to 62 and 0 to
  // 30. Both have their centre at 31, 15, so the word sits in the middle of the shape.
  RECT text{box.left, box.top, box.left + Scale(62, dpi), box.top + Scale(30, dpi)};
  ::DrawTextW(dc, L"Donate", -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  ::SelectObject(dc, earlier_font);
  ::SelectObject(dc, earlier_pen);
  ::SelectObject(dc, earlier_brush);
  ::DeleteObject(font);
  ::DeleteObject(edge);
  ::DeleteObject(face);
}

}  // namespace

// The window is created with a stand-by size of 100 by 100, and Layout() gives it its real one
// once the controls exist. `this` goes along as the creation parameter.
TFormAbout::TFormAbout(HINSTANCE instance, HWND owner, const ProgramOutlets& outlets,
                       commands::FailureReport report)
    : owner_(owner), outlets_(outlets), report_failure_(std::move(report)) {
  RegisterWindowClass(instance, kClassName, &TFormAbout::WindowProc);
  // A tool window: small title bar, close button only, above every other window.
  window_ =
      ::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_CONTROLPARENT, kClassName,
                        sys::WideFromUtf8(Form().title).c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU,
                        CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, owner, nullptr, instance, this);
  if (window_ == nullptr) throw std::runtime_error("Cannot create the About window");
  // Windows sends messages while the window is being created, when controls_ is still empty; that
  // is why the colour and cursor cases of HandleMessage() test it first.
  controls_.emplace(Form(), window_, instance);
  ::SetWindowTextW(
      controls_->Control("ButtonVisitSite"),
      sys::WideFromUtf8(std::string(forms::FindControl(Form(), "ButtonVisitSite").text) +
                        forms::kWebDomain)
          .c_str());
  ::SetWindowTextW(controls_->Control("MemoAbout"), UsageText().c_str());
  controls_->Layout(::GetDpiForWindow(window_));
  // Loaded without LR_SHARED, so the icon belongs to this object and the destructor destroys it.
  // On failure it is null, and DrawPicture() leaves its place blank.
  logo_ =
      static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                      Scale(64, controls_->Dpi()), Scale(64, controls_->Dpi()), 0));
}

TFormAbout::~TFormAbout() {
  // DestroyWindow sends messages before it returns; here the members that their handler uses still
  // exist.
  if (window_ != nullptr) ::DestroyWindow(window_);
  if (logo_ != nullptr) ::DestroyIcon(logo_);
}

// Laying out afresh first undoes any height given up for an earlier, smaller screen, so that the
// fit starts from the full form.
void TFormAbout::FitTo(const RECT& work) {
  controls_->Layout(controls_->Dpi());  // the form's own size again
  // Too tall for the screen: the usage text box gives up height, down to five
  // lines (it scrolls), and what lies below it moves up with the window's edge.
  controls_->FitHeightTo(work, "MemoAbout", 5 * 13 + 4);
}

void TFormAbout::ShowModal() {
  // Centred on the monitor its owner is on, within the part free of task bars.
  MONITORINFO monitor{};
  // GetMonitorInfoW fails unless the structure's size is set beforehand.
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromWindow(owner_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& work = monitor.rcWork;
  // Must come before the window is measured, as it can change the height used for centring.
  FitTo(work);
  RECT frame;
  ::GetWindowRect(window_, &frame);
  const int width = frame.right - frame.left;
  // In a work area 1920 by 1040 at 0, 0, a window of 400 by 300 goes to 760, 370. One 1200 high
  // would get a top of -80; the maximum makes it 0, so the title bar stays in reach.
  const int height = frame.bottom - frame.top;
  ::SetWindowPos(window_, nullptr, work.left + (work.right - work.left - width) / 2,
                 std::max(work.top, work.top + (work.bottom - work.top - height) / 2), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  FormActivate();
  RunModal(window_, owner_, open_, [this] {
    ::SetFocus(controls_->Control("MemoAbout"));
    // The focus frame shows from the start, not only once a key was pressed.
    ::SendMessageW(window_, WM_CHANGEUISTATE,
                   MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
  });
}

void TFormAbout::FormActivate() {
  ::SetWindowTextW(controls_->Control("LabelAbout"), sys::WideFromUtf8(forms::kAboutText).c_str());
}

LRESULT CALLBACK TFormAbout::WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  return ForwardToOwner(window, message, w, l, &TFormAbout::window_, &TFormAbout::HandleMessage,
                        &TFormAbout::report_failure_);
}

LRESULT TFormAbout::HandleMessage(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_CLOSE:
      // Returning without DefWindowProcW keeps the window from being destroyed here.
      open_ = false;
      return 0;
    case WM_COMMAND:
      OnCommand(LOWORD(w), HIWORD(w));
      return 0;
    case WM_DRAWITEM:
      DrawPicture(*reinterpret_cast<const DRAWITEMSTRUCT*>(l));
      return TRUE;
    // Read-only edit controls send this message too, not only static ones, so the usage text is
    // coloured here. The brush returned paints the control's background; system colour brushes are
    // not to be deleted.
    case WM_CTLCOLORSTATIC: {
      const auto control = reinterpret_cast<HWND>(l);
      const auto dc = reinterpret_cast<HDC>(w);
      if (controls_ && control == controls_->Control("MemoAbout")) {
        // Read-only, yet drawn as text to read rather than as a disabled box.
        ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
        ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_WINDOW));
      }
      ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
      const bool link = controls_ && control == controls_->Control("LabelMadeByKorvane");
      ::SetTextColor(dc, link ? LinkColour() : ::GetSysColor(COLOR_BTNTEXT));
      return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_SETCURSOR: {
      const auto over = reinterpret_cast<HWND>(w);
      if (controls_ && (over == controls_->Control("LabelMadeByKorvane") ||
                        over == controls_->Control("ImageDonate") ||
                        over == controls_->Control("ButtonCheckVersion"))) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
        // TRUE ends the handling; otherwise DefWindowProcW would set the cursor again.
        return TRUE;
      }
      break;
    }
    case WM_DPICHANGED: {
      // Layout() sets the size for the new DPI, so only the position of the suggested rectangle is
      // used.
      controls_->Layout(HIWORD(w));
      const auto* suggested = reinterpret_cast<const RECT*>(l);
      ::SetWindowPos(window_, nullptr, suggested->left, suggested->top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    default:
      break;
  }
  return ::DefWindowProcW(window_, message, w, l);
}

void TFormAbout::OnCommand(int id, int code) {
  if (id == IDCANCEL) {
    open_ = false;  // Esc
    return;
  }
  // Both codes are 0. Other notifications, such as a change of focus, carry other codes and must
  // not open a page.
  const bool clicked = code == BN_CLICKED || code == STN_CLICKED;
  if (!clicked) return;
  // The controls that open a page, each with its page.
  struct Link {
    std::string_view name;
    std::string_view page;
  };
  static constexpr std::array<Link, 4> kLinks{{
      {"LabelMadeByKorvane", forms::kHomePageUrl},
      {"ButtonVisitSite", forms::kProductPageUrl},
      {"ButtonCheckVersion", forms::kDownloadPageUrl},
      {"ImageDonate", forms::kDonationPageUrl},
  }};
  // Control numbers come from the form, so each name is turned into its number for the comparison.
  // A control not in the table opens nothing.
  const auto* link =
      std::ranges::find(kLinks, id, [](const Link& each) { return IdOf(each.name); });
  if (link != kLinks.end()) outlets_.open_page(link->page);
}

// Paints each owner-drawn control from its background up; one that is neither the donate picture
// nor the link gets the logo.
void TFormAbout::DrawPicture(const DRAWITEMSTRUCT& item) const {
  const bool focused = ::GetFocus() == item.hwndItem;
  if (item.hwndItem == controls_->Control("ImageDonate")) {
    DrawDonateButton(item.hDC, item.rcItem, controls_->Dpi());
    // DrawFocusRect works by XOR: a second frame over the first would wipe it out, so it comes
    // after the background is filled anew.
    if (focused) ::DrawFocusRect(item.hDC, &item.rcItem);
    return;
  }
  if (item.hwndItem == controls_->Control("LabelMadeByKorvane")) {
    // The link, drawn as a label of its font and colour would be.
    ::FillRect(item.hDC, &item.rcItem, ::GetSysColorBrush(COLOR_BTNFACE));
    const HGDIOBJ earlier = ::SelectObject(item.hDC, controls_->LinkFont());
    ::SetBkMode(item.hDC, TRANSPARENT);
    ::SetTextColor(item.hDC, LinkColour());
    // DrawTextW takes a rectangle it may write to, and `item` is const.
    RECT text = item.rcItem;
    const std::wstring shown =
        sys::WideFromUtf8(forms::FindControl(Form(), "LabelMadeByKorvane").text);
    ::DrawTextW(item.hDC, shown.c_str(), -1, &text, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    ::SelectObject(item.hDC, earlier);
    if (focused) ::DrawFocusRect(item.hDC, &item.rcItem);
    return;
  }
  ::FillRect(item.hDC, &item.rcItem, ::GetSysColorBrush(COLOR_BTNFACE));
  if (logo_ != nullptr) {
    // Taken from the present DPI: after a change, DrawIconEx stretches the icon loaded at the
    // earlier size.
    const int size = Scale(64, controls_->Dpi());
    ::DrawIconEx(item.hDC, item.rcItem.left + Scale(8, controls_->Dpi()), item.rcItem.top, logo_,
                 size, size, 0, nullptr, DI_NORMAL);
  }
}

}  // namespace braidwell::win32ui
