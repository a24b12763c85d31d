// The list box of input paths.
#include "ui/InputListBox.h"

#include <QByteArray>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPen>
#include <QStyledItemDelegate>
#include <memory>

namespace braidwell::ui {
namespace {

// Draws each path in the width of the list, and the focus on the current item
// plainly.
class PathDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // No wider than the list: an item as wide as its text would be drawn
    // whole and cut off at the list's edge instead of elided.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setWidth(1);
    return size;
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // The style's own focus frame is faint, and some styles draw it only after
    // a key moved the focus; a dotted frame in the text's colour, as list
    // boxes draw it, shows on any colour scheme, the item selected or not.
    QStyleOptionViewItem without_focus(option);
    without_focus.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, without_focus, index);
    if (!(option.state & QStyle::State_HasFocus)) return;
    painter->save();
    const auto role =
        option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text;
    painter->setPen(QPen(option.palette.color(role), 1, Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    painter->restore();
  }
};

}  // namespace

InputListBox::InputListBox(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSortingEnabled(false);
  setTextElideMode(Qt::ElideMiddle);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setItemDelegate(new PathDelegate(this));
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);
}

void InputListBox::AppendPath(const std::string& path) {
  const QString shown = QFile::decodeName(QByteArray::fromStdString(path));
  auto item = std::make_unique<QListWidgetItem>(shown);
  item->setToolTip(shown);
  item->setData(kPathRole, shown);
  addItem(item.release());  // the list owns its items
  // The focus may have come while the list was empty: it shows on the first item.
  if (hasFocus() && !currentIndex().isValid()) {
    selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::NoUpdate);
  }
}

void InputListBox::ShowRows(std::span<const commands::InputRow> rows) {
  for (int i = 0; i < count() && i < static_cast<int>(rows.size()); ++i) {
    const commands::InputRow& row = rows[static_cast<std::size_t>(i)];
    QListWidgetItem* shown = item(i);
    shown->setText(QString::fromStdString(row.text));
    shown->setToolTip(QString::fromStdString(row.tooltip));
    QFont font = this->font();
    font.setBold(row.leads);
    shown->setFont(font);
  }
}

QStringList InputListBox::mimeTypes() const { return {QString::fromLatin1(kRowFormat)}; }

QMimeData* InputListBox::mimeData(const QList<QListWidgetItem*>& items) const {
  if (items.isEmpty()) return nullptr;
  auto data = std::make_unique<QMimeData>();
  data->setData(QString::fromLatin1(kRowFormat), QByteArray::number(row(items.front())));
  return data.release();  // the drag owns it
}

void InputListBox::dragEnterEvent(QDragEnterEvent* event) {
  if (!event->mimeData()->hasFormat(QString::fromLatin1(kRowFormat))) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
}

void InputListBox::dragMoveEvent(QDragMoveEvent* event) {
  if (!event->mimeData()->hasFormat(QString::fromLatin1(kRowFormat))) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
}

void InputListBox::dropEvent(QDropEvent* event) {
  bool parsed = false;
  const int from = event->mimeData()->data(QString::fromLatin1(kRowFormat)).toInt(&parsed);
  if (!parsed) {
    event->ignore();
    return;
  }
  // Dropped on a row: that row's place; below the last row: the end.
  const QModelIndex on = indexAt(event->position().toPoint());
  const int to = on.isValid() ? on.row() : count() - 1;
  // The list is drawn anew from the engine's order; Qt must remove nothing.
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
  if (from >= 0 && from < count() && to != from) emit RowDragged(from, to);
}

void InputListBox::keyPressEvent(QKeyEvent* event) {
  const bool arrow = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
  if (arrow && event->modifiers() == Qt::AltModifier) {
    event->accept();
    emit MoveKeyPressed(event->key() == Qt::Key_Up ? -1 : 1);
    return;
  }
  QListWidget::keyPressEvent(event);
}

void InputListBox::focusInEvent(QFocusEvent* event) {
  if (!currentIndex().isValid() && count() > 0) {
    selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::NoUpdate);
  }
  QListWidget::focusInEvent(event);
}

}  // namespace braidwell::ui
