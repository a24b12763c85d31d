// Keys that windows of this kind are expected to answer.
#include "ui/KeyPresses.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <algorithm>
#include <utility>
#include <vector>

namespace braidwell::ui {
namespace {

// Lives as a child of the one widget it watches.
class KeyAction : public QObject {
 public:
  // The widget as parent deletes this object with itself, so the reference to it does not outlive
  // it. The keys are copied because the array behind an initializer_list lasts only for the call.
  KeyAction(QWidget& widget, std::initializer_list<int> keys, std::function<void()> action)
      : QObject(&widget), widget_(widget), keys_(keys), action_(std::move(action)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &widget_ || event->type() != QEvent::KeyPress) return false;
    const auto& press = static_cast<const QKeyEvent&>(*event);
    // The keypad's own Enter carries KeypadModifier, so that one is masked out before the test.
    if ((press.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    if (std::find(keys_.begin(), keys_.end(), press.key()) == keys_.end()) return false;
    // A listed key is consumed even when the widget is disabled; just the action is left out.
    if (widget_.isEnabled()) action_();
    return true;
  }

 private:
  QWidget& widget_;
  std::vector<int> keys_;
  std::function<void()> action_;
};

}  // namespace

void OnKeyPress(QWidget& widget, std::initializer_list<int> keys, std::function<void()> action) {
  widget.installEventFilter(new KeyAction(widget, keys, std::move(action)));
}

void PressOnEnter(QPushButton& button) {
  // The captured reference holds because the filter that keeps the lambda is the button's child.
  OnKeyPress(button, {Qt::Key_Return, Qt::Key_Enter}, [&button] { button.click(); });
}

}  // namespace braidwell::ui
