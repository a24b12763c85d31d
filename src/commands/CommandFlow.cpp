// The main window's commands, one at a time, and what the batch mode writes.
#include "commands/CommandFlow.h"

#include <algorithm>
#include <utility>

#include "commands/DroppedInputs.h"
#include "commands/InputEditFields.h"
#include "core/Limits.h"
#include "core/MuxTables.h"
#include "core/ReportText.h"
#include "core/Utf8.h"
#include "forms/Forms.h"
#include "mux/BatchReport.h"

namespace braidwell::commands {
namespace {

// Marks a command as running for its lifetime; converts to false when another
// command already runs, and then changes nothing.
class CommandScope {
 public:
  // The flag is read before it is set, so entered_ records whether this scope is the one that took
  // it.
  explicit CommandScope(bool& busy) : busy_(busy), entered_(!busy) {
    if (entered_) busy_ = true;
  }
  ~CommandScope() {
    // Only the scope that set the flag clears it. Without this test, a click refused in the middle
    // of a command would mark that command as finished, and the next click would run inside it.
    if (entered_) busy_ = false;
  }
  CommandScope(const CommandScope&) = delete;
  CommandScope& operator=(const CommandScope&) = delete;
  explicit operator bool() const noexcept { return entered_; }

 private:
  bool& busy_;
  bool entered_;
};

}  // namespace

// The status line starts as the main form's own label text, which gives ReportFailure something to
// fall back on before any list has been counted. The reader's callback only posts to the window;
// the results are collected later, in InputsRead.
CommandFlow::CommandFlow(CommandWindow& window, std::vector<std::string> arguments,
                         BatchOutlets outlets)
    : window_(window),
      engine_(window),
      arguments_(std::move(arguments)),
      outlets_(std::move(outlets)),
      idle_status_(forms::FindControl(forms::MainForm(), "LabelStatus").text),
      reader_([this] { window_.PostInputsRead(); }) {}

CommandFlow::~CommandFlow() { reader_.Stop(); }

// Gives a copy of the path, which stays valid when the list changes afterwards.
std::optional<std::string> CommandFlow::PreviewPath(int position) const {
  if (busy_ || position < 0 || position >= engine_.InputCount()) return std::nullopt;
  return engine_.Inputs()[static_cast<std::size_t>(position)];
}

void CommandFlow::FormActivate() {
  const CommandScope command(busy_);
  if (!command) return;
  // While this is set, ShowMessage and ReportFailure also write to the error outlet. A refusal or
  // failure shown during the engine's call is thus already written when the warnings follow below.
  batch_running_ = true;
  const std::optional<MuxOutcome> outcome = engine_.FormActivate(arguments_);
  batch_running_ = false;
  // Without an outcome there was no batch work: the exit status stays 0 and nothing is written.
  if (!outcome) return;
  // As the console program: warnings after the refusal or failure, before the names.
  for (const std::string& warning : outcome->warnings) {
    outlets_.error(WarningLine(kWindowCommand, warning));
  }
  if (outcome->kind == MuxOutcome::Kind::kDone) {
    outlets_.output(EscapedControls(engine_.MergedSubPath()) + "\n" +
                    EscapedControls(engine_.MergedIdxPath()) + "\n");
  }
  batch_exit_status_ = ExitStatus(outcome->kind);
  // A window left open after the batch mode shows what its inputs are.
  if (outcome->kind != MuxOutcome::Kind::kDone) ShowRows();
}

void CommandFlow::ButtonLoadVobsubsClick() {
  const CommandScope command(busy_);
  if (!command) return;
  const std::vector<std::string> chosen = window_.AskForInputs();
  // An empty choice, or one whose first path is empty, leaves the list as it is.
  if (chosen.empty() || chosen.front().empty()) return;
  LoadFiles(chosen);
}

// True means that the drop was taken, even when the loading itself then ended in a message or an
// error box. The load comes first and the notes after it, in one box with a line for each.
bool CommandFlow::FilesDropped(const std::vector<std::string>& paths) {
  if (paths.empty() || busy_) return false;
  const DroppedInputs dropped = IndexesOfDrop(paths);
  if (dropped.indexes.empty() && dropped.notes.empty()) return false;
  // Not tested as in the other handlers, because busy_ was found false above. It is held until the
  // notes' box is done, so clicks arriving meanwhile are ignored.
  const CommandScope command(busy_);
  if (!dropped.indexes.empty()) LoadFiles(dropped.indexes);
  std::string notes;
  for (const std::string& note : dropped.notes) notes += (notes.empty() ? "" : "\r") + note;
  if (!notes.empty()) ShowMessage(notes);
  return true;
}

// Runs inside the caller's CommandScope and takes none of its own, since a second one would be
// refused. With A listed and B, B, A given, `chosen` becomes just B, and the message has one line
// for the second B and one for A. That message comes last after a load, and is not shown when the
// load is refused.
void CommandFlow::LoadFiles(const std::vector<std::string>& given) {
  try {
    // A file already listed, or given twice, is added once.
    std::vector<std::string> chosen;
    std::string already_listed;
    for (const std::string& path : given) {
      const auto same = [&](const std::string& other) { return SamePath(other, path); };
      if (std::any_of(engine_.Inputs().begin(), engine_.Inputs().end(), same) ||
          std::any_of(chosen.begin(), chosen.end(), same)) {
        already_listed += (already_listed.empty() ? "" : "\r") + path + " is already in the list.";
      } else {
        chosen.push_back(path);
      }
    }
    if (chosen.empty()) {
      ShowMessage(already_listed);
      return;
    }
    // One path more than a table holds is enough to refuse.
    const std::vector<std::string> picked(
        chosen.begin(),
        chosen.begin() +
            std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(chosen.size()), kTableSize + 1));
    // A refusal ends the load with its message alone; the summary and the rows are redrawn only
    // after a load that was accepted.
    const LoadOutcome outcome = engine_.LoadInputs(picked);
    if (!outcome.refusal.empty()) {
      ShowMessage(outcome.refusal);
      return;
    }
    ShowListSummary(outcome.summary);
    ShowRows();
    if (!already_listed.empty()) ShowMessage(already_listed);
  } catch (const std::exception& failure) {
    ReportFailure(failure);
  }
}

// `change` runs inside both the scope and the try block, so it must not call a handler that takes
// its own scope, and may throw. Returning early from it ends just the change: the totals and rows
// are still shown.
template <typename Change>
void CommandFlow::ChangeList(Change&& change) {
  const CommandScope command(busy_);
  if (!command) return;
  try {
    change();
    ShowListSummary(engine_.Summary());
    ShowRows();
  } catch (const std::exception& failure) {
    ReportFailure(failure);
  }
}

void CommandFlow::ButtonRemoveSelectedVobsubClick() {
  // A position of -1, nothing selected, removes nothing.
  ChangeList([&] { engine_.RemoveInput(window_.SelectedInput()); });
}

void CommandFlow::ButtonRemoveAllClick() {
  ChangeList([&] {
    engine_.RemoveAllInputs();
    // A name chosen for this list's pair is not the next list's.
    engine_.SetOutputPath(std::nullopt);
  });
}

void CommandFlow::MoveInput(int from, int to) {
  ChangeList([&] {
    // Both ends are checked here, on behalf of the move buttons and the drag alike.
    if (from < 0 || to < 0 || from >= engine_.InputCount() || to >= engine_.InputCount()) return;
    engine_.MoveInput(from, to);
    window_.SelectInput(to);
  });
}

void CommandFlow::ButtonMoveUpClick() {
  const int selected = window_.SelectedInput();
  // The top row, 0, and no selection, -1, both stop here.
  if (selected > 0) MoveInput(selected, selected - 1);
}

void CommandFlow::ButtonMoveDownClick() {
  const int selected = window_.SelectedInput();
  // The last row is left to MoveInput to turn down: in a list of three, row 2 asks for place 3,
  // which equals InputCount().
  if (selected >= 0) MoveInput(selected, selected + 1);
}

void CommandFlow::InputDragged(int from, int to) { MoveInput(from, to); }

void CommandFlow::ButtonEditClick() {
  const CommandScope command(busy_);
  if (!command) return;
  EditInput(window_.SelectedInput(), std::nullopt);
}

void CommandFlow::UseAsSyncPoint(const std::string& idx_path, std::int64_t old_ms) {
  const CommandScope command(busy_);
  if (!command) return;
  const auto& inputs = engine_.Inputs();
  // Looked up by path and not by position, since the list may have been reordered or shortened
  // after the preview was opened.
  const auto found = std::find(inputs.begin(), inputs.end(), idx_path);
  if (found == inputs.end()) return;
  const int position = static_cast<int>(found - inputs.begin());
  window_.SelectInput(position);
  EditInput(position, old_ms);
}

// Shared by the Edit button and the preview's sync point, both of which already hold the command
// scope. The list's other commands are therefore ignored while the dialog is open, and `position`
// still means the same input when the chosen edits are stored.
void CommandFlow::EditInput(int position, std::optional<std::int64_t> sync_old_ms) {
  if (position < 0 || position >= engine_.InputCount()) return;
  const std::string& path = engine_.Inputs()[static_cast<std::size_t>(position)];
  const auto facts = facts_.find(path);
  // An entry with an empty idx_path is the placeholder ShowRows puts in for an input queued for
  // reading, so it counts as not read.
  if (facts == facts_.end() || facts->second.idx_path.empty()) {
    ShowMessage(path + " is still being read.");
    return;
  }
  CommandWindow::EditRequest request{path, facts->second, engine_.InputEditAt(position),
                                     {},   sync_old_ms,   position == 0};
  const auto first = facts_.find(engine_.Inputs().front());
  if (first != facts_.end()) request.first_frame = first->second.frame_size;
  std::optional<edits::InputEdits> chosen = window_.AskForEdits(request);
  // A dialog left without an answer keeps the input's earlier edits.
  if (!chosen) return;
  engine_.SetInputEdit(position, *std::move(chosen));
  ShowRows();
  window_.SelectInput(position);
}

void CommandFlow::ButtonSaveAsClick() {
  const CommandScope command(busy_);
  if (!command) return;
  std::optional<std::string> chosen = window_.AskForOutput(engine_.MergedIdxPath());
  if (!chosen || chosen->empty()) return;
  // "Film" becomes "Film.idx"; a name that already counts as an index name is kept as chosen.
  if (!IsIndexName(*chosen)) *chosen += ".idx";
  engine_.SetOutputPath(std::move(chosen));
  window_.SetStatusText("Saving as " + engine_.MergedIdxPath());
}

// Settles the output names before the engine starts. The question is put in a loop because another
// name chosen in the dialog may be taken as well; cancelling either dialog abandons the mux and
// leaves the list alone.
void CommandFlow::ButtonMuxClick() {
  const CommandScope command(busy_);
  if (!command) return;
  // Only a mux the list allows asks about its outputs; the others are refused as before.
  while (engine_.InputCount() >= 2 && engine_.OutputsExist()) {
    const std::string text = "The file " + ReplaceExtension(engine_.MergedIdxPath(), ".idx/sub") +
                             " already exists.\rReplace them, or save the merged pair under "
                             "another name?";
    const auto answer = window_.AskWhenOutputsExist(text);
    if (answer == CommandWindow::TakenAnswer::kCancel) return;
    if (answer == CommandWindow::TakenAnswer::kReplace) {
      // The files are still there at this point, so the loop is left directly instead of putting
      // its condition to the test again.
      engine_.ReplaceOutputs(true);
      break;
    }
    std::optional<std::string> other = window_.AskForOutput(engine_.MergedIdxPath());
    if (!other || other->empty()) return;
    if (!IsIndexName(*other)) *other += ".idx";
    engine_.SetOutputPath(std::move(other));
  }
  static_cast<void>(engine_.ButtonMuxClick());
}

// Takes no CommandScope, so results that arrive in the middle of a command are still stored and
// shown, not lost.
void CommandFlow::InputsRead() {
  bool any = false;
  for (InputFacts& facts : reader_.TakeRead()) {
    // An input removed while it was read is forgotten.
    const auto listed = std::find(engine_.Inputs().begin(), engine_.Inputs().end(), facts.idx_path);
    if (listed == engine_.Inputs().end()) continue;
    // The key is copied out first, because `facts` is moved into the map in the same call.
    std::string path = facts.idx_path;
    facts_.insert_or_assign(std::move(path), std::move(facts));
    any = true;
  }
  if (any) ShowRows();
}

// Brings facts_ in line with the engine's list, then draws every row from it. An input new to the
// list gets a placeholder and is queued; when its facts arrive, InputsRead replaces the
// placeholder and calls this again.
void CommandFlow::ShowRows() {
  const std::vector<std::string>& paths = engine_.Inputs();
  // Dropping the facts of a removed input also means that it is read afresh if it is loaded again
  // later.
  std::erase_if(facts_, [&](const auto& entry) {
    return std::find(paths.begin(), paths.end(), entry.first) == paths.end();
  });
  // Runs parallel to `paths`, one entry for each input in list order, as `summaries` does below;
  // InputRows is given all three together.
  std::vector<std::optional<InputFacts>> known;
  for (const std::string& path : paths) {
    const auto found = facts_.find(path);
    if (found != facts_.end()) {
      known.emplace_back(found->second);
      continue;
    }
    known.emplace_back();
    // Queued once: an entry without facts stands for an input being read.
    facts_.emplace(path, InputFacts{});
    reader_.Read(path);
  }
  for (std::size_t i = 0; i < paths.size(); ++i) {
    // The placeholder of an input queued for reading shows as not read yet.
    if (known[i] && known[i]->idx_path.empty()) known[i].reset();
  }
  std::vector<std::string> summaries;
  for (int i = 0; i < engine_.InputCount(); ++i) {
    summaries.push_back(EditsSummary(engine_.InputEditAt(i)));
  }
  window_.ShowInputRows(InputRows(paths, known, summaries));
}

void CommandFlow::ButtonAboutClick() {
  const CommandScope command(busy_);
  if (!command) return;
  window_.ShowAbout();
}

// The text is also kept in idle_status_, which ReportFailure shows when the list cannot be
// counted.
void CommandFlow::ShowListSummary(const ListSummary& summary) {
  idle_status_ = summary.StatusText();
  window_.SetStatusText(idle_status_);
  window_.ShowPlayerWarning(summary.ShowsWarning());
}

void CommandFlow::ShowMessage(std::string_view text) {
  if (batch_running_) {
    outlets_.error(MessageLine(kWindowCommand, text, outlets_.error_is_terminal));
  }
  window_.ShowMessageBox(text);
}

void CommandFlow::ReportFailure(const std::exception& failure) {
  if (batch_running_) outlets_.error(FailureLine(kWindowCommand, failure));
  // Nothing runs any more: the list's totals, or the last status between
  // commands when a file of the list cannot be counted now; the bar at its
  // start, which no range lies below.
  try {
    // Counting the list can fail again, perhaps on the very file being reported. The inner try
    // keeps that second exception from escaping the caller's catch block, which would lose the
    // error box for the first.
    ShowListSummary(engine_.Summary());
  } catch (const std::exception&) {
    window_.SetStatusText(idle_status_);
  }
  window_.SetProgressPosition(0);
  window_.ShowErrorBox(FailureText({}, FailedPath(failure), failure.what()));
}

}  // namespace braidwell::commands
