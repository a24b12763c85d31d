// The list box of input paths.
#include "ui/InputListBox.h"

#include <QByteArray>
#include <QFile>
#include <QScrollBar>
#include <algorithm>
#include <memory>

namespace braidwell::ui {
namespace {

constexpr int kRawPathRole = Qt::UserRole + 1;

}  // namespace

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
  const QByteArray raw = QByteArray::fromStdString(path);
  auto item = std::make_unique<QListWidgetItem>(QFile::decodeName(raw));
  item->setData(kRawPathRole, raw);
  addItem(item.release());  // the list owns its items
}

std::string InputListBox::PathAt(int row) const {
  const QListWidgetItem* entry = item(row);
  return entry == nullptr ? std::string() : entry->data(kRawPathRole).toByteArray().toStdString();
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
