// Fitting a window's fixed layout to the font it is drawn in.
#include "ui/LayoutFit.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cmath>

namespace braidwell::ui {

int LabelOverflow(const QLabel& label, int room) {
  return std::max(0, label.fontMetrics().horizontalAdvance(label.text()) - room);
}

QString ShownButtonText(const QString& text) {
  QString shown;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

int ButtonWidthForText(const QPushButton& button) {
  QStyleOptionButton option;
  option.initFrom(&button);
  option.text = button.text();
  const QStyle& style = *button.style();
  const int frame = button.width() -
                    style.subElementRect(QStyle::SE_PushButtonContents, &option, &button).width();
  // Half the style's text margin on either side keeps the text clear of the bevel.
  const int margins = style.pixelMetric(QStyle::PM_ButtonMargin, &option, &button);
  return button.fontMetrics().horizontalAdvance(ShownButtonText(button.text())) + frame + margins;
}

int LabelHeightForText(const QLabel& label, const QString& text) {
  const QRect needed = label.fontMetrics().boundingRect(
      QRect(0, 0, label.width(), INT_MAX), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
  return needed.height();
}

int MemoHeightForText(const QPlainTextEdit& memo) {
  // Lays the lines out as the box's own document layout does: each line of the
  // text is a block, wrapped at the viewport's width less the document margin
  // on either side, with the font's leading included.
  const qreal margin = memo.document()->documentMargin();
  const int frame = 2 * memo.frameWidth();
  const qreal line_width = memo.width() - frame - 2 * margin;
  const QTextOption option = memo.document()->defaultTextOption();
  qreal height = 0;
  for (const QString& line : memo.toPlainText().split(u'\n')) {
    QTextLayout layout(line, memo.font());
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine text_line = layout.createLine(); text_line.isValid();
         text_line = layout.createLine()) {
      text_line.setLeadingIncluded(true);
      text_line.setLineWidth(line_width);
      height += text_line.height();
      if (text_line.leading() < 0) height += std::ceil(text_line.leading());
    }
    layout.endLayout();
  }
  // One pixel more: the box scrolls when the last line's bottom margin touches
  // its lower edge.
  return static_cast<int>(std::ceil(height + 2 * margin)) + 1 + frame;
}

void MoveRight(std::initializer_list<QWidget*> widgets, int distance) {
  if (distance == 0) return;
  for (QWidget* widget : widgets) widget->move(widget->x() + distance, widget->y());
}

void GrowFixedSize(QWidget& widget, int wider, int taller) {
  if (wider == 0 && taller == 0) return;
  widget.setFixedSize(widget.width() + wider, widget.height() + taller);
}

void GrowDown(QWidget& box, int height) {
  if (height > box.height()) ResizeDown(box, height);
}

void ResizeDown(QWidget& box, int height) {
  const int growth = height - box.height();
  if (growth == 0) return;
  const int old_bottom = box.y() + box.height();
  QWidget& parent = *box.parentWidget();
  for (QWidget* sibling : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (sibling != &box && !sibling->isWindow() && sibling->y() >= old_bottom) {
      sibling->move(sibling->x(), sibling->y() + growth);
    }
  }
  box.resize(box.width(), height);
  GrowFixedSize(parent, 0, growth);
}

int WidenButtonRow(std::initializer_list<QWidget*> row) {
  int moved = 0;
  for (QWidget* control : row) {
    MoveRight({control}, moved);
    if (auto* button = qobject_cast<QPushButton*>(control)) {
      const int growth = ButtonWidthForText(*button) - button->width();
      if (growth > 0) {
        button->resize(button->width() + growth, button->height());
        moved += growth;
      }
    }
  }
  return moved;
}

}  // namespace braidwell::ui
