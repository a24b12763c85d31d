// The edit dialog of one input.
#include "ui/EditDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

#include "commands/InputEditFields.h"
#include "io/Paths.h"

namespace braidwell::ui {
namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

QLineEdit* MakeEdit(QWidget* parent, const char* name, const std::string& text,
                    const char* example) {
  auto* edit = new QLineEdit(Text(text), parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setPlaceholderText(QString::fromLatin1(example));
  return edit;
}

// Languages offered by name; any other name or code can be typed.
constexpr const char* kLanguages[] = {"English", "French", "German",     "Italian", "Spanish",
                                      "Greek",   "Dutch",  "Portuguese", "Swedish", "Danish",
                                      "Finnish", "Polish", "Russian",    "Turkish", "Japanese",
                                      "Chinese", "Korean", "Arabic",     "Hebrew",  "Hungarian"};

}  // namespace

EditDialog::EditDialog(const commands::CommandWindow::EditRequest& request, QWidget* parent)
    : QDialog(parent), request_(request) {
  setObjectName(QStringLiteral("EditDialog"));
  const std::string file = request_.idx_path.substr(FolderPart(request_.idx_path).size());
  setWindowTitle(tr("Edit %1").arg(Text(file)));
  const commands::EditFields fields = commands::FieldsOfEdits(request_.current);

  language_ = new QComboBox(this);
  language_->setObjectName(QStringLiteral("ComboEditLanguage"));
  language_->setEditable(true);
  language_->addItem(QString());
  for (const char* name : kLanguages) language_->addItem(QString::fromLatin1(name));
  language_->setCurrentText(Text(fields.language));
  name_ = MakeEdit(this, "EditStreamName", fields.name, "English (SDH)");
  default_ = new QCheckBox(tr("Its first stream is the merged pair's &default"), this);
  default_->setObjectName(QStringLiteral("CheckEditDefault"));
  default_->setChecked(fields.make_default);
  shift_ = MakeEdit(this, "EditShift", fields.shift, "-0.8s, +1:02.5");
  preset_ = new QComboBox(this);
  preset_->setObjectName(QStringLiteral("ComboEditPreset"));
  preset_->addItem(tr("As typed"));
  for (const auto& preset : commands::kFrameRatePresets) {
    preset_->addItem(QString::fromUtf8(preset.name));
  }
  fps_from_ = MakeEdit(this, "EditFpsFrom", fields.fps_from, "25");
  fps_to_ = MakeEdit(this, "EditFpsTo", fields.fps_to, "23.976");
  sync_first_ = MakeEdit(this, "EditSyncFirst", fields.sync_first, "00:01:00.000=00:01:00.800");
  sync_second_ = MakeEdit(this, "EditSyncSecond", fields.sync_second, "01:30:00.000=01:30:02.000");
  forced_ = new QComboBox(this);
  forced_->setObjectName(QStringLiteral("ComboEditForced"));
  forced_->addItems({tr("Every subtitle"), tr("Forced subtitles only"), tr("Without forced")});
  forced_->setCurrentIndex(static_cast<int>(fields.forced));
  const QString first_frame = request_.first_frame ? QStringLiteral("%1x%2")
                                                         .arg(request_.first_frame->width)
                                                         .arg(request_.first_frame->height)
                                                   : tr("unknown");
  fit_frame_ = new QCheckBox(tr("&Fit to the first input's frame (%1)").arg(first_frame), this);
  fit_frame_->setObjectName(QStringLiteral("CheckEditFitFrame"));
  fit_frame_->setChecked(fields.fit_frame);
  fit_frame_->setEnabled(request_.first_frame.has_value());
  preview_ = new QLabel(this);
  preview_->setObjectName(QStringLiteral("LabelEditPreview"));
  preview_->setWordWrap(true);

  auto* rates = new QHBoxLayout;
  rates->addWidget(fps_from_);
  rates->addWidget(new QLabel(tr("to"), this));
  rates->addWidget(fps_to_);
  auto* form = new QFormLayout;
  form->addRow(tr("&Language:"), language_);
  form->addRow(tr("Stream &name:"), name_);
  form->addRow(QString(), default_);
  form->addRow(tr("&Shift:"), shift_);
  form->addRow(tr("Frame &rate:"), preset_);
  form->addRow(tr("From:"), rates);
  form->addRow(tr("Sync point &1:"), sync_first_);
  form->addRow(tr("Sync point &2:"), sync_second_);
  form->addRow(tr("F&orced:"), forced_);
  form->addRow(QString(), fit_frame_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(preview_);
  layout->addWidget(buttons);

  connect(buttons, &QDialogButtonBox::accepted, this, &EditDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &EditDialog::reject);
  connect(preset_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index < 1) return;
    const auto& preset = commands::kFrameRatePresets[static_cast<std::size_t>(index - 1)];
    fps_from_->setText(QString::fromLatin1(preset.from));
    fps_to_->setText(QString::fromLatin1(preset.to));
  });
  for (QLineEdit* edit : {name_, shift_, fps_from_, fps_to_, sync_first_, sync_second_}) {
    connect(edit, &QLineEdit::textChanged, this, &EditDialog::ShowPreview);
  }
  connect(language_, &QComboBox::currentTextChanged, this, &EditDialog::ShowPreview);
  connect(forced_, &QComboBox::currentIndexChanged, this, &EditDialog::ShowPreview);
  connect(default_, &QCheckBox::toggled, this, &EditDialog::ShowPreview);
  connect(fit_frame_, &QCheckBox::toggled, this, &EditDialog::ShowPreview);
  ShowPreview();
}

commands::EditFields EditDialog::Fields() const {
  commands::EditFields fields;
  fields.language = language_->currentText().trimmed().toStdString();
  fields.name = name_->text().toStdString();
  fields.make_default = default_->isChecked();
  fields.shift = shift_->text().trimmed().toStdString();
  fields.fps_from = fps_from_->text().trimmed().toStdString();
  fields.fps_to = fps_to_->text().trimmed().toStdString();
  fields.sync_first = sync_first_->text().trimmed().toStdString();
  fields.sync_second = sync_second_->text().trimmed().toStdString();
  fields.forced = static_cast<edits::ForcedSubtitles>(forced_->currentIndex());
  fields.fit_frame = fit_frame_->isChecked();
  return fields;
}

void EditDialog::ShowPreview() {
  // A half-typed field is no failure: its message shows until it reads.
  try {
    const edits::InputEdits edits = commands::EditsOfFields(Fields(), request_.first_frame);
    preview_->setText(Text(commands::EditsPreview(request_.facts, edits)).replace(u'\r', u'\n'));
  } catch (const std::exception& refusal) {
    preview_->setText(QString::fromStdString(refusal.what()));
  }
}

void EditDialog::accept() {
  try {
    chosen_ = commands::EditsOfFields(Fields(), request_.first_frame);
  } catch (const std::exception& refusal) {
    preview_->setText(QString::fromStdString(refusal.what()));
    return;
  }
  QDialog::accept();
}

}  // namespace braidwell::ui
