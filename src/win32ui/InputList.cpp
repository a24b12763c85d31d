// The list box of input paths.
#include "win32ui/InputList.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <climits>
#include <cwchar>
#include <stdexcept>
#include <utility>

#include "io/WideText.h"
#include "win32ui/BuiltForm.h"

namespace braidwell::win32ui {
namespace {

constexpr UINT kPathFlags = DT_PATH_ELLIPSIS | DT_SINGLELINE | DT_NOPREFIX;
// DrawTextW may write up to four characters more than it was given.
constexpr std::size_t kEllipsisRoom = 4;
constexpr UINT_PTR kSubclassId = 1;
constexpr int kTextMargin = 2;  // layout units on each side of an item's text

TOOLINFOW ToolOf(HWND list) {
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.hwnd = list;
  tool.uId = InputList::kToolId;
  return tool;
}

// Selects the list's font into `dc` while it lives.
class ListFont {
 public:
  ListFont(HDC dc, HWND list)
      : dc_(dc),
        earlier_(
            ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(list, WM_GETFONT, 0, 0)))) {}
  ~ListFont() { ::SelectObject(dc_, earlier_); }
  ListFont(const ListFont&) = delete;
  ListFont& operator=(const ListFont&) = delete;

 private:
  HDC dc_;
  HGDIOBJ earlier_;
};

// A dotted frame just inside `rect` in `colour`. Not DrawFocusRect: that one
// inverts what is there, so drawing the item again over it would hide it, and
// Wine's inverts with the text colour, which leaves black on white unchanged.
void DrawFocusFrame(HDC dc, const RECT& rect, COLORREF colour) {
  LOGBRUSH brush{BS_SOLID, colour, 0};
  const HPEN pen = ::ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &brush, 0, nullptr);
  const HGDIOBJ earlier_pen = ::SelectObject(dc, pen);
  const HGDIOBJ earlier_brush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
  ::Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
  ::SelectObject(dc, earlier_brush);
  ::SelectObject(dc, earlier_pen);
  ::DeleteObject(pen);
}

}  // namespace

std::wstring ElidedPath(HDC dc, std::wstring_view path, int width) {
  std::wstring shown(path);
  shown.append(kEllipsisRoom + 1, L'\0');
  RECT rect{0, 0, std::max(width, 0), SHRT_MAX};
  ::DrawTextW(dc, shown.data(), -1, &rect, kPathFlags | DT_MODIFYSTRING | DT_CALCRECT);
  shown.resize(std::wcslen(shown.c_str()));
  return shown;
}

InputList::InputList(HWND list, commands::FailureReport report)
    : list_(list), report_failure_(std::move(report)) {
  tooltips_ = ::CreateWindowExW(
      WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, ::GetAncestor(list, GA_ROOT),
      nullptr, reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(list, GWLP_HINSTANCE)), nullptr);
  if (tooltips_ == nullptr) throw std::runtime_error("Cannot create the input list's tooltip");
  // No item under the mouse yet: an empty text shows nothing.
  wchar_t nothing[] = L"";
  TOOLINFOW tool = ToolOf(list_);
  tool.uFlags = TTF_SUBCLASS;
  tool.lpszText = nothing;
  ::SendMessageW(tooltips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  ::SetWindowSubclass(list_, &InputList::ListProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

InputList::~InputList() {
  ::RemoveWindowSubclass(list_, &InputList::ListProc, kSubclassId);
  ::DestroyWindow(tooltips_);
}

LRESULT CALLBACK InputList::ListProc(HWND list, UINT message, WPARAM w, LPARAM l, UINT_PTR id,
                                     DWORD_PTR self) {
  auto& input_list = *reinterpret_cast<InputList*>(self);
  return commands::RunHandler(
      input_list.report_failure_, [&] { return input_list.HandleMessage(list, message, w, l, id); },
      LRESULT{0});
}

LRESULT InputList::HandleMessage(HWND list, UINT message, WPARAM w, LPARAM l, UINT_PTR id) {
  InputList& input_list = *this;
  switch (message) {
    case WM_MOUSEMOVE: {
      const LRESULT result = ::DefSubclassProc(list, message, w, l);
      input_list.last_mouse_ = {GET_X_LPARAM(l), GET_Y_LPARAM(l)};
      input_list.TrackMouse(input_list.last_mouse_);
      // A drag with the button held moves the selection.
      if ((w & MK_LBUTTON) != 0) ::InvalidateRect(list, nullptr, FALSE);
      return result;
    }
    case WM_SIZE: {
      const LRESULT result = ::DefSubclassProc(list, message, w, l);
      // Each item is elided to the list's width, which a scroll bar that
      // comes or goes changes.
      ::InvalidateRect(list, nullptr, TRUE);
      return result;
    }
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_DELETESTRING:
    case LB_RESETCONTENT:
    case LB_SETCURSEL:
    case LB_SETCARETINDEX:
    case LB_SETTOPINDEX:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_LBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_VSCROLL:
    case WM_MOUSEWHEEL: {
      const LRESULT result = ::DefSubclassProc(list, message, w, l);
      // Another item, or another path, may be under the mouse now.
      input_list.TrackMouse(input_list.last_mouse_);
      // The focus frame or the selection may have moved. The list redraws the
      // items it changed one by one, in an order that can leave the frame
      // where it was (Wine's); a whole repaint draws it where it is now.
      ::InvalidateRect(list, nullptr, FALSE);
      return result;
    }
    case WM_NCDESTROY:
      ::RemoveWindowSubclass(list, &InputList::ListProc, id);
      break;
    default:
      break;
  }
  return ::DefSubclassProc(list, message, w, l);
}

std::wstring InputList::PathAt(int position) const {
  const auto length = ::SendMessageW(list_, LB_GETTEXTLEN, static_cast<WPARAM>(position), 0);
  if (length == LB_ERR) return {};
  std::wstring path(static_cast<std::size_t>(length) + 1, L'\0');
  path.resize(static_cast<std::size_t>(::SendMessageW(
      list_, LB_GETTEXT, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(path.data()))));
  return path;
}

RECT InputList::TextRect(const RECT& item) const {
  RECT text = item;
  const int margin = Scale(kTextMargin, ::GetDpiForWindow(list_));
  ::InflateRect(&text, -margin, 0);
  return text;
}

std::wstring InputList::ShownText(HDC dc, int position, const RECT& item) const {
  const RECT text = TextRect(item);
  const auto at = static_cast<std::size_t>(position);
  if (position >= 0 && at < rows_.size() && !rows_[at].text.empty()) {
    // A row begins with its marks and file name: its end goes first.
    std::wstring shown = rows_[at].text;
    shown.append(kEllipsisRoom + 1, L'\0');
    RECT rect{0, 0, std::max<LONG>(text.right - text.left, 0), SHRT_MAX};
    ::DrawTextW(dc, shown.data(), -1, &rect,
                DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS | DT_MODIFYSTRING | DT_CALCRECT);
    shown.resize(std::wcslen(shown.c_str()));
    return shown;
  }
  return ElidedPath(dc, PathAt(position), text.right - text.left);
}

void InputList::SetRows(std::span<const commands::InputRow> rows) {
  rows_.clear();
  for (const commands::InputRow& row : rows) {
    std::wstring tooltip;
    for (const wchar_t c : sys::WideFromUtf8(row.tooltip)) {
      if (c == L'\n') tooltip += L'\r';
      tooltip += c;
    }
    rows_.push_back({sys::WideFromUtf8(row.text), std::move(tooltip)});
  }
  // The tip under the mouse may say something else now.
  tip_item_ = -1;
  TrackMouse(last_mouse_);
  ::InvalidateRect(list_, nullptr, TRUE);
}

std::wstring InputList::RowText(int position) const {
  const auto at = static_cast<std::size_t>(position);
  return position >= 0 && at < rows_.size() ? rows_[at].text : std::wstring();
}

std::wstring InputList::TooltipText(int position) const {
  const auto at = static_cast<std::size_t>(position);
  if (position >= 0 && at < rows_.size() && !rows_[at].tooltip.empty()) return rows_[at].tooltip;
  return PathAt(position);
}

std::wstring InputList::ShownText(int position) const {
  RECT item;
  if (::SendMessageW(list_, LB_GETITEMRECT, static_cast<WPARAM>(position),
                     reinterpret_cast<LPARAM>(&item)) == LB_ERR) {
    return {};
  }
  HDC dc = ::GetDC(list_);
  std::wstring shown;
  {
    const ListFont font(dc, list_);
    shown = ShownText(dc, position, item);
  }
  ::ReleaseDC(list_, dc);
  return shown;
}

void InputList::DrawItem(const DRAWITEMSTRUCT& item) const {
  HDC dc = item.hDC;
  // The frame shows whether or not a key moved the focus, as the Qt window's
  // does, so the state that would hide it until then is not looked at. The
  // list is asked too: a list may redraw a selection without the focus state
  // (Wine does), which would wipe the frame.
  const bool focus = (item.itemState & ODS_FOCUS) != 0 ||
                     (::GetFocus() == list_ && ::SendMessageW(list_, LB_GETCARETINDEX, 0, 0) ==
                                                   static_cast<LRESULT>(item.itemID));
  if (item.itemID == static_cast<UINT>(-1)) {
    // An empty list that has the focus.
    ::FillRect(dc, &item.rcItem, ::GetSysColorBrush(COLOR_WINDOW));
    if (focus) DrawFocusFrame(dc, item.rcItem, ::GetSysColor(COLOR_WINDOWTEXT));
    return;
  }
  const bool disabled = (item.itemState & ODS_DISABLED) != 0;
  const bool highlighted = (item.itemState & ODS_SELECTED) != 0 && !disabled;
  const COLORREF text_colour = ::GetSysColor(disabled      ? COLOR_GRAYTEXT
                                             : highlighted ? COLOR_HIGHLIGHTTEXT
                                                           : COLOR_WINDOWTEXT);
  ::FillRect(dc, &item.rcItem, ::GetSysColorBrush(highlighted ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  const int mode = ::SetBkMode(dc, TRANSPARENT);
  const COLORREF colour = ::SetTextColor(dc, text_colour);
  {
    const ListFont font(dc, list_);
    const std::wstring shown = ShownText(dc, static_cast<int>(item.itemID), item.rcItem);
    RECT text = TextRect(item.rcItem);
    ::DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &text, kPathFlags | DT_VCENTER);
  }
  ::SetTextColor(dc, colour);
  ::SetBkMode(dc, mode);
  if (focus) DrawFocusFrame(dc, item.rcItem, text_colour);
}

void InputList::FitFont() {
  const auto font = reinterpret_cast<HFONT>(::SendMessageW(list_, WM_GETFONT, 0, 0));
  TEXTMETRICW metrics{};
  HDC dc = ::GetDC(list_);
  {
    const ListFont selected(dc, list_);
    ::GetTextMetricsW(dc, &metrics);
  }
  ::ReleaseDC(list_, dc);
  // An owner-drawn list keeps the row height it was made with, whatever its font.
  ::SendMessageW(list_, LB_SETITEMHEIGHT, 0, MAKELPARAM(metrics.tmHeight, 0));
  ::SendMessageW(tooltips_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // A path wider than the screen goes on over more lines.
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromWindow(list_, MONITOR_DEFAULTTONEAREST), &monitor);
  ::SendMessageW(tooltips_, TTM_SETMAXTIPWIDTH, 0,
                 static_cast<LPARAM>(monitor.rcWork.right - monitor.rcWork.left));
  ::InvalidateRect(list_, nullptr, TRUE);
}

void InputList::TrackMouse(POINT at) {
  int item = -1;
  RECT rect{0, 0, 0, 0};
  const auto hit =
      static_cast<DWORD>(::SendMessageW(list_, LB_ITEMFROMPOINT, 0, MAKELPARAM(at.x, at.y)));
  if (at.x >= 0 && at.y >= 0 && HIWORD(hit) == 0) {
    // The nearest item: the point may be below the last one.
    const int nearest = LOWORD(hit);
    RECT nearest_rect;
    if (::SendMessageW(list_, LB_GETITEMRECT, static_cast<WPARAM>(nearest),
                       reinterpret_cast<LPARAM>(&nearest_rect)) != LB_ERR &&
        ::PtInRect(&nearest_rect, at)) {
      item = nearest;
      rect = nearest_rect;
    }
  }
  std::wstring text = item >= 0 ? TooltipText(item) : std::wstring();
  if (item == tip_item_ && text == tip_text_ && ::EqualRect(&rect, &tip_rect_)) return;
  tip_item_ = item;
  tip_text_ = text;
  tip_rect_ = rect;
  // A tip shown for the item before goes.
  ::SendMessageW(tooltips_, TTM_POP, 0, 0);
  TOOLINFOW tool = ToolOf(list_);
  tool.rect = rect;
  ::SendMessageW(tooltips_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
  tool.lpszText = text.data();
  ::SendMessageW(tooltips_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace braidwell::win32ui
