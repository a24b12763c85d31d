// The keys the windows handle themselves, and the message loops.
#include "win32ui/MessageLoop.h"

#include <array>
#include <string_view>

namespace braidwell::win32ui {
namespace {

bool HasClass(HWND window, std::wstring_view wanted) {
  std::array<wchar_t, 32> name{};
  const int length = ::GetClassNameW(window, name.data(), static_cast<int>(name.size()));
  return std::wstring_view(name.data(), static_cast<std::size_t>(length > 0 ? length : 0)) ==
         wanted;
}

bool IsPushButton(HWND window) {
  if (!HasClass(window, L"Button")) return false;
  const auto type = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE)) & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

}  // namespace

void DispatchWindowMessage(MSG& message) {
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
    if (message.wParam == VK_RETURN && focus != nullptr && IsPushButton(focus)) {
      ::SendMessageW(focus, BM_CLICK, 0, 0);
      return;
    }
    const bool in_list = focus != nullptr && HasClass(focus, L"ListBox");
    if (in_list && (message.wParam == VK_DELETE || message.wParam == VK_RETURN)) {
      ::SendMessageW(::GetParent(focus),
                     message.wParam == VK_DELETE ? kListDeleteKey : kListEnterKey, 0,
                     reinterpret_cast<LPARAM>(focus));
      return;
    }
    const HWND root = message.hwnd != nullptr ? ::GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if ((message.wParam == VK_PRIOR || message.wParam == VK_NEXT) && root != nullptr &&
        HasClass(root, L"BraidwellPreview")) {
      ::SendMessageW(root, WM_KEYDOWN, message.wParam, message.lParam);
      return;
    }
  }
  if (message.hwnd != nullptr) {
    const HWND root = ::GetAncestor(message.hwnd, GA_ROOT);
    if (root != nullptr && ::IsDialogMessageW(root, &message)) return;
  }
  ::TranslateMessage(&message);
  ::DispatchMessageW(&message);
}

bool DispatchPendingMessages() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(message.wParam));
      return false;
    }
    DispatchWindowMessage(message);
  }
  return true;
}

}  // namespace braidwell::win32ui
