// The edit dialog of one input.
#include "ui/EditDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <utility>

#include "commands/InputEditFields.h"
#include "io/Paths.h"
#include "ui/ScreenPlace.h"

namespace braidwell::ui {
namespace {

// Builds a dialog that turns one input's stored edits into editable fields and back into edits.
// The constructor fills the widgets from the request and only then connects their signals, so a
// handler finds each widget it reads already made. Each change leads to ShowPreview, which
// collects the widgets through Fields, converts them with EditsOfFields and shows either the
// effect or the refusal's message. OK runs the same conversion again in accept and stores the
// result in chosen_ before the dialog closes, while Cancel leaves chosen_ empty.
QString Text(const std::string& text) { return QString::fromStdString(text); }

// The example is placeholder text, seen only while the field is empty and never returned by
// text(), so it cannot end up in the edits. Name and example are read as Latin-1.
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
  // Drops as many leading characters as the folder part has, which leaves the bare file name for
  // the title.
  const std::string file = request_.idx_path.substr(FolderPart(request_.idx_path).size());
  setWindowTitle(tr("Edit %1").arg(Text(file)));
  const commands::EditFields edited = commands::FieldsOfEdits(request_.current);
  // Both versions are kept: the widgets show the fields with the old time filled in, while the
  // unfilled ones later tell which sync field received it.
  const commands::EditFields fields =
      request_.sync_old_ms ? commands::WithSyncPoint(edited, *request_.sync_old_ms) : edited;

  const auto language_box = [this](const QString& object, const std::string& text) {
    auto* box = new QComboBox(this);
    box->setObjectName(object);
    box->setEditable(true);
    // The empty first item lets the user go back to no language. Since the box is editable,
    // setCurrentText also shows a stored language that is not in the list.
    box->addItem(QString());
    for (const char* name : kLanguages) box->addItem(QString::fromLatin1(name));
    box->setCurrentText(Text(text));
    return box;
  };
  language_ = language_box(QStringLiteral("ComboEditLanguage"), fields.language);
  name_ = MakeEdit(this, "EditStreamName", fields.name, "English (SDH)");
  default_ = new QCheckBox(tr("Its first stream is the merged pair's &default"), this);
  default_->setObjectName(QStringLiteral("CheckEditDefault"));
  default_->setChecked(fields.make_default);
  shift_ = MakeEdit(this, "EditShift", fields.shift, "-0.8s, +1:02.5");
  preset_ = new QComboBox(this);
  preset_->setObjectName(QStringLiteral("ComboEditPreset"));
  preset_->addItem(tr("As typed"));
  // Item 0 is "As typed", so preset i sits at item i + 1; the handler of the box subtracts that
  // one again.
  for (const auto& preset : commands::kFrameRatePresets) {
    preset_->addItem(QString::fromUtf8(preset.name));
  }
  fps_from_ = MakeEdit(this, "EditFpsFrom", fields.fps_from, "25");
  fps_to_ = MakeEdit(this, "EditFpsTo", fields.fps_to, "23.976");
  sync_first_ = MakeEdit(this, "EditSyncFirst", fields.sync_first, "00:01:00.000=00:01:00.800");
  sync_second_ = MakeEdit(this, "EditSyncSecond", fields.sync_second, "01:30:00.000=01:30:02.000");
  forced_ = new QComboBox(this);
  forced_->setObjectName(QStringLiteral("ComboEditForced"));
  // The order of these items must follow the values of edits::ForcedSubtitles, because the index
  // is cast from the enum here and back to it in Fields. A new or moved item needs the same change
  // in the enum.
  forced_->addItems({tr("Every subtitle"), tr("Forced subtitles only"), tr("Without forced")});
  forced_->setCurrentIndex(static_cast<int>(fields.forced));
  const QString first_frame = request_.first_frame ? QStringLiteral("%1x%2")
                                                         .arg(request_.first_frame->width)
                                                         .arg(request_.first_frame->height)
                                                   : tr("unknown");
  fit_frame_ = new QCheckBox(tr("&Fit to the first input's frame (%1)").arg(first_frame), this);
  fit_frame_->setObjectName(QStringLiteral("CheckEditFitFrame"));
  fit_frame_->setChecked(fields.fit_frame);
  // Without a known first frame the box cannot be toggled, but it still shows the stored choice,
  // and Fields still reads it.
  fit_frame_->setEnabled(request_.first_frame.has_value());
  align_ = new QCheckBox(tr("&Align to the first input (finds shift, speed and cuts)"), this);
  align_->setObjectName(QStringLiteral("CheckEditAlign"));
  // An input that leads starts with the alignment off whatever its stored edits say, and the
  // disabled box keeps it off.
  align_->setChecked(fields.align && !request.leads);
  align_->setEnabled(!request.leads);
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
  const std::size_t stream_count = request_.facts.streams.size();
  if (stream_count > 1) {
    // One input's streams may differ: each gets its own, after the choice for them all.
    default_->hide();
    default_stream_ = new QComboBox(this);
    default_stream_->setObjectName(QStringLiteral("ComboEditDefault"));
    default_stream_->addItem(tr("None of its streams"));
    for (std::size_t i = 0; i < stream_count; ++i) {
      const commands::StreamFacts& stream = request_.facts.streams[i];
      const QString caption = tr("Stream %1 (%2)").arg(i).arg(Text(stream.language));
      default_stream_->addItem(caption);
      // The stored edits may hold fewer entries than the input has streams; those beyond the end
      // start with default fields.
      const commands::StreamFields own =
          i < fields.streams.size() ? fields.streams[i] : commands::StreamFields{};
      stream_languages_.push_back(
          language_box(QStringLiteral("ComboEditLanguage%1").arg(i), own.language));
      stream_names_.push_back(MakeEdit(this, "EditStreamName", own.name, "Commentary"));
      // MakeEdit gave every row the same object name, so the stream's number is added to keep the
      // names distinct.
      stream_names_.back()->setObjectName(QStringLiteral("EditStreamName%1").arg(i));
      auto* row = new QHBoxLayout;
      row->addWidget(stream_languages_.back(), 1);
      row->addWidget(stream_names_.back(), 1);
      form->addRow(caption + QStringLiteral(":"), row);
    }
    // Streams count from 0 but item 0 means none, hence the shift by one: stream 2 selects item 3,
    // and Fields turns item 3 back into stream 2.
    default_stream_->setCurrentIndex(fields.default_stream ? *fields.default_stream + 1 : 0);
    form->addRow(tr("Default s&tream:"), default_stream_);
  }
  form->addRow(tr("&Shift:"), shift_);
  form->addRow(tr("Frame &rate:"), preset_);
  form->addRow(tr("From:"), rates);
  form->addRow(tr("Sync point &1:"), sync_first_);
  form->addRow(tr("Sync point &2:"), sync_second_);
  form->addRow(tr("F&orced:"), forced_);
  form->addRow(QString(), align_);
  form->addRow(QString(), fit_frame_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // The fields scroll on a short screen; the preview and the buttons stay in sight.
  fields_ = new QScrollArea(this);
  fields_->setObjectName(QStringLiteral("ScrollEditFields"));
  fields_->setFrameShape(QFrame::NoFrame);
  // Lets the inner widget follow the width of the scroll area, so the fields widen with the dialog
  // instead of staying at their hinted size.
  fields_->setWidgetResizable(true);
  auto* inside = new QWidget(fields_);
  inside->setLayout(form);
  form->setContentsMargins(0, 0, 0, 0);
  fields_->setWidget(inside);
  // Tab scrolls only the cursor of a line into view; the whole field is wanted.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // The signal reports focus changes in the whole application, and null when no widget has the
    // focus; only widgets inside the scrolled area matter here.
    if (now == nullptr || !fields_->widget()->isAncestorOf(now)) return;
    const QPoint centre = now->mapTo(fields_->widget(), now->rect().center());
    // Half the field's size plus 2 pixels as margins around its centre brings the whole field into
    // view with a small border.
    fields_->ensureVisible(centre.x(), centre.y(), now->width() / 2 + 2, now->height() / 2 + 2);
  });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(fields_, 1);
  layout->addWidget(preview_);
  layout->addWidget(buttons);

  connect(buttons, &QDialogButtonBox::accepted, this, &EditDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &EditDialog::reject);
  connect(preset_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // "As typed" leaves both rates as they are. A preset only writes the two rate fields; their
    // textChanged signals refresh the preview, so this box needs no connection to ShowPreview.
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
  connect(align_, &QCheckBox::toggled, this, &EditDialog::ShowAlignChoice);
  for (QComboBox* box : stream_languages_) {
    connect(box, &QComboBox::currentTextChanged, this, &EditDialog::ShowPreview);
  }
  for (QLineEdit* edit : stream_names_) {
    connect(edit, &QLineEdit::textChanged, this, &EditDialog::ShowPreview);
  }
  if (default_stream_ != nullptr) {
    connect(default_stream_, &QComboBox::currentIndexChanged, this, &EditDialog::ShowPreview);
  }
  // The widgets were filled before any signal was connected, so this call sets the first enabled
  // states and the first preview.
  ShowAlignChoice();
  if (request_.sync_old_ms) {
    // The field that was empty before the old time was filled in is the one to complete: the first
    // if it was free, otherwise the second.
    new_time_field_ = edited.sync_first.empty() ? sync_first_ : sync_second_;
    new_time_field_->setFocus();
  }
}

QSize EditDialog::sizeHint() const {
  // As tall as its fields want, the scroll area's own hint being a guess.
  const QSize base = QDialog::sizeHint();
  // Guards against a size request that comes before the constructor has made the scroll area.
  if (fields_ == nullptr) return base;
  const QSize inside = fields_->widget()->sizeHint();
  // The height the fields lack in the scroll area's hint. With fields 620 high, a hint of 400 and
  // a base of 480, the dialog asks for 480 + 220 = 700; a negative difference counts as 0.
  const int extra = inside.height() - fields_->sizeHint().height();
  // Room for the scroll bar a short screen brings, so that no field is cut at the side.
  return {base.width() + fields_->verticalScrollBar()->sizeHint().width(),
          base.height() + std::max(0, extra)};
}

void EditDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, such as a restore after minimising, and
  // must not undo the user's size and place. Placing comes last because it depends on the final
  // size.
  if (!event->spontaneous()) {
    resize(sizeHint());
    ShrinkToWorkArea(*this);
    PlaceOverOwner(*this, parentWidget());
  }
  if (new_time_field_ == nullptr) return;
  // The old time is given: the new one is typed after it. The dialog's own
  // focus-in on show selects the whole text, so the cursor is set once it has.
  QTimer::singleShot(0, new_time_field_, [field = new_time_field_] {
    // Dropping the selection keeps the first typed character from replacing the old time, and
    // end(false) moves the cursor without selecting anew.
    field->deselect();
    field->end(false);
  });
}

// Reads the widgets as they stand, without checking them; EditsOfFields does that and throws on a
// field that does not read. Surrounding blanks are trimmed except in the stream names, which are
// passed on exactly as typed.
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
  fields.align = align_->isChecked();
  // The two vectors grow together, one entry per stream, so one index serves both. For an input
  // with a single stream they are empty and so is fields.streams.
  for (std::size_t i = 0; i < stream_languages_.size(); ++i) {
    fields.streams.push_back({stream_languages_[i]->currentText().trimmed().toStdString(),
                              stream_names_[i]->text().toStdString()});
  }
  if (default_stream_ != nullptr) {
    // With several streams the single check box is hidden but may still be checked from the stored
    // edits, so its value is overridden and the stream box alone decides.
    fields.make_default = false;
    if (default_stream_->currentIndex() > 0)
      fields.default_stream = default_stream_->currentIndex() - 1;
  }
  // Fields the alignment turned off ask for nothing, whatever they still show.
  return commands::FieldsInForce(std::move(fields));
}

// The time fields are disabled, not cleared, so their texts are back in use once the alignment is
// unchecked. It ends with ShowPreview, which is why the check box is connected to this slot alone.
void EditDialog::ShowAlignChoice() {
  const bool free = !align_->isChecked();
  for (QWidget* field : std::initializer_list<QWidget*>{shift_, preset_, fps_from_, fps_to_,
                                                        sync_first_, sync_second_}) {
    field->setEnabled(free);
  }
  ShowPreview();
}

void EditDialog::ShowPreview() {
  // A half-typed field is no failure: its message shows until it reads.
  try {
    const edits::InputEdits edits = commands::EditsOfFields(Fields(), request_.first_frame);
    // Carriage returns separate the lines of the preview text; the label breaks lines at line
    // feeds.
    preview_->setText(Text(commands::EditsPreview(request_.facts, edits)).replace(u'\r', u'\n'));
  } catch (const std::exception& refusal) {
    preview_->setText(QString::fromStdString(refusal.what()));
  }
}

void EditDialog::accept() {
  try {
    // Assigned only when the conversion succeeds: a refusal throws first, leaves chosen_ as it was
    // and returns before QDialog::accept can close the dialog.
    chosen_ = commands::EditsOfFields(Fields(), request_.first_frame);
  } catch (const std::exception& refusal) {
    preview_->setText(QString::fromStdString(refusal.what()));
    return;
  }
  QDialog::accept();
}

}  // namespace braidwell::ui
