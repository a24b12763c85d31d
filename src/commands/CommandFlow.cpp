// The main window's commands, one at a time, and what the batch mode writes.
#include "commands/CommandFlow.h"

#include <algorithm>
#include <utility>

#include "core/Limits.h"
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
  explicit CommandScope(bool& busy) : busy_(busy), entered_(!busy) {
    if (entered_) busy_ = true;
  }
  ~CommandScope() {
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

CommandFlow::CommandFlow(CommandWindow& window, std::vector<std::string> arguments,
                         BatchOutlets outlets)
    : window_(window),
      engine_(window),
      arguments_(std::move(arguments)),
      outlets_(std::move(outlets)),
      idle_status_(forms::FindControl(forms::MainForm(), "LabelStatus").text) {}

std::optional<std::string> CommandFlow::PreviewPath(int position) const {
  if (busy_ || position < 0 || position >= engine_.InputCount()) return std::nullopt;
  return engine_.Inputs()[static_cast<std::size_t>(position)];
}

void CommandFlow::FormActivate() {
  const CommandScope command(busy_);
  if (!command) return;
  batch_running_ = true;
  const std::optional<MuxOutcome> outcome = engine_.FormActivate(arguments_);
  batch_running_ = false;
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
}

void CommandFlow::ButtonLoadVobsubsClick() {
  const CommandScope command(busy_);
  if (!command) return;
  const std::vector<std::string> chosen = window_.AskForInputs();
  if (chosen.empty() || chosen.front().empty()) return;
  LoadFiles(chosen);
}

bool CommandFlow::FilesDropped(const std::vector<std::string>& paths) {
  if (paths.empty()) return false;
  const CommandScope command(busy_);
  if (!command) return false;
  LoadFiles(paths);
  return true;
}

void CommandFlow::LoadFiles(const std::vector<std::string>& chosen) {
  try {
    // One path more than a table holds is enough to refuse.
    const std::vector<std::string> picked(
        chosen.begin(),
        chosen.begin() +
            std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(chosen.size()), kTableSize + 1));
    const LoadOutcome outcome = engine_.LoadInputs(picked);
    if (!outcome.refusal.empty()) {
      ShowMessage(outcome.refusal);
      return;
    }
    ShowListSummary(outcome.summary);
  } catch (const std::exception& failure) {
    ReportFailure(failure);
  }
}

template <typename Change>
void CommandFlow::ChangeList(Change&& change) {
  const CommandScope command(busy_);
  if (!command) return;
  try {
    change();
    ShowListSummary(engine_.Summary());
  } catch (const std::exception& failure) {
    ReportFailure(failure);
  }
}

void CommandFlow::ButtonRemoveSelectedVobsubClick() {
  // A position of -1, nothing selected, removes nothing.
  ChangeList([&] { engine_.RemoveInput(window_.SelectedInput()); });
}

void CommandFlow::ButtonRemoveAllClick() {
  ChangeList([&] { engine_.RemoveAllInputs(); });
}

void CommandFlow::ButtonMuxClick() {
  const CommandScope command(busy_);
  if (!command) return;
  static_cast<void>(engine_.ButtonMuxClick());
}

void CommandFlow::ButtonAboutClick() {
  const CommandScope command(busy_);
  if (!command) return;
  window_.ShowAbout();
}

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
    ShowListSummary(engine_.Summary());
  } catch (const std::exception&) {
    window_.SetStatusText(idle_status_);
  }
  window_.SetProgressPosition(0);
  window_.ShowErrorBox(FailureText({}, FailedPath(failure), failure.what()));
}

}  // namespace braidwell::commands
