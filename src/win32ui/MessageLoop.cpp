// The keys the windows handle themselves, and the message loops.
#include "win32ui/MessageLoop.h"

#include <array>
#include <string_view>

namespace braidwell::win32ui {
namespace {

// Gives keys their meaning before a message reaches a window procedure. Both loops of the
// program's kind, a waiting one or the draining one at the end, can pass each message through the
// same dispatcher, which tests the window's class or the focused control's class and style and
// sends a matching key on as a command message. Whatever it does not claim goes to the dialog
// keyboard handling, and only what that declines is translated and dispatched. The order matters,
// since the first match returns and the key goes no further.
bool HasClass(HWND window, std::wstring_view wanted) {
  std::array<wchar_t, 32> name{};
  const int length = ::GetClassNameW(window, name.data(), static_cast<int>(name.size()));
  return std::wstring_view(name.data(), static_cast<std::size_t>(length > 0 ? length : 0)) ==
         wanted;
}

// The type is a number in the low bits, not a set of flags, so it is compared whole: BS_PUSHBUTTON
// is 0, which no bit test could find, and BS_AUTOCHECKBOX is 3, which shares a bit with
// BS_DEFPUSHBUTTON, 1.
bool IsPushButton(HWND window) {
  if (!HasClass(window, L"Button")) return false;
  const auto type = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE)) & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

bool IsClickableStatic(HWND window) {
  if (!HasClass(window, L"Static")) return false;
  return (static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE)) & SS_NOTIFY) != 0;
}

bool IsReadOnlyMemo(HWND window) {
  if (!HasClass(window, L"Edit")) return false;
  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
  return (style & ES_MULTILINE) != 0 && (style & ES_READONLY) != 0;
}

}  // namespace

void DispatchWindowMessage(MSG& message) {
  // With Alt held the arrows arrive as WM_SYSKEYDOWN, so they need a test apart from the
  // WM_KEYDOWN ones.
  if (message.message == WM_SYSKEYDOWN && (message.wParam == VK_UP || message.wParam == VK_DOWN)) {
    const HWND root = message.hwnd != nullptr ? ::GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (root != nullptr && HasClass(root, L"BraidwellMain")) {
      ::SendMessageW(root, message.wParam == VK_UP ? kMoveUpKey : kMoveDownKey, 0, 0);
      return;
    }
  }
  if (message.message == WM_KEYDOWN && message.wParam == VK_F2) {
    const HWND root = message.hwnd != nullptr ? ::GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (root != nullptr && HasClass(root, L"BraidwellMain")) {
      ::SendMessageW(root, kEditKey, 0, 0);
      return;
    }
  }
  if (message.message == WM_KEYDOWN) {
    const HWND focus = ::GetFocus();
    // Must run before IsDialogMessageW, which treats Enter as the default button's key.
    if (message.wParam == VK_RETURN && focus != nullptr && IsPushButton(focus)) {
      ::SendMessageW(focus, BM_CLICK, 0, 0);
      return;
    }
    // A link or picture that has the keyboard (SS_NOTIFY): Enter or Space is a click.
    if ((message.wParam == VK_RETURN || message.wParam == VK_SPACE) && focus != nullptr &&
        IsClickableStatic(focus)) {
      ::SendMessageW(::GetParent(focus), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(focus), STN_CLICKED),
                     reinterpret_cast<LPARAM>(focus));
      return;
    }
    const bool in_list = focus != nullptr && HasClass(focus, L"ListBox");
    // The parent gets the list's handle in lParam, so it can tell which list the key came from.
    if (in_list && (message.wParam == VK_DELETE || message.wParam == VK_RETURN)) {
      ::SendMessageW(::GetParent(focus),
                     message.wParam == VK_DELETE ? kListDeleteKey : kListEnterKey, 0,
                     reinterpret_cast<LPARAM>(focus));
      return;
    }
    const HWND root = message.hwnd != nullptr ? ::GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    // A negative state means the key is down. Requiring Alt up also keeps out AltGr, which reports
    // as Ctrl+Alt.
    const bool ctrl_only = ::GetKeyState(VK_CONTROL) < 0 && ::GetKeyState(VK_MENU) >= 0 &&
                           ::GetKeyState(VK_SHIFT) >= 0;
    if (message.wParam == 'O' && ctrl_only && root != nullptr && HasClass(root, L"BraidwellMain")) {
      ::SendMessageW(root, kLoadKey, 0, 0);
      return;
    }
    // A read-only text box of many lines keeps Tab for itself, which moves
    // nothing in it: the key moves on to the next control instead.
    if (message.wParam == VK_TAB && focus != nullptr && root != nullptr && IsReadOnlyMemo(focus) &&
        ::GetKeyState(VK_CONTROL) >= 0) {
      const bool back = ::GetKeyState(VK_SHIFT) < 0;
      if (const HWND next = ::GetNextDlgTabItem(root, focus, back ? TRUE : FALSE)) {
        ::SetFocus(next);
      }
      return;
    }
    // The focus may be on a child, so the root gets the key itself; SendMessageW calls its
    // procedure directly and does not come back through here.
    if ((message.wParam == VK_PRIOR || message.wParam == VK_NEXT) && root != nullptr &&
        HasClass(root, L"BraidwellPreview")) {
      ::SendMessageW(root, WM_KEYDOWN, message.wParam, message.lParam);
      return;
    }
  }
  if (message.hwnd != nullptr) {
    const HWND root = ::GetAncestor(message.hwnd, GA_ROOT);
    // Read before the call below, which may move the focus.
    const HWND before = ::GetFocus();
    // A message handled here is already translated and dispatched, so it must not be dispatched
    // again.
    if (root != nullptr && ::IsDialogMessageW(root, &message)) {
      // A link or picture the focus left or reached draws its frame again.
      if (const HWND after = ::GetFocus(); after != before) {
        for (const HWND changed : {before, after}) {
          if (changed != nullptr && IsClickableStatic(changed)) {
            ::InvalidateRect(changed, nullptr, TRUE);
          }
        }
      }
      return;
    }
  }
  ::TranslateMessage(&message);
  ::DispatchMessageW(&message);
}

bool DispatchPendingMessages() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // Taking WM_QUIT off the queue would hide it from the outer loop, so it is posted again with
    // the same exit code, and false tells the caller to stop.
    if (message.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(message.wParam));
      return false;
    }
    DispatchWindowMessage(message);
  }
  return true;
}

}  // namespace braidwell::win32ui
