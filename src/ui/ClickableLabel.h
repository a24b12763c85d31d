// A label that reports a click of the left mouse button, for links and
// pictures; given a focus policy, it takes the keyboard too: Space, Enter or
// Return is a click, and a dotted frame shows where the focus is.
#pragma once

#include <QLabel>

namespace braidwell::ui {

class ClickableLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ClickableLabel(QWidget* parent);

 signals:
  // A left button pressed and released over the label.
  void Clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool pressed_ = false;
};

}  // namespace braidwell::ui
