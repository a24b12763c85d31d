/*
 * Reads a pair on a worker thread, then shows its subtitles one at a time. The constructor builds
 * the widgets, with the buttons off, and starts the reader, which posts its result to the window's
 * thread; there PairRead stores it and selects the first stream. Choosing a stream, the buttons
 * and the page keys change place_, and ShowSubtitle redraws picture, caption and button states
 * from it. pair_ and place_ are used on the window's thread only, so they need no lock. Handlers
 * run through Guarded, which turns an exception into a text in the picture's place.
 */
#include "ui/PreviewWindow.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>
#include <exception>

#include "core/ReportText.h"
#include "mux/BatchReport.h"
#include "ui/ScreenPlace.h"

namespace braidwell::ui {
namespace {

// The result owns its pixels, so it may outlive `image`, whose buffer must hold width * height * 4
// bytes.
QImage ToQImage(const picture::RgbaImage& image) {
  QImage copy(image.width, image.height, QImage::Format_RGBA8888);
  for (int y = 0; y < image.height; ++y) {
    // Source rows are packed without padding: at width 100, row 2 starts at byte 800. scanLine
    // finds the matching row whatever line length QImage uses.
    std::copy_n(
        &image.rgba[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) * 4],
        image.width * 4, copy.scanLine(y));
  }
  return copy;
}

// The report of a failure to read or draw the pair at `idx_path`, naming the
// file it concerns.
QString FailureOfPair(const std::exception& failure, const std::string& idx_path) {
  // A failure that names no file of its own is reported against the .idx.
  const std::string path = FailedPath(failure);
  return QString::fromStdString(FailureText({}, path.empty() ? idx_path : path, failure.what()));
}

}  // namespace

PreviewWindow::PreviewWindow(std::string idx_path, QWidget* parent)
    : QDialog(parent),
      idx_path_(std::move(idx_path)),
      report_failure_([this](const std::exception& failure) { ShowFailure(failure); }) {
  setWindowTitle(tr("Preview - %1").arg(QString::fromStdString(idx_path_)));
  // Closing deletes the window, so it must be created with new, and no pointer to it may be used
  // after that.
  setAttribute(Qt::WA_DeleteOnClose);
  streams_ = new QListWidget(this);
  streams_->setObjectName("ListBoxPreviewStreams");
  streams_->setMaximumHeight(fontMetrics().height() * 6);
  picture_ = new QLabel(tr("Reading the pair..."), this);
  picture_->setObjectName("LabelPreviewPicture");
  picture_->setAlignment(Qt::AlignCenter);
  auto* scroll = new QScrollArea(this);
  scroll->setWidget(picture_);
  // The label fills the viewport, which keeps a small picture centred; a larger one scrolls.
  scroll->setWidgetResizable(true);
  caption_ = new QLabel(this);
  caption_->setObjectName("LabelPreviewCaption");
  previous_ = new QPushButton(tr("Previous"), this);
  previous_->setObjectName("ButtonPreviewPrevious");
  next_ = new QPushButton(tr("Next"), this);
  next_->setObjectName("ButtonPreviewNext");
  sync_point_ = new QPushButton(tr("Use this subtitle as a &sync point"), this);
  sync_point_->setObjectName("ButtonPreviewSyncPoint");
  previous_->setEnabled(false);
  next_->setEnabled(false);
  sync_point_->setEnabled(false);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(previous_);
  buttons->addWidget(caption_, 1, Qt::AlignCenter);
  buttons->addWidget(next_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(streams_);
  layout->addWidget(scroll, 1);
  layout->addLayout(buttons);
  layout->addWidget(sync_point_, 0, Qt::AlignRight);
  resize(760, 380);

  connect(previous_, &QPushButton::clicked, this, &PreviewWindow::ShowPrevious);
  connect(next_, &QPushButton::clicked, this, &PreviewWindow::ShowNext);
  connect(sync_point_, &QPushButton::clicked, this, [this] {
    Guarded([&] {
      const std::optional<std::int64_t> shown = ShownTime();
      if (shown && use_sync_point_) use_sync_point_(idx_path_, *shown);
    });
  });
  connect(streams_, &QListWidget::currentRowChanged, this, &PreviewWindow::StreamChosen);
  for (const auto& [key, slot] : {std::pair{Qt::Key_PageUp, &PreviewWindow::ShowPrevious},
                                  std::pair{Qt::Key_PageDown, &PreviewWindow::ShowNext}}) {
    connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this, slot);
  }

  // A large pair takes a while to read: the window stays alive meanwhile.
  reader_ = std::jthread([this, path = idx_path_] {
    // This runs on the reader thread: it works on its own copy of the path and on locals, and uses
    // `this` only to post the result.
    std::shared_ptr<picture::PairPreview> pair;
    QString failure;
    commands::RunHandler(
        [&](const std::exception& error) { failure = FailureOfPair(error, path); },
        [&] { pair = std::make_shared<picture::PairPreview>(picture::ReadPairPreview(path)); });
    // Widgets may be touched only on the window's thread, so the result is queued there, with
    // copies of the pointer and the text.
    QMetaObject::invokeMethod(
        this, [this, pair, failure] { Guarded([&] { PairRead(pair, failure); }); },
        Qt::QueuedConnection);
  });
}

// reader_ is declared last and so destroyed first, which joins the thread: closing during a read
// waits for the read to end. Qt drops a result still queued for the destroyed window.
PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::OnSyncPoint(SyncPointUse use) {
  use_sync_point_ = std::move(use);
  // This may come before or after the pair is read, since ShowSubtitle repeats the test for each
  // subtitle.
  sync_point_->setEnabled(use_sync_point_ && ShownTime());
}

// The bounds are checked because a stream may have no subtitles, in which case subtitle 0 does not
// exist.
std::optional<std::int64_t> PreviewWindow::ShownTime() const {
  if (!pair_ || place_.stream >= pair_->streams.size()) return std::nullopt;
  const auto& subtitles = pair_->streams[place_.stream].subtitles;
  if (place_.subtitle >= subtitles.size()) return std::nullopt;
  return subtitles[place_.subtitle].time_ms;
}

void PreviewWindow::showEvent(QShowEvent* event) {
  Guarded([&] {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    // Shrinking comes before placing, so that the window is centred at its final size.
    ShrinkToWorkArea(*this);
    PlaceOverOwner(*this, parentWidget());
  });
}

// A null `pair` means the read failed, and `failure` then holds the text to show. loaded_ is set
// in either case.
void PreviewWindow::PairRead(std::shared_ptr<picture::PairPreview> pair, QString failure) {
  loaded_ = true;
  if (!pair) {
    picture_->setText(failure);
    return;
  }
  pair_ = std::move(pair);
  for (std::size_t s = 0; s < pair_->streams.size(); ++s) {
    streams_->addItem(QString::fromStdString(picture::StreamSummary(*pair_, s)));
  }
  if (pair_->streams.empty()) {
    picture_->setText(tr("The pair has no stream."));
    return;
  }
  // This emits currentRowChanged, and StreamChosen then draws the first subtitle. pair_ must be
  // set by now, or StreamChosen would return without drawing.
  streams_->setCurrentRow(0);
}

void PreviewWindow::StreamChosen(int row) {
  Guarded([&] {
    // The row is -1 when the list has no current item.
    if (!pair_ || row < 0) return;
    place_ = {static_cast<std::size_t>(row), 0};
    ShowSubtitle();
  });
}

// Page Up gets here even while the button is disabled, so the pair and the step are checked again.
void PreviewWindow::ShowPrevious() {
  Guarded([&] {
    if (pair_ && place_.StepBack()) ShowSubtitle();
  });
}

void PreviewWindow::ShowNext() {
  Guarded([&] {
    // pair_ is tested first because StepOn is handed the pair itself.
    if (pair_ && place_.StepOn(*pair_)) ShowSubtitle();
  });
}

// The caption stays, so it still names the subtitle whose picture failed.
void PreviewWindow::ShowFailure(const std::exception& failure) {
  picture_->setPixmap({});
  picture_->setText(FailureOfPair(failure, idx_path_));
}

// Needs pair_ set and place_.stream in range; neither is checked here. The buttons are updated
// before anything is drawn, so the user can still step past a subtitle whose picture throws.
void PreviewWindow::ShowSubtitle() {
  const auto& subtitles = pair_->streams[place_.stream].subtitles;
  previous_->setEnabled(place_.HasPrevious());
  next_->setEnabled(place_.HasNext(*pair_));
  sync_point_->setEnabled(use_sync_point_ && ShownTime());
  if (subtitles.empty()) {
    picture_->setPixmap({});
    picture_->setText(tr("The stream has no subtitle."));
    caption_->clear();
    return;
  }
  // The caption first: it names the subtitle even when its picture fails.
  caption_->setText(
      QString::fromStdString(picture::SubtitleCaption(*pair_, place_.stream, place_.subtitle)));
  picture_->setPixmap(QPixmap::fromImage(
      ToQImage(picture::PreviewPicture(*pair_, place_.stream, place_.subtitle))));
}

QString PreviewWindow::Caption() const { return caption_->text(); }

// The image is null while the label shows a text instead of a picture.
QImage PreviewWindow::Picture() const { return picture_->pixmap().toImage(); }

QStringList PreviewWindow::StreamLines() const {
  QStringList lines;
  for (int row = 0; row < streams_->count(); ++row) lines << streams_->item(row)->text();
  return lines;
}

}  // namespace braidwell::ui
