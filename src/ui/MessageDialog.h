// The program's own message box: the application title as caption, no icon,
// one "OK" button that answers Enter and Esc; over its parent, and a text
// taller than the screen scrolls.
#pragma once

#include <QDialog>
#include <QString>
#include <string_view>

namespace braidwell::ui {

class MessageDialog : public QDialog {
  Q_OBJECT

 public:
  // `text` is 8-bit text in which a carriage return, a line feed or both start
  // a new line; it is wrapped at half the width of the parent's screen.
  MessageDialog(std::string_view text, QWidget* parent);

  // The text as shown: line ends made uniform, tabs expanded to every eighth column.
  [[nodiscard]] static QString DisplayText(std::string_view text);

 protected:
  // Centred over the parent, inside its screen's work area, at its final size.
  void showEvent(QShowEvent* event) override;
};

}  // namespace braidwell::ui
