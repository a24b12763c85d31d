// The window procedure of a window owned by an object: the object comes as
// CreateWindowExW's last argument, is kept in the window's user data, learns
// its window's handle, and gets every message after that, guarded: nothing it
// throws gets out into Windows' code.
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

}  // namespace braidwell::win32ui
