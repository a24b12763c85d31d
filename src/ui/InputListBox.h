// The list box of input paths: shows each path decoded as a file name, and
// scrolls sideways over a width that the program sets, not over the width of
// its items.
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

  // Appends a path as the last item, shown decoded as a file name.
  void AppendPath(const std::string& path);

 protected:
  void updateGeometries() override;

 private:
  int horizontal_extent_ = 10;
};

}  // namespace braidwell::ui
