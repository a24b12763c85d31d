// Enter presses the focused push button, as Space does: what users of a
// window like this one expect of the keyboard.
#pragma once

class QPushButton;

namespace braidwell::ui {

// From now on, Enter or Return (without Shift, Ctrl or Alt) on `button` while
// it has the focus clicks it once.
void PressOnEnter(QPushButton& button);

}  // namespace braidwell::ui
