// The window procedure of a window owned by an object: the object comes as
// CreateWindowExW's last argument, is kept in the window's user data, learns
// its window's handle, and gets every message after that, guarded: nothing it
// throws gets out into Windows' code. Beside it, the registration of the
// class such a window is made of.
#pragma once

#include <windows.h>

#include "commands/HandlerGuard.h"

namespace braidwell::win32ui {

// Called from the owner's own static window procedure, which hands the
// members it keeps the handle in, handles messages with and reports a failure
// with. A message whose handler throws is answered 0 once the failure is
// reported (commands::RunHandler).
template <typename Owner>
LRESULT ForwardToOwner(HWND window, UINT message, WPARAM w, LPARAM l, HWND Owner::*handle,
                       LRESULT (Owner::*handler)(UINT, WPARAM, LPARAM),
                       const commands::FailureReport Owner::*report) noexcept {
  if (message == WM_NCCREATE) {
    auto* owner = static_cast<Owner*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
    owner->*handle = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
  }
  auto* owner = reinterpret_cast<Owner*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (owner == nullptr) return ::DefWindowProcW(window, message, w, l);
  return commands::RunHandler(
      owner->*report, [&] { return (owner->*handler)(message, w, l); }, LRESULT{0});
}

// Registers the window class `name` of `instance`, its messages going to
// `procedure`: the arrow cursor, the button face as background, and `icon` and
// `small_icon` where given (nullptr: the system's). A name registered before
// stays as it was: the call then fails harmlessly, and nothing is thrown.
inline void RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure,
                                HICON icon = nullptr, HICON small_icon = nullptr) noexcept {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  window_class.hIcon = icon;
  window_class.hIconSm = small_icon;
  window_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = name;
  ::RegisterClassExW(&window_class);
}

}  // namespace braidwell::win32ui
