// Where a window goes on its monitor: over the window that owns it, its title
// bar and edges inside the monitor's work area.
#pragma once

#include <windows.h>

namespace braidwell::win32ui {

// The area of the monitor `window` is on (or of the primary one) free of task bars.
[[nodiscard]] RECT WorkAreaOf(HWND window);

// Moves `window` back inside `work`; a window larger than it keeps its top
// left corner, and so its title bar, inside.
void KeepInside(HWND window, const RECT& work);

// Centres `window` over `owner`, then keeps it inside the work area of
// `owner`'s monitor.
void PlaceOver(HWND window, HWND owner);

}  // namespace braidwell::win32ui
