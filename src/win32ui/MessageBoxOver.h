// The system's message box, placed over the window that owns it instead of the
// screen's middle, and with long paths broken so that none is cut off.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace braidwell::win32ui {

// The widest a line of a box's text runs before it is broken (characters):
// about 600 pixels of the box's font at 96 dots per inch.
inline constexpr std::size_t kBoxLineRoom = 100;

// `text` with a line break (CR LF) inserted into each run without spaces
// longer than kBoxLineRoom, after its last '\' or '/' within the room or, when
// there is none, at the room's end; the box breaks lines only at spaces, and
// cuts off a run wider than itself. Other text is left as it is.
[[nodiscard]] std::wstring BrokenForBox(std::wstring_view text);

// MessageBoxW(owner, text, title, type), the box centred over `owner` and kept
// inside the work area of its monitor. Returns what MessageBoxW returns.
int ShowBoxOver(HWND owner, const std::wstring& text, const wchar_t* title, UINT type);

}  // namespace braidwell::win32ui
