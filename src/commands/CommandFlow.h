// The main window's commands, the same in every window program: the list
// commands, the mux, About, the batch mode and the error report, one at a time.
#pragma once

#include <exception>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/BatchOutlets.h"
#include "commands/CommandWindow.h"
#include "commands/InputFacts.h"
#include "commands/InputReader.h"
#include "mux/Engine.h"

namespace braidwell::commands {

// The window program's command, which begins every line it writes on standard error.
inline constexpr char kWindowCommand[] = "braidwell";

// Owned by the window, which wires its controls to the handlers and draws
// what the flow asks of it. Commands let window messages through, so a click
// can arrive in the middle of one: a handler called while another command
// runs does nothing.
class CommandFlow {
 public:
  // `arguments` are the program's arguments without the program itself; the
  // batch mode runs on them at FormActivate.
  CommandFlow(CommandWindow& window, std::vector<std::string> arguments, BatchOutlets outlets);
  CommandFlow(const CommandFlow&) = delete;
  CommandFlow& operator=(const CommandFlow&) = delete;
  // StopReading() first.
  ~CommandFlow();

  // The engine, which holds the input list the window shows.
  [[nodiscard]] Engine& engine() noexcept { return engine_; }
  [[nodiscard]] const Engine& engine() const noexcept { return engine_; }
  // True while a command runs.
  [[nodiscard]] bool Busy() const noexcept { return busy_; }
  // The exit status as braidwell-mux's: 0 when the batch mode muxed or had
  // nothing to do, 1 after it was refused, 2 after it failed.
  [[nodiscard]] int BatchExitStatus() const noexcept { return batch_exit_status_; }
  // The .idx of the input at `position`, for a look at its pair; nothing while
  // a command runs or for a position off the list.
  [[nodiscard]] std::optional<std::string> PreviewPath(int position) const;

  // The batch mode, once the window is first shown. Its refusal or failure goes
  // to standard error as it is shown, then its warnings; after a mux, which
  // has ended the program, the output names go to standard output.
  void FormActivate();
  // Load: the open dialog, then LoadFiles.
  void ButtonLoadVobsubsClick();
  // Dropped files and folders (`paths`): the index files they stand for
  // (IndexesOfDrop), loaded as Load loads the files chosen, then a box with
  // what could not be loaded. Returns false, doing nothing, when they stand
  // for nothing or a command runs.
  bool FilesDropped(const std::vector<std::string>& paths);
  void ButtonRemoveSelectedVobsubClick();
  void ButtonRemoveAllClick();
  // Move up and Move down: the selected item one place up or down, still
  // selected; nothing at the list's end or with nothing selected.
  void ButtonMoveUpClick();
  void ButtonMoveDownClick();
  // A row dragged from `from` to `to` within the list.
  void InputDragged(int from, int to);
  // Edit: the edit dialog of the selected input, whose edits it then
  // replaces; nothing with nothing selected, a box while it is still read.
  void ButtonEditClick();
  // "Use this subtitle as a sync point" in the preview of the input at
  // `idx_path`: its edit dialog, opened with a sync point whose old time is
  // `old_ms` (the user gives the new one). Nothing for a path no longer
  // listed or while a command runs; a box while it is still read.
  void UseAsSyncPoint(const std::string& idx_path, std::int64_t old_ms);
  // Save as: the save dialog, then the merged pair's .idx is the file chosen
  // (".idx" added when its name lacks it), its .sub beside it, until the list
  // is emptied.
  void ButtonSaveAsClick();
  // The mux; its outcome is shown by then, a message box or the error report.
  // When files have the outputs' names, the window asks first: replace them
  // (once the new pair is complete), choose another name, or do nothing.
  void ButtonMuxClick();
  void ButtonAboutClick();

  // The input reader has read inputs (PostInputsRead): their rows are shown.
  void InputsRead();
  // True while an input of the list is still being read for its row.
  [[nodiscard]] bool ReadingInputs() const { return reader_.Busy(); }
  // Ends the reading of inputs; the window calls it before it goes, so that
  // the reader never posts to a window that is being destroyed.
  void StopReading() noexcept { reader_.Stop(); }

  // The window's ShowMessage: the box, and in the batch mode a line on
  // standard error first.
  void ShowMessage(std::string_view text);
  // The window's ReportFailure: the error box naming the file the failure
  // concerns, once the status line and the progress bar are as between
  // commands; in the batch mode a line on standard error first.
  void ReportFailure(const std::exception& failure);

 private:
  // The part of Load after the dialog: `chosen` are the files' paths in the
  // order given, at least one. Limits end it with their message, a file that
  // cannot be read with the error report.
  void LoadFiles(const std::vector<std::string>& chosen);
  // The status line and the player warning after a list command.
  void ShowListSummary(const ListSummary& summary);
  // Runs a list command's `change`, then shows the list's totals and rows;
  // a failure is reported.
  template <typename Change>
  void ChangeList(Change&& change);
  // Shows every row of the list; queues for reading each input not yet read,
  // and forgets what was read of inputs no longer listed.
  void ShowRows();
  // Moves the item at `from` to `to` and selects it there.
  void MoveInput(int from, int to);
  // The edit dialog of the input at `position`, opened with a sync point's old
  // time when `sync_old_ms` has one.
  void EditInput(int position, std::optional<std::int64_t> sync_old_ms);

  CommandWindow& window_;
  Engine engine_;
  std::vector<std::string> arguments_;
  BatchOutlets outlets_;
  bool busy_ = false;
  // True while the batch mode runs: its messages and failures go to standard error too.
  bool batch_running_ = false;
  int batch_exit_status_ = 0;
  // The status line between commands, for when the list cannot be counted.
  std::string idle_status_;
  // What has been read of each listed input, by its path.
  std::map<std::string, InputFacts> facts_;
  InputReader reader_;  // last: stopped before anything above goes
};

}  // namespace braidwell::commands
