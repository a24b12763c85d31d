// Keys that windows of this kind are expected to answer: Enter presses the
// focused push button, as Space does; Delete in a list removes its item.
#pragma once

#include <functional>
#include <initializer_list>

class QPushButton;
class QWidget;

namespace braidwell::ui {

// From now on, a press of one of `keys` (without Shift, Ctrl or Alt) on
// `widget`, while it is enabled, runs `action` instead of what the widget
// would do with the key. `action` runs inside Qt's delivery of the key: it
// must let no exception out (a window's guarded handler, or a click).
void OnKeyPress(QWidget& widget, std::initializer_list<int> keys, std::function<void()> action);

// Enter or Return on `button` while it has the focus clicks it once.
void PressOnEnter(QPushButton& button);

}  // namespace braidwell::ui
