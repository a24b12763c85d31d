// The edit dialog of one input, drawn with the Win32 API.
#include "win32ui/EditDialog.h"

#include <commctrl.h>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

#include "io/Paths.h"
#include "io/WideText.h"
#include "win32ui/BuiltForm.h"
#include "win32ui/MessageLoop.h"
#include "win32ui/ScreenPlace.h"
#include "win32ui/WindowProcedure.h"

namespace braidwell::win32ui {
namespace {

constexpr wchar_t kClassName[] = L"BraidwellEdit";
constexpr wchar_t kPaneClassName[] = L"BraidwellEditFields";
// The layout's units, scaled for the owner's dots per inch.
constexpr int kWidth = 420;
// Captions start at 8 and are 12 units narrower than this, so they end at 96, four units short of
// the fields, which begin at 100.
constexpr int kLabelWidth = 100;
// Controls are 22 units high by default, which leaves 4 units between rows.
constexpr int kRow = 26;

std::wstring Wide(std::string_view text) { return sys::WideFromUtf8(text); }

// The buffer has one place more than the text for the terminator GetWindowTextW writes; the resize
// then cuts it to the count really copied, 0 for an empty control.
std::string TextOf(HWND control) {
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      ::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return sys::Utf8FromWide(text);
}

// A carriage return alone starts a new line in the engine's texts; a static control wants CR LF.
std::wstring LinesOf(std::string_view text) {
  std::wstring shown;
  for (const wchar_t c : Wide(text)) {
    shown += c;
    if (c == L'\r') shown += L'\n';
  }
  return shown;
}

// Strips spaces and tabs only, at both ends. Text made of nothing else becomes empty in the first
// loop, so the second finds nothing to skip.
std::string Trimmed(std::string text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.back())) text.pop_back();
  std::size_t start = 0;
  while (start < text.size() && blank(text[start])) ++start;
  return text.substr(start);
}

// Scrolls the pane's fields by `delta` pixels (down for more than 0), within its range.
void ScrollPane(HWND pane, int delta) {
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_ALL;
  ::GetScrollInfo(pane, SB_VERT, &info);
  // nMax is the last pixel, not the height, hence the + 1: fields 320 high in a pane of 200 have
  // nMax 319 and can scroll to 120. A pane that holds everything gives 0.
  const int last = std::max(0, info.nMax + 1 - static_cast<int>(info.nPage));
  const int position = std::clamp(info.nPos + delta, 0, last);
  const int before = info.nPos;
  // Already at that end of the range: nothing to move or repaint.
  if (position == before) return;
  // Only the position is written back; the range and page set by the constructor stay as they are.
  info.fMask = SIF_POS;
  info.nPos = position;
  ::SetScrollInfo(pane, SB_VERT, &info, TRUE);
  // The fields move with the view: their places are the pane's, as Tab and the tests read them.
  ::ScrollWindowEx(pane, 0, before - position, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}

// The focused field of `pane`, when it is one, scrolled fully into view.
void ShowFocused(HWND pane) {
  // The focus may lie deeper than the pane's own children, as in the edit part of a combo box. The
  // climb stops at the child of the pane that holds it, or at null when the focus is outside the
  // pane.
  HWND focus = ::GetFocus();
  while (focus != nullptr && ::GetParent(focus) != pane) focus = ::GetParent(focus);
  if (focus == nullptr) return;
  RECT place;
  RECT view;
  ::GetWindowRect(focus, &place);
  ::MapWindowPoints(HWND_DESKTOP, pane, reinterpret_cast<POINT*>(&place), 2);
  ::GetClientRect(pane, &view);
  if (place.top < view.top) {
    // A field whose top is at -10 asks for -14, which leaves 4 pixels above it; ScrollPane cuts
    // the amount at the ends of the range.
    ScrollPane(pane, place.top - view.top - 4);
  } else if (place.bottom > view.bottom) {
    ScrollPane(pane, place.bottom - view.bottom + 4);
  }
}

// The pane the fields scroll in: their notices go on to the dialog, and the
// scroll bar and the wheel move them.
LRESULT CALLBACK PaneProc(HWND pane, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_COMMAND: {
      const int code = HIWORD(w);
      // The codes are compared without asking which kind of control sent them, and their numbers
      // overlap between kinds. That matters little, since ShowFocused goes by the real focus and
      // does nothing for a field already in view.
      if (code == EN_SETFOCUS || code == CBN_SETFOCUS || code == BN_SETFOCUS) ShowFocused(pane);
      // Controls notify their direct parent, which is the pane. Without this the dialog's
      // HandleMessage would hear of no change in a field; the identifier and code go on unaltered.
      return ::SendMessageW(::GetParent(pane), message, w, l);
    }
    case WM_VSCROLL: {
      SCROLLINFO info{};
      info.cbSize = sizeof(info);
      // This also fetches nTrackPos, the full drag position; the message itself carries only 16
      // bits of it.
      info.fMask = SIF_ALL;
      ::GetScrollInfo(pane, SB_VERT, &info);
      const int line = 20;
      const int page = static_cast<int>(info.nPage);
      switch (LOWORD(w)) {
        case SB_LINEUP:
          ScrollPane(pane, -line);
          break;
        case SB_LINEDOWN:
          ScrollPane(pane, line);
          break;
        case SB_PAGEUP:
          ScrollPane(pane, -page);
          break;
        case SB_PAGEDOWN:
          ScrollPane(pane, page);
          break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
          // ScrollPane takes a distance, so the thumb's place is turned into one: from 90 to a
          // drag at 150 is 60 down.
          ScrollPane(pane, info.nTrackPos - info.nPos);
          break;
        default:
          break;
      }
      return 0;
    }
    case WM_MOUSEWHEEL:
      // One notch of the wheel is 120, so it moves the fields 40 pixels. Turning it away from the
      // user is positive and must scroll up, hence the minus.
      ScrollPane(pane, -GET_WHEEL_DELTA_WPARAM(w) / 3);
      return 0;
    default:
      return ::DefWindowProcW(pane, message, w, l);
  }
}

}  // namespace

// GetDlgItem sees direct children only, so the dialog is searched first (preview, OK, Cancel) and
// its pane of fields second. The result is null while the control does not exist yet, which
// ShowPreview relies on.
HWND EditDialog::ControlOf(HWND dialog, int field) {
  if (HWND control = ::GetDlgItem(dialog, field)) return control;
  return ::GetDlgItem(::GetDlgItem(dialog, kFieldPane), field);
}

EditDialog::EditDialog(HINSTANCE instance, HWND owner, UINT dpi,
                       const commands::CommandWindow::EditRequest& request,
                       commands::FailureReport report)
    : owner_(owner), request_(request), report_failure_(std::move(report)) {
  // Both classes must be registered before the CreateWindowExW calls below name them.
  RegisterWindowClass(instance, kClassName, &EditDialog::WindowProc);
  RegisterWindowClass(instance, kPaneClassName, &PaneProc);

  const auto px = [&](int units) { return Scale(units, dpi); };
  const std::string file = request_.idx_path.substr(FolderPart(request_.idx_path).size());
  const int streams = static_cast<int>(request_.facts.streams.size());
  // Stays 0 for an input with a single stream, so a count above 0 means elsewhere that each stream
  // has its own row and the default is picked from a list.
  stream_rows_ = streams > 1 ? streams : 0;
  // Twelve rows of fields (a stream's own take the first-stream box's row and
  // one each after it) in their pane, then the preview and the buttons.
  const int fields_height = px((12 + stream_rows_) * kRow + 8);
  // The preview takes 64 units with its gap and the buttons 25, which leaves 15 under them.
  const int below_height = px(104);
  RECT frame{0, 0, px(kWidth), fields_height + below_height};
  ::AdjustWindowRectExForDpi(&frame, WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_DLGMODALFRAME, dpi);
  // What the title bar and edges add to the height, found by taking the wanted inside from the
  // adjusted frame.
  const int frame_height = frame.bottom - frame.top - fields_height - below_height;
  // On a short screen the pane is what gives up height, its fields scrolling.
  const RECT work = WorkAreaOf(owner);
  // A few rows stay however short the screen.
  const int pane_height =
      std::min(fields_height, std::max(px(3 * kRow), static_cast<int>(work.bottom - work.top) -
                                                         frame_height - below_height));
  // The window and pane grow by the scroll bar's width when there is one, so it does not cover the
  // fields.
  const int scroll_width =
      pane_height < fields_height ? ::GetSystemMetricsForDpi(SM_CXVSCROLL, dpi) : 0;
  // Created without WS_VISIBLE, so it stays hidden while the controls are made.
  window_ =
      ::CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kClassName,
                        (L"Edit " + Wide(file)).c_str(), WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT,
                        CW_USEDEFAULT, frame.right - frame.left + scroll_width,
                        frame_height + pane_height + below_height, owner, nullptr, instance, this);
  if (window_ == nullptr) throw std::runtime_error("Cannot create the edit dialog");
  // WS_EX_CONTROLPARENT on both windows lets Tab go into the pane and out again to the buttons.
  // The pane's identifier is what ControlOf finds it by.
  pane_ = ::CreateWindowExW(
      WS_EX_CONTROLPARENT, kPaneClassName, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0,
      px(kWidth) + scroll_width, pane_height, window_,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFieldPane)), instance, nullptr);
  if (pane_ == nullptr) throw std::runtime_error("Cannot create the edit dialog");
  SCROLLINFO range{};
  range.cbSize = sizeof(range);
  range.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  // The range counts pixels from 0 to the last one inclusive. When the page covers all of it,
  // Windows hides the scroll bar.
  range.nMax = fields_height - 1;
  range.nPage = static_cast<UINT>(pane_height);
  ::SetScrollInfo(pane_, SB_VERT, &range, FALSE);
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  ::SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi);
  // The controls only borrow this font; the dialog owns it and deletes it in the destructor.
  font_ = ::CreateFontIndirectW(&metrics.lfMessageFont);

  const commands::EditFields edited = commands::FieldsOfEdits(request_.current);
  const commands::EditFields fields =
      request_.sync_old_ms ? commands::WithSyncPoint(edited, *request_.sync_old_ms) : edited;
  // Asks the edits as they were before WithSyncPoint: if a first sync point was already set, the
  // new time belongs to the second, and ShowModal puts the caret there.
  if (!edited.sync_first.empty()) new_time_field_ = kSyncSecond;
  // The running height in layout units, scaled only when a control is placed; `parent_top` is in
  // pixels.
  int top = 8;
  HWND parent = pane_;
  int parent_top = 0;  // where `parent` starts below the client area's top
  // Makes one control at the current `top` without moving it on. `top`, `parent` and `parent_top`
  // are read at each call, so changing them below redirects later controls. The order of calls is
  // also the Tab order.
  const auto make = [&](const wchar_t* kind, DWORD style, const std::wstring& text, int id,
                        int left, int width, int height_units = 22) {
    // The string_view makes this compare the letters of the class name rather than two pointers.
    HWND control = ::CreateWindowExW(
        kind == std::wstring_view(L"EDIT") ? WS_EX_CLIENTEDGE : 0, kind, text.c_str(),
        WS_CHILD | WS_VISIBLE | style, px(left), px(top) - parent_top, px(width), px(height_units),
        parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return control;
  };
  // Call it just before making its field: the & letter of a static text moves the focus to the
  // next control that takes it. Captions share the identifier -1, as none is looked up.
  const auto label = [&](const wchar_t* text) {
    make(L"STATIC", 0, text, -1, 8, kLabelWidth - 12);
  };
  const int field_left = kLabelWidth;
  const int field_width = kWidth - kLabelWidth - 8;
  const auto edit_row = [&](const wchar_t* caption, Field id, const std::string& text) {
    label(caption);
    make(L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, Wide(text), id, field_left, field_width);
    top += kRow;
  };
  // Leaves `top` alone so that a name box can share the row. The 200 units of height include the
  // dropped list. Languages outside the list can be typed, so `text` need not be one of its items.
  const auto language_box = [&](int id, const std::string& text, int left, int width) {
    HWND box = make(L"COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, L"", id,
                    left, width, 200);
    for (const wchar_t* name : {L"English", L"French", L"German", L"Italian", L"Spanish", L"Greek",
                                L"Dutch", L"Portuguese", L"Swedish", L"Polish", L"Russian"}) {
      ::SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    ::SetWindowTextW(box, Wide(text).c_str());
  };
  label(L"&Language:");
  language_box(kLanguage, fields.language, field_left, field_width);
  top += kRow;
  edit_row(L"Stream &name:", kName, fields.name);
  HWND make_default =
      make(L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX | BS_NOTIFY,
           L"Its first stream is the merged pair's &default", kDefault, field_left, field_width);
  ::SendMessageW(make_default, BM_SETCHECK, fields.make_default ? BST_CHECKED : BST_UNCHECKED, 0);
  if (stream_rows_ > 0) {
    // One input's streams may differ: each gets its own, after the choice for them all.
    ::ShowWindow(make_default, SW_HIDE);
    // The field column is 312 units wide, so each half is 154: the language runs from 100 to 254
    // and the name from 258 to 412. The hidden check box did not advance `top`, so stream 0 takes
    // its row.
    const int half = (field_width - 4) / 2;
    for (int i = 0; i < stream_rows_; ++i) {
      // The edits may hold fewer streams than the input has; the rest start blank.
      const commands::StreamFields own = static_cast<std::size_t>(i) < fields.streams.size()
                                             ? fields.streams[static_cast<std::size_t>(i)]
                                             : commands::StreamFields{};
      const std::wstring caption =
          L"Stream " + std::to_wstring(i) + L" (" +
          Wide(request_.facts.streams[static_cast<std::size_t>(i)].language) + L"):";
      // SS_NOPREFIX shows an & in the language as it is instead of making a shortcut of it.
      make(L"STATIC", SS_NOPREFIX, caption, -1, 8, kLabelWidth - 12);
      // Each stream takes two identifiers, language then name: stream 2 has kStreamFields + 4 and
      // + 5.
      language_box(kStreamFields + 2 * i, own.language, field_left, half);
      make(L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, Wide(own.name), kStreamFields + 2 * i + 1,
           field_left + half + 4, half);
      top += kRow;
    }
    label(L"Default s&tream:");
    HWND chosen = make(L"COMBOBOX", WS_TABSTOP | CBS_DROPDOWNLIST, L"", kDefaultStream, field_left,
                       field_width, 200);
    ::SendMessageW(chosen, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"None of its streams"));
    // "None of its streams" is item 0, so stream i is item i + 1: stream 1 is selected as item 2,
    // and Fields takes the one off again.
    for (int i = 0; i < stream_rows_; ++i) {
      const std::wstring item = L"Stream " + std::to_wstring(i) + L" (" +
                                Wide(request_.facts.streams[static_cast<std::size_t>(i)].language) +
                                L")";
      ::SendMessageW(chosen, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    }
    ::SendMessageW(chosen, CB_SETCURSEL,
                   static_cast<WPARAM>(fields.default_stream ? *fields.default_stream + 1 : 0), 0);
  }
  // Ends the check box's row or, with several streams, the default stream's. Rows added or removed
  // here must also be counted in `fields_height`.
  top += kRow;
  edit_row(L"&Shift:", kShift, fields.shift);
  label(L"Frame &rate:");
  // Item 0 is "As typed" and the presets follow from 1. The list always opens on item 0, even if
  // the rates below match a preset.
  HWND preset =
      make(L"COMBOBOX", WS_TABSTOP | CBS_DROPDOWNLIST, L"", kPreset, field_left, field_width, 200);
  ::SendMessageW(preset, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"As typed"));
  for (const auto& each : commands::kFrameRatePresets) {
    ::SendMessageW(preset, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(each.name).c_str()));
  }
  ::SendMessageW(preset, CB_SETCURSEL, 0, 0);
  top += kRow;
  edit_row(L"From:", kFpsFrom, fields.fps_from);
  edit_row(L"To:", kFpsTo, fields.fps_to);
  edit_row(L"Sync point &1:", kSyncFirst, fields.sync_first);
  edit_row(L"Sync point &2:", kSyncSecond, fields.sync_second);
  label(L"F&orced:");
  // The items must stay in the order of edits::ForcedSubtitles, because the index is cast from it
  // here and back to it in Fields.
  HWND forced =
      make(L"COMBOBOX", WS_TABSTOP | CBS_DROPDOWNLIST, L"", kForced, field_left, field_width, 120);
  for (const wchar_t* choice : {L"Every subtitle", L"Forced subtitles only", L"Without forced"}) {
    ::SendMessageW(forced, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice));
  }
  ::SendMessageW(forced, CB_SETCURSEL, static_cast<WPARAM>(fields.forced), 0);
  top += kRow;
  const std::wstring first_frame = request_.first_frame
                                       ? std::to_wstring(request_.first_frame->width) + L"x" +
                                             std::to_wstring(request_.first_frame->height)
                                       : L"unknown";
  // An input that leads has this box cleared and disabled, whatever its edits say.
  HWND align = make(L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX | BS_NOTIFY,
                    L"&Align to the first input (finds shift, speed and cuts)", kAlign, field_left,
                    field_width);
  ::SendMessageW(align, BM_SETCHECK, fields.align && !request_.leads ? BST_CHECKED : BST_UNCHECKED,
                 0);
  ::EnableWindow(align, request_.leads ? FALSE : TRUE);
  top += kRow;
  HWND fit = make(L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX | BS_NOTIFY,
                  L"&Fit to the first input's frame (" + first_frame + L")", kFitFrame, field_left,
                  field_width);
  ::SendMessageW(fit, BM_SETCHECK, fields.fit_frame ? BST_CHECKED : BST_UNCHECKED, 0);
  ::EnableWindow(fit, request_.first_frame ? TRUE : FALSE);
  top += kRow;
  // The preview and the buttons sit under the pane, in sight whatever its scroll.
  parent = window_;
  // Sets the next control at the pane's bottom edge: with `top` at 320 pixels and a pane of 200
  // this is 120, and 320 - 120 puts the preview at 200.
  parent_top = px(top) - pane_height;
  make(L"STATIC", 0, L"", kPreview, 8, kWidth - 16, 3 * 16 + 8);
  top += 3 * 16 + 16;
  make(L"BUTTON", WS_TABSTOP | BS_DEFPUSHBUTTON, L"OK", IDOK, kWidth - 170, 75, 25);
  make(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, L"Cancel", IDCANCEL, kWidth - 87, 75, 25);
  // Must come last: it reads the finished controls, turns off those the alignment replaces and
  // writes the first preview.
  ShowAlignChoice();
}

EditDialog::~EditDialog() {
  // The window goes first, as its controls use the font until they are destroyed.
  if (window_ != nullptr) ::DestroyWindow(window_);
  if (font_ != nullptr) ::DeleteObject(font_);
}

// Accept alone fills `chosen_`, so closing or cancelling returns an empty result.
std::optional<edits::InputEdits> EditDialog::ShowModal() {
  PlaceOver(window_, owner_);
  RunModal(window_, owner_, open_, [this] {
    if (request_.sync_old_ms) {
      // The old time is given: the new one is typed after it.
      HWND sync = Control(new_time_field_);
      ::SetFocus(sync);
      // Selecting from the end to the end selects nothing and leaves the caret after the old time.
      const auto end = static_cast<WPARAM>(::GetWindowTextLengthW(sync));
      ::SendMessageW(sync, EM_SETSEL, end, static_cast<LPARAM>(end));
    } else {
      ::SetFocus(Control(kLanguage));
    }
  });
  return chosen_;
}

LRESULT CALLBACK EditDialog::WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  return ForwardToOwner(window, message, w, l, &EditDialog::window_, &EditDialog::HandleMessage,
                        &EditDialog::report_failure_);
}

LRESULT EditDialog::HandleMessage(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_CLOSE:
      // Not passed on to DefWindowProcW, which would destroy the window; the destructor does that.
      open_ = false;
      return 0;
    case WM_COMMAND: {
      const int id = LOWORD(w);
      const int code = HIWORD(w);
      if (id == IDOK) {
        Accept();
      } else if (id == IDCANCEL) {
        open_ = false;
      } else if (id == kPreset && code == CBN_SELCHANGE) {
        const auto chosen = ::SendMessageW(Control(kPreset), CB_GETCURSEL, 0, 0);
        // Item 0 and the -1 of no selection leave the rates alone; item 3 is preset 2. Setting the
        // two texts sends EN_CHANGE back through the pane, which refreshes the preview.
        if (chosen >= 1) {
          const auto& preset = commands::kFrameRatePresets[static_cast<std::size_t>(chosen - 1)];
          ::SetWindowTextW(Control(kFpsFrom), Wide(preset.from).c_str());
          ::SetWindowTextW(Control(kFpsTo), Wide(preset.to).c_str());
        }
      } else if (id == kAlign && code == BN_CLICKED) {
        ShowAlignChoice();
      } else if (code == EN_CHANGE || code == CBN_SELCHANGE || code == CBN_EDITCHANGE ||
                 code == BN_CLICKED) {
        ShowPreview();
      }
      return 0;
    }
    default:
      break;
  }
  return ::DefWindowProcW(window_, message, w, l);
}

// Reads the controls afresh at each call. Names are kept as typed, while the language, times and
// rates lose the blanks round them.
commands::EditFields EditDialog::Fields() const {
  commands::EditFields fields;
  fields.language = Trimmed(TextOf(Control(kLanguage)));
  fields.name = TextOf(Control(kName));
  fields.make_default = ::SendMessageW(Control(kDefault), BM_GETCHECK, 0, 0) == BST_CHECKED;
  fields.shift = Trimmed(TextOf(Control(kShift)));
  fields.fps_from = Trimmed(TextOf(Control(kFpsFrom)));
  fields.fps_to = Trimmed(TextOf(Control(kFpsTo)));
  fields.sync_first = Trimmed(TextOf(Control(kSyncFirst)));
  fields.sync_second = Trimmed(TextOf(Control(kSyncSecond)));
  const auto forced = ::SendMessageW(Control(kForced), CB_GETCURSEL, 0, 0);
  // No selection reads as -1 and is taken as the first choice.
  fields.forced = static_cast<edits::ForcedSubtitles>(forced < 0 ? 0 : forced);
  fields.fit_frame = ::SendMessageW(Control(kFitFrame), BM_GETCHECK, 0, 0) == BST_CHECKED;
  fields.align = ::SendMessageW(Control(kAlign), BM_GETCHECK, 0, 0) == BST_CHECKED;
  for (int i = 0; i < stream_rows_; ++i) {
    fields.streams.push_back({Trimmed(TextOf(StreamLanguage(i))), TextOf(StreamName(i))});
  }
  if (stream_rows_ > 0) {
    // The hidden check box may still be ticked, but with several streams only the list decides the
    // default.
    fields.make_default = false;
    const auto chosen = ::SendMessageW(Control(kDefaultStream), CB_GETCURSEL, 0, 0);
    if (chosen > 0) fields.default_stream = static_cast<int>(chosen - 1);
  }
  // Fields the alignment turned off ask for nothing, whatever they still show.
  return commands::FieldsInForce(std::move(fields));
}

void EditDialog::ShowAlignChoice() {
  const BOOL free =
      ::SendMessageW(Control(kAlign), BM_GETCHECK, 0, 0) == BST_CHECKED ? FALSE : TRUE;
  // Disabled fields keep their text, so unticking the alignment brings the earlier values back
  // into force.
  for (const Field field : {kShift, kPreset, kFpsFrom, kFpsTo, kSyncFirst, kSyncSecond}) {
    ::EnableWindow(Control(field), free);
  }
  ShowPreview();
}

void EditDialog::ShowPreview() {
  // The preview is made after the fields, so a notice sent while they are being made stops here
  // instead of reading controls that do not exist.
  if (Control(kPreview) == nullptr) return;  // the controls are being made
  // A half-typed field is no failure: its message shows until it reads.
  std::string text;
  try {
    text = commands::EditsPreview(request_.facts,
                                  commands::EditsOfFields(Fields(), request_.first_frame));
  } catch (const std::exception& refusal) {
    text = refusal.what();
  }
  ::SetWindowTextW(Control(kPreview), LinesOf(text).c_str());
}

void EditDialog::Accept() {
  try {
    // The same conversion as in the preview. If it throws, `chosen_` is not assigned.
    chosen_ = commands::EditsOfFields(Fields(), request_.first_frame);
  } catch (const std::exception& refusal) {
    ::SetWindowTextW(Control(kPreview), LinesOf(refusal.what()).c_str());
    // The dialog stays open with the reason in the preview, so the user can correct the field.
    return;
  }
  open_ = false;
}

}  // namespace braidwell::win32ui
