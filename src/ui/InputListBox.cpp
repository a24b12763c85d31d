// The list box of input paths.
#include "ui/InputListBox.h"

#include <QByteArray>
#include <QFile>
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
}

void InputListBox::AppendPath(const std::string& path) {
  const QString shown = QFile::decodeName(QByteArray::fromStdString(path));
  auto item = std::make_unique<QListWidgetItem>(shown);
  item->setToolTip(shown);
  addItem(item.release());  // the list owns its items
  // The focus may have come while the list was empty: it shows on the first item.
  if (hasFocus() && !currentIndex().isValid()) {
    selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::NoUpdate);
  }
}

void InputListBox::focusInEvent(QFocusEvent* event) {
  if (!currentIndex().isValid() && count() > 0) {
    selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::NoUpdate);
  }
  QListWidget::focusInEvent(event);
}

}  // namespace braidwell::ui
