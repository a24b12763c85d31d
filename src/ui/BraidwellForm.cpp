// The main window, drawn for the engine and the command flow.
#include "ui/BraidwellForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMetaObject>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "commands/DroppedInputs.h"
#include "ui/AboutWindow.h"
#include "ui/Application.h"
#include "ui/DescribedControls.h"
#include "ui/EditDialog.h"
#include "ui/InputListBox.h"
#include "ui/KeyPresses.h"
#include "ui/LayoutFit.h"
#include "ui/MessageDialog.h"
#include "ui/PreviewWindow.h"
#include "ui/ReadableColour.h"
#include "ui/ScreenPlace.h"

namespace braidwell::ui {
namespace {

// Window messages are handled at most this often (milliseconds): the engine asks
// once per line or block, far more often than a repaint is worth. Each repaint
// of the whole window costs milliseconds, so much more often would slow a long
// mux down; this interval plus the engine's longest stretch between two asks
// (about 13 ms) keeps every wait for the window under 50 ms.
constexpr qint64 kMessageInterval = 30;

const forms::Control& Described(std::string_view name) {
  return forms::FindControl(forms::MainForm(), name);
}

QLabel* MakeLabel(QWidget* parent, std::string_view name) {
  const forms::Control& control = Described(name);
  auto* label = new QLabel(FormText(control.text), parent);
  Describe(*label, control);
  return label;
}

QPushButton* MakeButton(QWidget* parent, std::string_view name) {
  const forms::Control& control = Described(name);
  auto* button = new QPushButton(FormText(control.text), parent);
  Describe(*button, control);
  PressOnEnter(*button);
  return button;
}

// The local files and folders among dropped items, in the order given; the
// flow takes what stands for index files among them.
std::vector<std::string> LocalPathsIn(const QMimeData& data) {
  std::vector<std::string> paths;
  for (const QUrl& url : data.urls()) {
    const QString path = url.toLocalFile();
    if (!path.isEmpty()) paths.push_back(QFile::encodeName(path).toStdString());
  }
  return paths;
}

// The batch mode's lines, each written whole and passed on at once.
commands::BatchOutlets OutletsOf(const BatchStreams& streams) {
  const auto writer = [](std::ostream* stream) {
    return [stream](std::string_view text) { *stream << text << std::flush; };
  };
  return {writer(streams.out), writer(streams.err), streams.err_is_terminal};
}

}  // namespace

TFormMain::TFormMain(std::vector<std::string> arguments, QWidget* parent, BatchStreams streams)
    : QWidget(parent),
      flow_(*this, std::move(arguments), OutletsOf(streams)),
      report_failure_([this](const std::exception& failure) { flow_.ReportFailure(failure); }) {
  setObjectName(FormText(forms::MainForm().name));
  setWindowTitle(FormText(forms::MainForm().title));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFont(FormFont());
  setFixedSize(forms::MainForm().width, forms::MainForm().height);
  setAcceptDrops(true);
  CreateControls();
  FitToFont();

  FormAbout = new TFormAbout(this, report_failure_);

  list_full_height_ = ListBoxInputVobsubs->height();
  FitToScreen();
  UpdateCommands();
}

TFormMain::~TFormMain() {
  // The reader posts to this window: it stops while the window is whole.
  flow_.StopReading();
}

void TFormMain::CreateControls() {
  LabelStatusInfo = MakeLabel(this, "LabelStatusInfo");
  LabelStatus = MakeLabel(this, "LabelStatus");
  LabelWarning = MakeLabel(this, "LabelWarning");
  ColourWarning();

  GroupBoxVobsub = new QGroupBox(FormText(Described("GroupBoxVobsub").text), this);
  Describe(*GroupBoxVobsub, Described("GroupBoxVobsub"));

  ButtonLoadVobsubs = MakeButton(GroupBoxVobsub, "ButtonLoadVobsubs");
  ButtonRemoveSelectedVobsub = MakeButton(GroupBoxVobsub, "ButtonRemoveSelectedVobsub");
  ListBoxInputVobsubs = new InputListBox(GroupBoxVobsub);
  Describe(*ListBoxInputVobsubs, Described("ListBoxInputVobsubs"));
  ButtonMoveUp = MakeButton(GroupBoxVobsub, "ButtonMoveUp");
  ButtonMoveDown = MakeButton(GroupBoxVobsub, "ButtonMoveDown");
  ButtonEdit = MakeButton(GroupBoxVobsub, "ButtonEdit");
  ButtonRemoveAll = MakeButton(GroupBoxVobsub, "ButtonRemoveAll");

  ButtonSaveAs = MakeButton(this, "ButtonSaveAs");

  ButtonMux = MakeButton(this, "ButtonMux");
  ButtonAbout = MakeButton(this, "ButtonAbout");

  ProgressBar = new QProgressBar(this);
  Describe(*ProgressBar, Described("ProgressBar"));
  ProgressBar->setRange(0, 100);
  ProgressBar->setValue(0);
  ProgressBar->setTextVisible(false);

  OpenDialog = new QFileDialog(this);
  OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
  OpenDialog->setFileMode(QFileDialog::ExistingFiles);
  OpenDialog->setNameFilter(QStringLiteral("*.idx"));

  // Group first (Load, Remove selected, the list, Remove All), then Mux, About.
  SetTabOrder(*this, forms::MainForm());

  connect(ButtonLoadVobsubs, &QPushButton::clicked, this, &TFormMain::ButtonLoadVobsubsClick);
  connect(ButtonRemoveSelectedVobsub, &QPushButton::clicked, this,
          &TFormMain::ButtonRemoveSelectedVobsubClick);
  connect(ButtonRemoveAll, &QPushButton::clicked, this, &TFormMain::ButtonRemoveAllClick);
  connect(ButtonMoveUp, &QPushButton::clicked, this, &TFormMain::ButtonMoveUpClick);
  connect(ButtonMoveDown, &QPushButton::clicked, this, &TFormMain::ButtonMoveDownClick);
  connect(ButtonSaveAs, &QPushButton::clicked, this, &TFormMain::ButtonSaveAsClick);
  connect(ButtonEdit, &QPushButton::clicked, this, &TFormMain::ButtonEditClick);
  // Alt+Up and Alt+Down move the selected input, wherever the focus is.
  for (const auto& [keys, slot] :
       {std::pair{QKeySequence(Qt::ALT | Qt::Key_Up), &TFormMain::ButtonMoveUpClick},
        std::pair{QKeySequence(Qt::ALT | Qt::Key_Down), &TFormMain::ButtonMoveDownClick},
        std::pair{QKeySequence(Qt::Key_F2), &TFormMain::ButtonEditClick}}) {
    auto* shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, this, slot);
  }
  connect(ListBoxInputVobsubs, &InputListBox::MoveKeyPressed, this,
          [this](int step) { step < 0 ? ButtonMoveUpClick() : ButtonMoveDownClick(); });
  // Drawn anew once the drop is over, not inside Qt's handling of it.
  connect(
      ListBoxInputVobsubs, &InputListBox::RowDragged, this,
      [this](int from, int to) { Guarded([&] { flow_.InputDragged(from, to); }); },
      Qt::QueuedConnection);
  connect(ButtonMux, &QPushButton::clicked, this, &TFormMain::ButtonMuxClick);
  connect(ButtonAbout, &QPushButton::clicked, this, &TFormMain::ButtonAboutClick);
  // Ctrl+O loads as the button does, wherever the focus is in the window.
  auto* open_key = new QShortcut(QKeySequence::Open, this);
  open_key->setObjectName(QStringLiteral("ShortcutLoad"));
  connect(open_key, &QShortcut::activated, this, [this] {
    if (ButtonLoadVobsubs->isEnabled()) ButtonLoadVobsubsClick();
  });
  connect(ListBoxInputVobsubs, &QListWidget::itemSelectionChanged, this,
          [this] { UpdateCommands(); });
  // Delete in the list does what "Remove selected" does.
  OnKeyPress(*ListBoxInputVobsubs, {Qt::Key_Delete}, [this] { ButtonRemoveSelectedVobsubClick(); });
  // A double-click or Enter on an item opens a look at its pair.
  connect(ListBoxInputVobsubs, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    Guarded([&] { OpenPreview(ListBoxInputVobsubs->row(item)); });
  });
}

PreviewWindow* TFormMain::OpenPreview(int position) {
  const std::optional<std::string> path = flow_.PreviewPath(position);
  if (!path) return nullptr;
  auto* preview = new PreviewWindow(*path, this);
  connect(preview, &QDialog::finished, this, [this] { FocusList(); });
  preview->OnSyncPoint([this](const std::string& idx_path, std::int64_t old_ms) {
    Guarded([&] { flow_.UseAsSyncPoint(idx_path, old_ms); });
  });
  preview->show();
  return preview;
}

void TFormMain::FitToScreen() {
  const QRect work = WorkAreaOf(*this);
  if (work.isEmpty()) return;
  const QMargins frame = FrameOf(*this);
  const int overflow = (height() - ListBoxInputVobsubs->height() + list_full_height_) +
                       frame.top() + frame.bottom() - work.height();
  const int least =
      3 * ListBoxInputVobsubs->fontMetrics().height() + 2 * ListBoxInputVobsubs->frameWidth();
  const int list_height =
      std::clamp(list_full_height_ - std::max(overflow, 0), least, list_full_height_);
  const int change = list_height - ListBoxInputVobsubs->height();
  if (change != 0) {
    // The list shrinks inside the group, the group inside the window, and
    // what lies below each moves with its bottom edge.
    const int group_height = GroupBoxVobsub->height();
    ResizeDown(*ListBoxInputVobsubs, list_height);
    GroupBoxVobsub->setFixedSize(GroupBoxVobsub->width(), group_height);
    ResizeDown(*GroupBoxVobsub, group_height + change);
  }
  PlaceWithin(*this, work, work);
}

void TFormMain::UpdateCommands() {
  ButtonMux->setEnabled(controls_enabled_ && engine().InputCount() >= 2);
  ButtonRemoveSelectedVobsub->setEnabled(controls_enabled_ && SelectedInput() >= 0);
  ButtonSaveAs->setEnabled(controls_enabled_);
}

void TFormMain::FocusList() {
  // The window system gives the activation back to the window a dialog closed
  // over, not always at once; asked here, the keyboard is on the list at once.
  activateWindow();
  ListBoxInputVobsubs->setFocus(Qt::OtherFocusReason);
}

void TFormMain::FitToFont() {
  // "Status : " is followed by the status text on its line.
  MoveRight({LabelStatus},
            LabelOverflow(*LabelStatusInfo, LabelStatus->x() - LabelStatusInfo->x()));
  // The list lies inside the group's frame, below its title; its bottom edge stays.
  const QRect list = ListBoxInputVobsubs->geometry();
  const int list_top = std::max(list.top(), GroupBoxVobsub->contentsRect().top());
  ListBoxInputVobsubs->setGeometry(list.left(), list_top, list.width(),
                                   list.bottom() + 1 - list_top);
  // Buttons too narrow for their text grow, and the group and window with them.
  const int group_wider =
      std::max(WidenButtonRow({ButtonLoadVobsubs, ButtonRemoveSelectedVobsub, ButtonRemoveAll}),
               WidenButtonRow({ButtonMoveUp, ButtonMoveDown, ButtonEdit}));
  GroupBoxVobsub->resize(GroupBoxVobsub->width() + group_wider, GroupBoxVobsub->height());
  const int commands_wider = WidenButtonRow({ButtonSaveAs, ButtonMux, ButtonAbout});
  GrowFixedSize(*this, std::max(group_wider, commands_wider), 0);
  ProgressBar->resize(width(), ProgressBar->height());
}

void TFormMain::ColourWarning() {
  QPalette warning_palette = LabelWarning->palette();
  warning_palette.setColor(QPalette::WindowText, ReadableOnWindow(Qt::red, palette()));
  LabelWarning->setPalette(warning_palette);
}

// --- The window as the engine sees it ------------------------------------------------------

void TFormMain::ShowInputAdded(const std::string& path) {
  ListBoxInputVobsubs->AppendPath(path);
  UpdateCommands();
}

void TFormMain::ShowInputRemoved(int position) {
  const std::unique_ptr<QListWidgetItem> removed(ListBoxInputVobsubs->takeItem(position));
  // The item that took its place (or the last) is selected, so that a second
  // Delete removes it.
  if (ListBoxInputVobsubs->count() > 0) {
    ListBoxInputVobsubs->setCurrentRow(std::min(position, ListBoxInputVobsubs->count() - 1));
  }
  UpdateCommands();
}

void TFormMain::ShowInputsCleared() {
  ListBoxInputVobsubs->clear();
  UpdateCommands();
}

void TFormMain::ProcessMessages() {
  if (since_messages_.isValid() && since_messages_.elapsed() < kMessageInterval) return;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  since_messages_.start();
}

void TFormMain::SetStatusText(std::string_view text) {
  LabelStatus->setText(QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())));
  LabelStatus->adjustSize();
}

void TFormMain::Repaint() { repaint(); }

void TFormMain::SetProgressMin(int value) { ProgressBar->setMinimum(value); }

void TFormMain::SetProgressMax(int value) { ProgressBar->setMaximum(value); }

void TFormMain::SetProgressPosition(int value) {
  // Qt ignores a value outside the range; the bar is meant to stop at the nearer end.
  ProgressBar->setValue(std::clamp(value, ProgressBar->minimum(), ProgressBar->maximum()));
}

int TFormMain::ProgressMax() const { return ProgressBar->maximum(); }

void TFormMain::ShowMessage(std::string_view text) { flow_.ShowMessage(text); }

void TFormMain::ShowMessageBox(std::string_view text) {
  MessageDialog box(text, this);
  box.exec();
  // The box also ends when the program is asked to end; it must not stay on screen.
  box.hide();
  FocusList();
}

void TFormMain::SetControlsEnabled(bool enabled) {
  controls_enabled_ = enabled;
  GroupBoxVobsub->setEnabled(enabled);
  ButtonAbout->setEnabled(enabled);
  UpdateCommands();
}

void TFormMain::Terminate() {
  // Only raises the flag: the main loop ends once the running command has
  // returned to it, and a box shown from now on (or open now) ends at once.
  QCoreApplication::exit(0);
}

void TFormMain::ReportFailure(const std::exception& failure) { flow_.ReportFailure(failure); }

void TFormMain::ShowErrorBox(std::string_view text) {
  QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(),
                  QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())),
                  QMessageBox::Ok, this);
  box.setObjectName(QStringLiteral("ErrorBox"));
  box.setWindowModality(Qt::ApplicationModal);
  box.adjustSize();
  PlaceOverOwner(box, this);
  box.exec();
  box.hide();
  FocusList();
}

// --- Events --------------------------------------------------------------------------------

void TFormMain::showEvent(QShowEvent* event) {
  Guarded([&] {
    QWidget::showEvent(event);
    if (shown_before_) return;
    shown_before_ = true;
    // The frame is known now; the keyboard's place shows from the start, as
    // after a Tab.
    FitToScreen();
    setAttribute(Qt::WA_KeyboardFocusChange);
    ButtonLoadVobsubs->setFocus(Qt::TabFocusReason);
    // The batch mode runs once the window is on screen and before the user can
    // act: the call waits in the queue until the event loop runs.
    QMetaObject::invokeMethod(this, &TFormMain::FormActivate, Qt::QueuedConnection);
  });
}

void TFormMain::changeEvent(QEvent* event) {
  Guarded([&] {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && LabelWarning != nullptr) ColourWarning();
  });
}

void TFormMain::closeEvent(QCloseEvent* event) {
  event->accept();
  // A running command goes on to its end; the program then ends, and no box
  // that command shows waits for the user.
  Guarded([&] {
    if (flow_.Busy()) Terminate();
  });
}

// --- Command handlers ----------------------------------------------------------------------

void TFormMain::FormActivate() {
  Guarded([&] { flow_.FormActivate(); });
}

void TFormMain::ButtonMuxClick() {
  Guarded([&] { flow_.ButtonMuxClick(); });
}

void TFormMain::ButtonAboutClick() {
  Guarded([&] { flow_.ButtonAboutClick(); });
}

void TFormMain::ButtonLoadVobsubsClick() {
  Guarded([&] { flow_.ButtonLoadVobsubsClick(); });
}

void TFormMain::ButtonRemoveSelectedVobsubClick() {
  Guarded([&] { flow_.ButtonRemoveSelectedVobsubClick(); });
}

void TFormMain::ButtonRemoveAllClick() {
  Guarded([&] { flow_.ButtonRemoveAllClick(); });
}

void TFormMain::ButtonMoveUpClick() {
  Guarded([&] { flow_.ButtonMoveUpClick(); });
}

void TFormMain::ButtonMoveDownClick() {
  Guarded([&] { flow_.ButtonMoveDownClick(); });
}

void TFormMain::ButtonSaveAsClick() {
  Guarded([&] { flow_.ButtonSaveAsClick(); });
}

void TFormMain::ButtonEditClick() {
  Guarded([&] { flow_.ButtonEditClick(); });
}

void TFormMain::dragEnterEvent(QDragEnterEvent* event) {
  Guarded([&] {
    if (!flow_.Busy() && !commands::IndexesOfDrop(LocalPathsIn(*event->mimeData())).Empty()) {
      event->acceptProposedAction();
    }
  });
}

void TFormMain::dropEvent(QDropEvent* event) {
  // While a command runs, the drop does nothing.
  Guarded([&] {
    if (flow_.FilesDropped(LocalPathsIn(*event->mimeData()))) event->acceptProposedAction();
  });
}

// --- The window as the command flow draws it ----------------------------------------------

std::vector<std::string> TFormMain::AskForInputs() {
  const int answer = OpenDialog->exec();
  FocusList();
  if (answer != QDialog::Accepted) return {};
  std::vector<std::string> chosen;
  for (const QString& path : OpenDialog->selectedFiles()) {
    chosen.push_back(QFile::encodeName(path).toStdString());
  }
  return chosen;
}

int TFormMain::SelectedInput() const {
  const QModelIndexList selected = ListBoxInputVobsubs->selectionModel()->selectedRows();
  return selected.isEmpty() ? -1 : selected.front().row();
}

void TFormMain::SelectInput(int position) { ListBoxInputVobsubs->setCurrentRow(position); }

void TFormMain::ShowInputRows(std::span<const commands::InputRow> rows) {
  ListBoxInputVobsubs->ShowRows(rows);
}

void TFormMain::PostInputsRead() {
  QMetaObject::invokeMethod(
      this, [this] { Guarded([&] { flow_.InputsRead(); }); }, Qt::QueuedConnection);
}

std::optional<std::string> TFormMain::AskForOutput(const std::string& suggested) {
  QFileDialog dialog(this, tr("Save the merged pair as"),
                     QFile::decodeName(QByteArray::fromStdString(suggested)),
                     QStringLiteral("*.idx"));
  dialog.setObjectName(QStringLiteral("SaveDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The question about files of that name comes from the mux, with its choices.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setDefaultSuffix(QStringLiteral("idx"));
  const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  FocusList();
  if (!chosen) return std::nullopt;
  return QFile::encodeName(dialog.selectedFiles().front()).toStdString();
}

std::optional<edits::InputEdits> TFormMain::AskForEdits(const EditRequest& request) {
  EditDialog dialog(request, this);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  FocusList();
  if (!accepted) return std::nullopt;
  return dialog.Chosen();
}

commands::CommandWindow::TakenAnswer TFormMain::AskWhenOutputsExist(std::string_view text) {
  QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(),
                  QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()))
                      .replace(QLatin1Char('\r'), QLatin1Char('\n')),
                  QMessageBox::NoButton, this);
  box.setObjectName(QStringLiteral("OutputsExistBox"));
  QPushButton* replace = box.addButton(tr("&Replace"), QMessageBox::DestructiveRole);
  replace->setObjectName(QStringLiteral("ButtonReplace"));
  QPushButton* other = box.addButton(tr("&Other name..."), QMessageBox::AcceptRole);
  other->setObjectName(QStringLiteral("ButtonOtherName"));
  QPushButton* cancel = box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.adjustSize();
  PlaceOverOwner(box, this);
  box.exec();
  box.hide();
  FocusList();
  if (box.clickedButton() == replace) return TakenAnswer::kReplace;
  if (box.clickedButton() == other) return TakenAnswer::kOtherName;
  return TakenAnswer::kCancel;
}

void TFormMain::ShowPlayerWarning(bool shown) { LabelWarning->setVisible(shown); }

void TFormMain::ShowAbout() {
  FormAbout->exec();
  FocusList();
}

}  // namespace braidwell::ui
