// Win32 controls made and placed from the forms description.
#include "win32ui/BuiltForm.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "io/WideText.h"

namespace braidwell::win32ui {
namespace {

using forms::ControlKind;

// Turns a form description into child windows and keeps them placed and sized for a given scale.
// The constructor creates each control with no size, and Layout then makes the fonts and moves the
// controls into place, so Layout has to run before sizes or fonts mean anything. Handles are
// stored in the description's order, whatever order they were created in, so index, handle and
// identifier convert into each other by adding or subtracting 100. The description is held by
// reference: it must outlive the form, and its controls must keep their positions.
constexpr int kFirstId = 100;
// The forms were laid out for "MS Sans Serif" 11 pixels high; its TrueType
// successor scales with the monitor's dots per inch.
constexpr wchar_t kFontFace[] = L"Microsoft Sans Serif";
constexpr int kFontHeight = 11;

struct ControlClass {
  const wchar_t* class_name;
  DWORD style;
  DWORD ex_style;
};

// Gives only what differs by kind; the constructor adds WS_CHILD and, where wanted, WS_VISIBLE.
// SS_NOPREFIX makes static text show an ampersand as it is, while in buttons and group boxes it
// still marks the access key.
ControlClass ClassOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::kGroupBox:
      return {L"BUTTON", BS_GROUPBOX, 0};
    case ControlKind::kButton:
      return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0};
    case ControlKind::kLabel:
      return {L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0};
    case ControlKind::kTextBox:
      return {L"STATIC", SS_LEFT | SS_NOPREFIX, 0};
    // Without SS_NOTIFY a static control sends its parent no click notifications, so a link could
    // not be followed.
    case ControlKind::kLink:
      return {L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_NOTIFY, 0};
    case ControlKind::kPicture:
      // The window draws it (WM_DRAWITEM) and hears its clicks.
      return {L"STATIC", SS_OWNERDRAW | SS_NOTIFY, 0};
    case ControlKind::kListBox:
      // Drawn by InputList: each path elided to the list's width, so no
      // horizontal scroll bar.
      return {L"LISTBOX",
              LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL |
                  WS_TABSTOP,
              WS_EX_CLIENTEDGE};
    case ControlKind::kMemo:
      return {L"EDIT", ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP,
              WS_EX_CLIENTEDGE};
    case ControlKind::kProgressBar:
      return {PROGRESS_CLASSW, 0, 0};
  }
  // Reached only by a value outside the kinds above.
  return {L"STATIC", 0, 0};
}

bool IsLabel(ControlKind kind) { return kind == ControlKind::kLabel || kind == ControlKind::kLink; }

// How much taller `window` is than its inside: its title bar and edges.
int BorderHeight(HWND window) {
  RECT outside;
  RECT inside;
  ::GetWindowRect(window, &outside);
  ::GetClientRect(window, &inside);
  return (outside.bottom - outside.top) - inside.bottom;
}

UniqueFont MakeFont(UINT dpi, bool bold, bool underline) {
  // A negative height asks for the height of the characters without the internal leading. At 144
  // dots per inch, 11 units are 16.5 pixels, which MulDiv rounds to 17, so -17 is passed.
  return UniqueFont(::CreateFontW(-Scale(kFontHeight, dpi), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL,
                                  FALSE, underline ? TRUE : FALSE, FALSE, DEFAULT_CHARSET,
                                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                                  DEFAULT_PITCH | FF_SWISS, kFontFace));
}

std::wstring WindowText(HWND window) {
  // GetWindowTextW counts the terminating null in the buffer size, hence the extra character; the
  // resize then cuts the string to the characters really copied, none for an empty text.
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Measures with the font passed in, not the one the control has now. The earlier font goes back
// into the device context before it is released, so that `font` is not left selected there.
SIZE TextSize(HWND control, HFONT font) {
  const std::wstring text = WindowText(control);
  SIZE size{0, 0};
  HDC dc = ::GetDC(control);
  const HGDIOBJ earlier = ::SelectObject(dc, font);
  ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  ::SelectObject(dc, earlier);
  ::ReleaseDC(control, dc);
  return size;
}

}  // namespace

// Rounds to the nearest pixel: 7 units at 120 dots per inch are 8.75, so 9.
int Scale(int units, UINT dpi) { return ::MulDiv(units, static_cast<int>(dpi), 96); }

BuiltForm::BuiltForm(const forms::Form& form, HWND window, HINSTANCE instance)
    : form_(form), window_(window), controls_(form.controls.size(), nullptr) {
  std::vector<std::size_t> order(form.controls.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Tab order first, in its order; the controls that take no focus after.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const int ta = form.controls[a].tab_index;
    const int tb = form.controls[b].tab_index;
    if ((ta < 0) != (tb < 0)) return ta >= 0;
    return ta < tb;
  });
  for (const std::size_t i : order) {
    const forms::Control& control = form.controls[i];
    ControlClass kind = ClassOf(control.kind);
    // A link or picture in the tab order takes the keyboard: the window draws
    // it, and its focus frame with it.
    if ((control.kind == ControlKind::kLink || control.kind == ControlKind::kPicture) &&
        control.tab_index >= 0) {
      kind.style =
          (kind.style & ~static_cast<DWORD>(SS_TYPEMASK)) | SS_OWNERDRAW | SS_NOTIFY | WS_TABSTOP;
    }
    const DWORD visible = control.visible ? WS_VISIBLE : 0;
    controls_[i] = ::CreateWindowExW(
        kind.ex_style, kind.class_name, sys::WideFromUtf8(control.text).c_str(),
        WS_CHILD | visible | kind.style, 0, 0, 0, 0, window,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstId + static_cast<int>(i))), instance,
        nullptr);
    if (controls_[i] == nullptr) {
      throw std::runtime_error("Cannot create the control " + std::string(control.name));
    }
  }
  tooltips_ =
      ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                        WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr, instance, nullptr);
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    const forms::Control& control = form.controls[i];
    if (control.tooltip.empty() || tooltips_ == nullptr) continue;
    std::wstring tip = sys::WideFromUtf8(control.tooltip);
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window;
    tool.uId = reinterpret_cast<UINT_PTR>(controls_[i]);
    tool.lpszText = tip.data();
    ::SendMessageW(tooltips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

// The controls go with their window; the fonts they use go last.
BuiltForm::~BuiltForm() = default;

int BuiltForm::ControlId(const forms::Form& form, std::string_view name) {
  const forms::Control& control = forms::FindControl(form, name);
  // The subtraction is valid only because the control found is an element of `form.controls`; the
  // third one gives 102.
  return kFirstId + static_cast<int>(&control - form.controls.data());
}

HWND BuiltForm::Control(std::string_view name) const {
  return controls_[static_cast<std::size_t>(ControlId(form_, name) - kFirstId)];
}

std::string_view BuiltForm::NameOf(int id) const {
  const int index = id - kFirstId;
  // With five controls, 100 to 104 are known; 99 and 105 give an empty name, as do IDOK and
  // IDCANCEL, which lie below 100.
  if (index < 0 || index >= static_cast<int>(form_.controls.size())) return {};
  return form_.controls[static_cast<std::size_t>(index)].name;
}

HFONT BuiltForm::FontOf(const forms::Control& control) const {
  // The link font is already bold, so a link's own `bold` is not looked at.
  if (control.kind == ControlKind::kLink) return link_font_.get();
  return control.bold ? bold_font_.get() : font_.get();
}

RECT BuiltForm::PlaceOf(const forms::Control& control) const {
  forms::Place place = control.place;
  // Positions are added before scaling, so rounding happens once: 1 and 1 at 144 dots per inch
  // give 3 pixels, not 2 + 2. Only one level of grouping is followed.
  if (control.parent != form_.name) {
    const forms::Place group = forms::FindControl(form_, control.parent).place;
    place.left += group.left;
    place.top += group.top;
  }
  RECT rect{Scale(place.left, dpi_), Scale(place.top, dpi_), 0, 0};
  // No size in the description means as large as the text. The measured size is already in pixels
  // and must not be scaled again.
  if (place.width == 0 && place.height == 0) {
    const SIZE text = TextSize(Control(control.name), FontOf(control));
    rect.right = rect.left + text.cx;
    rect.bottom = rect.top + text.cy;
  } else {
    rect.right = rect.left + Scale(place.width, dpi_);
    rect.bottom = rect.top + Scale(place.height, dpi_);
  }
  return rect;
}

void BuiltForm::Place(const forms::Control& control) {
  RECT rect = PlaceOf(control);
  if (IsLabel(control.kind)) {
    // Labels on one line keep apart when the font draws the first one wider.
    for (const forms::Control& earlier : form_.controls) {
      // Only labels described before this one can push it.
      if (&earlier == &control) break;
      if (!IsLabel(earlier.kind) || earlier.parent != control.parent ||
          earlier.place.top != control.place.top || earlier.place.left >= control.place.left) {
        continue;
      }
      const LONG end = PlaceOf(earlier).right;
      // If the earlier label ends at 70 and this one would start at 60, it moves right by 10 and
      // keeps its width.
      if (end > rect.left) ::OffsetRect(&rect, end - rect.left, 0);
    }
  }
  ::SetWindowPos(Control(control.name), nullptr, rect.left, rect.top, rect.right - rect.left,
                 rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void BuiltForm::Layout(UINT dpi) {
  // The scale and the fonts are set before anything is placed, because PlaceOf reads both.
  dpi_ = dpi;
  font_ = MakeFont(dpi, false, false);
  bold_font_ = MakeFont(dpi, true, false);
  link_font_ = MakeFont(dpi, true, true);
  for (const forms::Control& control : form_.controls) {
    ::SendMessageW(Control(control.name), WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(control)),
                   FALSE);
  }
  for (const forms::Control& control : form_.controls) Place(control);
  if (tooltips_ != nullptr) {
    ::SendMessageW(tooltips_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  }

  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(window_, GWL_STYLE));
  const auto ex_style = static_cast<DWORD>(::GetWindowLongPtrW(window_, GWL_EXSTYLE));
  const int inside_width = Scale(form_.width, dpi);
  const int inside_height = Scale(form_.height, dpi);
  // The frame grows outwards from the inside, so left and top may turn negative; the subtractions
  // below give the whole size.
  RECT frame{0, 0, inside_width, inside_height};
  ::AdjustWindowRectExForDpi(&frame, style, FALSE, ex_style, dpi);
  ::SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // A program that is not aware of each monitor's scale (or Wine) keeps the
  // frame of the system's scale: the inside is measured and set once more.
  RECT inside;
  ::GetClientRect(window_, &inside);
  // The frame's thickness stays the same, so adding what the inside lacks to the outside corrects
  // it: 400 wanted and 396 found widens the window by 4.
  const int wider = inside_width - inside.right;
  const int taller = inside_height - inside.bottom;
  if (wider != 0 || taller != 0) {
    RECT outside;
    ::GetWindowRect(window_, &outside);
    ::SetWindowPos(window_, nullptr, 0, 0, outside.right - outside.left + wider,
                   outside.bottom - outside.top + taller,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ::InvalidateRect(window_, nullptr, TRUE);
}

void BuiltForm::ShrinkDown(std::string_view name, int by) {
  if (by <= 0) return;
  const auto place_of = [&](HWND control) {
    RECT place;
    ::GetWindowRect(control, &place);
    ::MapWindowPoints(HWND_DESKTOP, window_, reinterpret_cast<POINT*>(&place), 2);
    return place;
  };
  const HWND shrunk = Control(name);
  const RECT old_place = place_of(shrunk);
  for (const HWND control : controls_) {
    const RECT place = place_of(control);
    const bool holds = place.top <= old_place.top && place.bottom >= old_place.bottom &&
                       place.left <= old_place.left && place.right >= old_place.right;
    if (control == shrunk || holds) {
      // The control itself, or a group box round it.
      ::SetWindowPos(control, nullptr, 0, 0, place.right - place.left,
                     place.bottom - place.top - by, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (place.top >= old_place.bottom) {
      ::SetWindowPos(control, nullptr, place.left, place.top - by, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  // The inside as Layout made it, less `by`: the window system may have kept
  // the frame from growing past the screen, so the frame is not measured.
  RECT outside;
  ::GetWindowRect(window_, &outside);
  ::SetWindowPos(window_, nullptr, 0, 0, outside.right - outside.left,
                 Scale(form_.height, dpi_) - by + BorderHeight(window_),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::InvalidateRect(window_, nullptr, TRUE);
}

void BuiltForm::FitHeightTo(const RECT& work, std::string_view name, int least) {
  // The window as the form wants it, measured by its inside: the window
  // system may have kept the frame from growing past the screen.
  const int overflow = Scale(form_.height, dpi_) + BorderHeight(window_) - (work.bottom - work.top);
  if (overflow <= 0) return;
  const forms::Control& control = forms::FindControl(form_, name);
  ShrinkDown(name, std::min(overflow, Scale(control.place.height, dpi_) - Scale(least, dpi_)));
}

// The text is set before the label is placed, since its width is measured from the window's
// current text. The copy supplies the terminating null that a view need not have.
void BuiltForm::SetLabelText(std::string_view name, std::wstring_view text) {
  ::SetWindowTextW(Control(name), std::wstring(text).c_str());
  const forms::Control& control = forms::FindControl(form_, name);
  Place(control);
  // A label that grows keeps what it drew at its old size unless told.
  ::InvalidateRect(Control(name), nullptr, TRUE);
  // Labels after it on its line follow it.
  for (const forms::Control& other : form_.controls) {
    if (IsLabel(other.kind) && other.place.top == control.place.top &&
        other.place.left > control.place.left) {
      // Each place is worked out afresh from the description, so a following label also moves back
      // when the text gets shorter.
      Place(other);
    }
  }
}

}  // namespace braidwell::win32ui
