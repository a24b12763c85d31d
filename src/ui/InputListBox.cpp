// The list box of input paths.
#include "ui/InputListBox.h"

#include <QByteArray>
#include <QFile>
#include <QScrollBar>
#include <algorithm>
#include <memory>

namespace braidwell::ui {
InputListBox::InputListBox(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSortingEnabled(false);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setTextElideMode(Qt::ElideNone);
}

void InputListBox::SetHorizontalExtent(int width) {
  horizontal_extent_ = std::max(0, width);
  updateGeometries();
}

void InputListBox::AppendPath(const std::string& path) {
  auto item = std::make_unique<QListWidgetItem>(QFile::decodeName(QByteArray::fromStdString(path)));
  addItem(item.release());  // the list owns its items
}

void InputListBox::updateGeometries() {
  QListWidget::updateGeometries();
  // The scroll range follows the extent alone, as items wider than it are meant
  // to be cut off until a longer path widens it.
  const int visible = viewport()->width();
  horizontalScrollBar()->setPageStep(visible);
  horizontalScrollBar()->setRange(0, std::max(0, horizontal_extent_ - visible));
}

}  // namespace braidwell::ui
