// Windows placed over their owners and kept on the monitor.
#include "win32ui/ScreenPlace.h"

#include <algorithm>

namespace braidwell::win32ui {

// Finds a monitor's work area and moves windows by it: PlaceOver centres a window on its owner,
// then has KeepInside push it back within the area of the owner's monitor.
RECT WorkAreaOf(HWND window) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
  return monitor.rcWork;
}

void KeepInside(HWND window, const RECT& work) {
  RECT frame;
  ::GetWindowRect(window, &frame);
  const LONG width = frame.right - frame.left;
  const LONG height = frame.bottom - frame.top;
  // The outer max decides when both limits clash: in an area from 0 to 800, a window 900 wide gets
  // min(left, -100), then max(0, ...) = 0, so its left edge stays visible.
  const LONG left = std::max(work.left, std::min(frame.left, work.right - width));
  const LONG top = std::max(work.top, std::min(frame.top, work.bottom - height));
  if (left != frame.left || top != frame.top) {
    ::SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void PlaceOver(HWND window, HWND owner) {
  RECT over;
  RECT frame;
  ::GetWindowRect(owner, &over);
  ::GetWindowRect(window, &frame);
  const LONG left = (over.left + over.right - (frame.right - frame.left)) / 2;
  const LONG top = (over.top + over.bottom - (frame.bottom - frame.top)) / 2;
  ::SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  KeepInside(window, WorkAreaOf(owner));
}

}  // namespace braidwell::win32ui
