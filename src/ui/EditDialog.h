// The edit dialog of one input: for its streams, what the console options
// change (language, name, default, per stream too, shift, frame rate, sync
// points, alignment to the first input, forced subtitles, fitting to the first
// input's frame), with what the edits do to
// its times shown as the fields change.
#pragma once

#include <QDialog>
#include <optional>
#include <vector>

#include "commands/CommandWindow.h"
#include "commands/InputEditFields.h"
#include "edits/InputEdits.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;

namespace braidwell::ui {

class EditDialog : public QDialog {
  Q_OBJECT

 public:
  // Opened on `request`'s input and its edits so far.
  EditDialog(const commands::CommandWindow::EditRequest& request, QWidget* parent);

  // Tall enough for every field unscrolled; shown, it is shrunk to the work area.
  [[nodiscard]] QSize sizeHint() const override;

  // The edits once OK closed the dialog with fields that read; nothing before.
  [[nodiscard]] const std::optional<edits::InputEdits>& Chosen() const noexcept { return chosen_; }

 public slots:
  // OK: the fields read into edits close the dialog; a field that does not
  // read keeps it open, its message in the preview's place.
  void accept() override;

 protected:
  // With a sync point's old time from the preview, the cursor after it.
  void showEvent(QShowEvent* event) override;

 private:
  [[nodiscard]] commands::EditFields Fields() const;
  void ShowPreview();
  // The time fields are off while the alignment is chosen: it finds the times itself.
  void ShowAlignChoice();

  commands::CommandWindow::EditRequest request_;
  std::optional<edits::InputEdits> chosen_;
  QScrollArea* fields_ = nullptr;
  QComboBox* language_ = nullptr;
  QLineEdit* name_ = nullptr;
  QCheckBox* default_ = nullptr;
  // Where the input has several streams: each stream's language and name, and
  // which of them is the merged default (none, then stream 0 ...).
  std::vector<QComboBox*> stream_languages_;
  std::vector<QLineEdit*> stream_names_;
  QComboBox* default_stream_ = nullptr;
  QCheckBox* align_ = nullptr;
  QLineEdit* shift_ = nullptr;
  QComboBox* preset_ = nullptr;
  QLineEdit* fps_from_ = nullptr;
  QLineEdit* fps_to_ = nullptr;
  QLineEdit* sync_first_ = nullptr;
  QLineEdit* sync_second_ = nullptr;
  QComboBox* forced_ = nullptr;
  QCheckBox* fit_frame_ = nullptr;
  QLabel* preview_ = nullptr;
  QLineEdit* new_time_field_ = nullptr;  // the sync field the preview filled, if any
};

}  // namespace braidwell::ui
