// Enter presses the focused push button.
#include "ui/EnterKey.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace braidwell::ui {
namespace {

// Lives as a child of the one button it watches.
class EnterClicks : public QObject {
 public:
  explicit EnterClicks(QPushButton& button) : QObject(&button), button_(button) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &button_ || event->type() != QEvent::KeyPress) return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    if (!enter || (key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    if (button_.isEnabled()) button_.click();
    return true;
  }

 private:
  QPushButton& button_;
};

}  // namespace

void PressOnEnter(QPushButton& button) { button.installEventFilter(new EnterClicks(button)); }

}  // namespace braidwell::ui
