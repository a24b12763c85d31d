// The program's window messages: the keys the windows handle themselves, tab
// moves between controls, and the loops that hand the messages out.
#pragma once

#include <windows.h>

namespace braidwell::win32ui {

// Sent to a list's parent when Delete or Enter is pressed in the list.
inline constexpr UINT kListDeleteKey = WM_APP + 1;
inline constexpr UINT kListEnterKey = WM_APP + 3;
// Posted by the main window to itself once it is first shown (the batch mode).
inline constexpr UINT kFormActivate = WM_APP + 2;
// Sent to the main window when Ctrl+O is pressed in it.
inline constexpr UINT kLoadKey = WM_APP + 4;
// Sent to the main window for Alt+Up and Alt+Down pressed in it.
inline constexpr UINT kMoveUpKey = WM_APP + 5;
inline constexpr UINT kMoveDownKey = WM_APP + 6;
// Posted to the main window by the input reader's thread: inputs have been read.
inline constexpr UINT kInputsRead = WM_APP + 7;
// Sent to the main window for F2 pressed in it: the edit dialog.
inline constexpr UINT kEditKey = WM_APP + 8;
// Posted by the main window to itself once an edit dialog is up (for tests).
inline constexpr UINT kEditDialogOpened = WM_APP + 9;

// Hands one message out: Enter presses the push button that has the focus,
// Delete and Enter in a list tell its parent, Ctrl+O, Alt+Up, Alt+Down and F2
// go to the main window they are pressed in, Page Up and Page Down go to the
// preview window they are pressed in, Tab and the arrows move the focus (Tab
// out of a read-only text box too), Alt and a button's marked letter press it.
void DispatchWindowMessage(MSG& message);

// Hands out the messages waiting now, then returns. Returns false when the
// program was asked to end (the request is posted again for the loop that ends it).
bool DispatchPendingMessages();

// Hands out messages until `done()` holds or the program is asked to end; in
// the latter case the request is posted again and false returned.
template <typename Done>
bool DispatchMessagesUntil(Done done) {
  MSG message;
  while (!done()) {
    const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      ::PostQuitMessage(static_cast<int>(message.wParam));
      return false;
    }
    DispatchWindowMessage(message);
  }
  return true;
}

// Shows `window` over `owner` as a modal window: the owner is disabled, the
// window shown, `shown()` run (to give a control the keyboard), then messages
// handed out, `open` true meanwhile, until something sets `open` to false or
// the program is asked to end. Then the owner is enabled and active again and
// the window hidden.
template <typename Shown>
void RunModal(HWND window, HWND owner, bool& open, Shown shown) {
  ::EnableWindow(owner, FALSE);
  ::ShowWindow(window, SW_SHOW);
  shown();
  open = true;
  static_cast<void>(DispatchMessagesUntil([&open] { return !open; }));
  open = false;
  ::EnableWindow(owner, TRUE);
  ::ShowWindow(window, SW_HIDE);
  ::SetActiveWindow(owner);
}

}  // namespace braidwell::win32ui
