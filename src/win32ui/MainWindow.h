// The main window: the input list, the command buttons, the status line, the
// player warning and the progress bar, drawn for the engine and the command
// flow; its controls are wired to the flow's handlers.
#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
// After windows.h: the drag list.
#include <commctrl.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "commands/CommandFlow.h"
#include "commands/CommandWindow.h"
#include "commands/HandlerGuard.h"
#include "win32ui/AboutWindow.h"
#include "win32ui/BuiltForm.h"
#include "win32ui/InputList.h"
#include "win32ui/PreviewWindow.h"
#include "win32ui/ProgramOutlets.h"

namespace braidwell::win32ui {

class TFormMain final : public commands::CommandWindow {
 public:
  // `arguments` are the program's arguments without the program itself (UTF-8);
  // the batch mode runs on them once the window is first shown. Made hidden.
  TFormMain(HINSTANCE instance, std::vector<std::string> arguments, ProgramOutlets outlets);
  TFormMain(const TFormMain&) = delete;
  TFormMain& operator=(const TFormMain&) = delete;
  ~TFormMain() override;

  // Shows the window centred on the primary monitor and handles messages until
  // the program is asked to end; returns the exit status as braidwell-mux's:
  // 0 when the batch mode muxed or had nothing to do, 1 after it was refused,
  // 2 after it failed.
  int Run(int show_command);

  [[nodiscard]] HWND Handle() const noexcept { return window_; }
  [[nodiscard]] const BuiltForm& Controls() const { return *controls_; }
  [[nodiscard]] const InputList& InputListBox() const { return *input_list_; }
  [[nodiscard]] const TFormAbout& About() const { return *FormAbout; }
  [[nodiscard]] const Engine& engine() const noexcept { return flow_.engine(); }
  // The previews open now, the latest last.
  [[nodiscard]] const std::vector<std::unique_ptr<PreviewWindow>>& Previews() const noexcept {
    return previews_;
  }

  // Opens a look at the pair of the input at `position` (a double-click or
  // Enter on it); nothing while a command runs or for a position off the list.
  PreviewWindow* OpenPreview(int position);

  // The window as the engine sees it; its boxes go through the command flow.
  void ShowInputAdded(const std::string& path) override;
  // Removes the item; the item after it (or the new last one) is selected.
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
  // Names the file the failure concerns; puts the progress bar back to its
  // start and the status line as it is between commands.
  void ReportFailure(const std::exception& failure) override;

  // The window as the command flow draws it.
  [[nodiscard]] std::vector<std::string> AskForInputs() override;
  [[nodiscard]] int SelectedInput() const override;
  void SelectInput(int position) override;
  void ShowInputRows(std::span<const commands::InputRow> rows) override;
  // Posts kInputsRead to the window; safe on any thread.
  void PostInputsRead() override;
  [[nodiscard]] std::optional<std::string> AskForOutput(const std::string& suggested) override;
  // The edit dialog (EditDialog), modal; `edit_dialog_opened` runs once it shows.
  [[nodiscard]] std::optional<edits::InputEdits> AskForEdits(const EditRequest& request) override;
  // For tests: runs with each edit dialog once it is on screen, before its
  // messages are handed out.
  void OnEditDialog(std::function<void(HWND dialog)> opened) {
    edit_dialog_opened_ = std::move(opened);
  }
  // A box with Yes (replace), No (another name) and Cancel, which is also
  // what closing it answers.
  [[nodiscard]] TakenAnswer AskWhenOutputsExist(std::string_view text) override;
  void ShowPlayerWarning(bool shown) override;

  // True while an input of the list is still being read for its row.
  [[nodiscard]] bool ReadingInputs() const { return flow_.ReadingInputs(); }
  void ShowAbout() override;
  void ShowMessageBox(std::string_view text) override;
  void ShowErrorBox(std::string_view text) override;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT HandleMessage(UINT message, WPARAM w, LPARAM l);
  void OnCommand(int id, int code);
  void OnDropFiles(HDROP drop);
  // A drag of a row of the list (DRAGLISTMSGSTRING); returns what the
  // notification asks for.
  LRESULT OnListDrag(const DRAGLISTINFO& drag);
  [[nodiscard]] HWND ControlNamed(std::string_view name) const;
  // Places the controls for `dpi`, fits the list to its font and the window
  // to its monitor's work area (FitToScreen).
  void Layout(UINT dpi);
  // Where the window is taller than the work area of its monitor, the list
  // gives up height (down to a few rows; it scrolls) and what lies below it
  // moves up; then the window is moved back inside the work area, its title
  // bar on it.
  void FitToScreen();
  // Mux only with two inputs or more, Remove selected only with an item
  // selected; neither while the controls are disabled.
  void UpdateCommands();
  // The keyboard goes back to the input list once a dialog or a preview closes.
  void FocusList();

  // Command handlers, which hand over to the flow.
  void FormActivate();
  void ButtonLoadVobsubsClick();
  void ButtonRemoveSelectedVobsubClick();
  void ButtonRemoveAllClick();
  void ButtonMuxClick();
  void ButtonAboutClick();
  void ButtonMoveUpClick();
  void ButtonMoveDownClick();
  void ButtonSaveAsClick();
  void ButtonEditClick();

  HINSTANCE instance_;
  ProgramOutlets outlets_;
  HWND window_ = nullptr;
  std::optional<BuiltForm> controls_;
  std::optional<InputList> input_list_;
  std::unique_ptr<TFormAbout> FormAbout;
  HICON icon_ = nullptr;
  HICON small_icon_ = nullptr;

  commands::CommandFlow flow_;
  // Where a failure that escaped a handler goes: the error report.
  const commands::FailureReport report_failure_;
  std::vector<std::unique_ptr<PreviewWindow>> previews_;
  bool shown_before_ = false;
  bool controls_enabled_ = true;
  // The message a drag list sends its parent, and the row being dragged.
  UINT drag_message_ = 0;
  int drag_from_ = -1;
  std::function<void(HWND dialog)> edit_dialog_opened_;
  std::chrono::steady_clock::time_point last_messages_{};
};

}  // namespace braidwell::win32ui
