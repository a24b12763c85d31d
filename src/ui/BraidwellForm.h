// The main window: the input list, the command buttons, the status line, the
// player warning and the progress bar, drawn for the engine and the command
// flow; its controls are wired to the flow's handlers.
#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "commands/CommandFlow.h"
#include "commands/CommandWindow.h"
#include "commands/HandlerGuard.h"

class QFileDialog;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace braidwell::ui {

class InputListBox;
class PreviewWindow;
class TFormAbout;

// Where the batch mode reports, as the console program does: the two output
// names after a mux on `out`; refusals, failures and warnings on `err`, a
// carriage return starting a new line when `err` is a terminal.
struct BatchStreams {
  std::ostream* out = &std::cout;
  std::ostream* err = &std::cerr;
  bool err_is_terminal = false;
};

class TFormMain : public QWidget, public commands::CommandWindow {
  Q_OBJECT

 public:
  // `arguments` are the program's arguments without the program itself, byte for
  // byte; the batch mode runs on them once the window is first shown.
  explicit TFormMain(std::vector<std::string> arguments, QWidget* parent = nullptr,
                     BatchStreams streams = {});
  ~TFormMain() override;

  // The engine behind the window, which holds the input list the window shows.
  [[nodiscard]] const Engine& engine() const noexcept { return flow_.engine(); }

  // Opens a look at the pair at `position` of the input list, a window of its
  // own; nothing while a command runs or for a position outside the list.
  PreviewWindow* OpenPreview(int position);

  // The program's exit status as the console program's: 0 when the batch mode
  // muxed or had nothing to do, 1 after it was refused, 2 after it failed.
  [[nodiscard]] int BatchExitStatus() const noexcept { return flow_.BatchExitStatus(); }
  // True while an input of the list is still being read for its row.
  [[nodiscard]] bool ReadingInputs() const { return flow_.ReadingInputs(); }

  // The window as the engine sees it; its boxes go through the command flow.
  void ShowInputAdded(const std::string& path) override;
  // Selects the item that comes next in the list, or the last one.
  void ShowInputRemoved(int position) override;
  void ShowInputsCleared() override;
  void ProcessMessages() override;
  void SetStatusText(std::string_view text) override;
  void Repaint() override;
  void SetProgressMin(int value) override;
  void SetProgressMax(int value) override;
  void SetProgressPosition(int value) override;
  [[nodiscard]] int ProgressMax() const override;
  void ShowMessage(std::string_view text) override;
  void SetControlsEnabled(bool enabled) override;
  void Terminate() override;
  // An error box naming the file the failure concerns; the status line and the
  // progress bar are put back as they are between commands first.
  void ReportFailure(const std::exception& failure) override;

  // The window as the command flow draws it.
  [[nodiscard]] std::vector<std::string> AskForInputs() override;
  [[nodiscard]] int SelectedInput() const override;
  void SelectInput(int position) override;
  void ShowInputRows(std::span<const commands::InputRow> rows) override;
  // Posts the call of the flow's InputsRead to the window's thread.
  void PostInputsRead() override;
  [[nodiscard]] std::optional<std::string> AskForOutput(const std::string& suggested) override;
  // The edit dialog (EditDialog), modal.
  [[nodiscard]] std::optional<edits::InputEdits> AskForEdits(const EditRequest& request) override;
  // A box with "&Replace", "&Other name..." and "Cancel", Cancel the default.
  [[nodiscard]] TakenAnswer AskWhenOutputsExist(std::string_view text) override;
  void ShowPlayerWarning(bool shown) override;
  void ShowAbout() override;
  void ShowMessageBox(std::string_view text) override;
  void ShowErrorBox(std::string_view text) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // The warning's colour follows the colour scheme.
  void changeEvent(QEvent* event) override;
  // Dropped .idx files are loaded as "Load" loads the files chosen in its dialog.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private slots:
  void ButtonLoadVobsubsClick();
  void ButtonRemoveSelectedVobsubClick();
  void ButtonMuxClick();
  void ButtonAboutClick();
  void FormActivate();
  void ButtonRemoveAllClick();
  void ButtonMoveUpClick();
  void ButtonMoveDownClick();
  void ButtonSaveAsClick();
  void ButtonEditClick();

 private:
  void CreateControls();
  // Makes room for texts that the font in use draws wider than the layout's places.
  void FitToFont();
  // Where the window with its frame is taller than its screen's work area, the
  // list gives up height (down to a few rows; it scrolls) and what lies below
  // it moves up; then the window is centred with its title bar on screen.
  void FitToScreen();
  // Mux only with two inputs or more, Remove selected only with an item
  // selected; neither while the controls are disabled.
  void UpdateCommands();
  // The keyboard goes back to the input list once a dialog or a preview closes.
  void FocusList();
  // Red, or as near red as still reads on the colour scheme's background.
  void ColourWarning();
  // Every entry from Qt into the window goes through here: what `handler`
  // throws is shown as the error report (commands::RunHandler).
  template <typename Handler>
  void Guarded(Handler&& handler) noexcept {
    commands::RunHandler(report_failure_, std::forward<Handler>(handler));
  }

  QGroupBox* GroupBoxVobsub = nullptr;
  QPushButton* ButtonLoadVobsubs = nullptr;
  QFileDialog* OpenDialog = nullptr;
  QPushButton* ButtonRemoveSelectedVobsub = nullptr;
  QPushButton* ButtonMux = nullptr;
  QLabel* LabelStatusInfo = nullptr;
  QLabel* LabelStatus = nullptr;
  QPushButton* ButtonAbout = nullptr;
  QProgressBar* ProgressBar = nullptr;
  InputListBox* ListBoxInputVobsubs = nullptr;
  QPushButton* ButtonRemoveAll = nullptr;
  QPushButton* ButtonMoveUp = nullptr;
  QPushButton* ButtonMoveDown = nullptr;
  QPushButton* ButtonSaveAs = nullptr;
  QPushButton* ButtonEdit = nullptr;
  QLabel* LabelWarning = nullptr;
  TFormAbout* FormAbout = nullptr;  // a window of its own, owned through Qt's parent link

  commands::CommandFlow flow_;
  const commands::FailureReport report_failure_;
  bool shown_before_ = false;
  bool controls_enabled_ = true;
  int list_full_height_ = 0;  // the list's height before it was fitted to the screen
  QElapsedTimer since_messages_;
};

}  // namespace braidwell::ui
