// A label that reports a click of the left mouse button, for links and pictures.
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

 private:
  bool pressed_ = false;
};

}  // namespace braidwell::ui
