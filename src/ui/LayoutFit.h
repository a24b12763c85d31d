// Fitting a window laid out in pixels for one font to the font it is drawn in:
// a text wider or taller than the place drawn for it gets room, and only the
// controls after it move.
#pragma once

#include <QString>
#include <initializer_list>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace braidwell::ui {

// How far a label's text runs past `room` pixels (the space up to the next
// control on its line); 0 when it fits.
[[nodiscard]] int LabelOverflow(const QLabel& label, int room);

// A button's text as it is drawn: a mnemonic's "&" left out, "&&" shown as "&".
[[nodiscard]] QString ShownButtonText(const QString& text);

// The width a push button needs to show its whole text inside its frame, clear
// of the frame's edge.
[[nodiscard]] int ButtonWidthForText(const QPushButton& button);

// The height a word-wrapped label of fixed width needs for `text`.
[[nodiscard]] int LabelHeightForText(const QLabel& label, const QString& text);

// The height a plain-text box needs to show every line of its text at its
// width, wrapped as it wraps them, without scrolling.
[[nodiscard]] int MemoHeightForText(const QPlainTextEdit& memo);

// Moves each widget right by `distance` pixels.
void MoveRight(std::initializer_list<QWidget*> widgets, int distance);

// Makes `box` `height` pixels tall when it is shorter. Every sibling that lies
// below it moves down by the growth, and its fixed-size parent grows with it.
void GrowDown(QWidget& box, int height);

// Makes `box` `height` pixels tall, taller or shorter. Every sibling that lies
// below it moves by as much, and its fixed-size parent grows or shrinks with it.
void ResizeDown(QWidget& box, int height);

// Widens the push buttons of a row (given left to right) to their texts; the
// controls after a button that grew move right by its growth. Returns how far
// the row's right edge moved.
[[nodiscard]] int WidenButtonRow(std::initializer_list<QWidget*> row);

// Makes a fixed-size widget wider and taller by the given amounts.
void GrowFixedSize(QWidget& widget, int wider, int taller);

}  // namespace braidwell::ui
