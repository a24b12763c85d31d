// The list box of input paths: shows each path decoded as a file name, elided
// in the middle where it is wider than the list so that the file name stays in
// sight, with the whole path as its tooltip; shows where the focus is.
#pragma once

#include <QListWidget>
#include <string>

namespace braidwell::ui {

class InputListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit InputListBox(QWidget* parent);

  // Appends a path as the last item, shown decoded as a file name.
  void AppendPath(const std::string& path);

 protected:
  // With the focus comes a current item, the first when there was none, so
  // that the focus shows on it; it is not selected by that.
  void focusInEvent(QFocusEvent* event) override;
};

}  // namespace braidwell::ui
