// The list box of input paths: keeps each path's raw bytes beside the text it
// shows, and scrolls sideways over a width that the program sets, not over the
// width of its items.
#pragma once

#include <QListWidget>
#include <string>

namespace braidwell::ui {

class InputListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit InputListBox(QWidget* parent);

  // The width in pixels the list can be scrolled over sideways; a horizontal
  // scroll bar shows when it is wider than the visible area.
  [[nodiscard]] int HorizontalExtent() const noexcept { return horizontal_extent_; }
  void SetHorizontalExtent(int width);

  // Appends a path as the last item; the path is shown decoded as a file name
  // and kept byte for byte.
  void AppendPath(const std::string& path);
  // The path of the item at `row` exactly as it was appended; empty when there
  // is no such item.
  [[nodiscard]] std::string PathAt(int row) const;

 protected:
  void updateGeometries() override;

 private:
  int horizontal_extent_ = 10;
};

}  // namespace braidwell::ui
