// The list box of inputs: each row shows what its input is (InputRow), elided
// in the middle where it is wider than the list, with the whole path and the
// reasons of its marks as its tooltip; shows where the focus is. Rows can be
// dragged to another place within the list.
#pragma once

#include <QListWidget>
#include <span>
#include <string>

#include "commands/InputFacts.h"

namespace braidwell::ui {

class InputListBox : public QListWidget {
  Q_OBJECT

 public:
  // The format of a row being dragged: its position, as decimal text.
  static constexpr char kRowFormat[] = "application/x-braidwell-input-row";
  // Where each item keeps its path (Qt::UserRole), decoded as a file name.
  static constexpr int kPathRole = Qt::UserRole;

  explicit InputListBox(QWidget* parent);

  // Appends a path as the last item, shown decoded until its row is known.
  void AppendPath(const std::string& path);
  // What the items show, one row per item from the first.
  void ShowRows(std::span<const commands::InputRow> rows);

 signals:
  // A row was dropped at `to`, the position it is to take.
  void RowDragged(int from, int to);
  // Alt+Up (-1) or Alt+Down (+1) reached the list: the window's shortcuts
  // take them first while it is active.
  void MoveKeyPressed(int step);

 protected:
  QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
  QStringList mimeTypes() const override;
  // A drag of a row is taken here; any other, such as files, goes to the window.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // With the focus comes a current item, the first when there was none, so
  // that the focus shows on it; it is not selected by that.
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace braidwell::ui
