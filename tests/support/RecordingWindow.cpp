/*
 * Writes the engine's calls into `calls` as text, a tag and often a value, so that a test can
 * compare what happened and in which order. The progress setters also keep their value, and
 * ProgressMax hands the maximum back to the engine. ProcessMessages is only counted and leaves no
 * entry.
 */
#include "support/RecordingWindow.h"

#include "core/ReportText.h"
#include "io/IoError.h"

namespace braidwell::testing {

void RecordingWindow::ShowInputAdded(const std::string& path) { calls.push_back("add:" + path); }

void RecordingWindow::ShowInputRemoved(int position) {
  calls.push_back("remove:" + std::to_string(position));
}

void RecordingWindow::ShowInputsCleared() { calls.emplace_back("clear"); }

void RecordingWindow::SetStatusText(std::string_view text) {
  calls.push_back("status:" + std::string(text));
}

void RecordingWindow::Repaint() { calls.emplace_back("repaint"); }

void RecordingWindow::SetProgressMin(int value) {
  progress_min = value;
  calls.push_back("progress-min:" + std::to_string(value));
}

void RecordingWindow::SetProgressMax(int value) {
  progress_max = value;
  calls.push_back("progress-max:" + std::to_string(value));
}

void RecordingWindow::SetProgressPosition(int value) {
  progress_position = value;
  calls.push_back("progress:" + std::to_string(value));
}

void RecordingWindow::ShowMessage(std::string_view text) {
  calls.push_back("message:" + std::string(text));
}

void RecordingWindow::SetControlsEnabled(bool enabled) {
  calls.push_back(enabled ? "enabled:1" : "enabled:0");
}

void RecordingWindow::Terminate() { calls.emplace_back("terminate"); }

void RecordingWindow::ReportFailure(const std::exception& failure) {
  calls.push_back("failure:" + ReportText(failure.what()));
  // Only an IoError carries a path. Other failures add nothing here, so positions in failure_paths
  // need not match those of the "failure:" entries.
  if (const auto* io_error = dynamic_cast<const IoError*>(&failure)) {
    failure_paths.push_back(io_error->path());
  }
}

std::vector<std::string> RecordingWindow::Calls(std::string_view prefix) const {
  std::vector<std::string> found;
  for (const auto& call : calls) {
    // The prefix should include the colon: "progress:" finds the positions alone, while "progress"
    // would take in "progress-min:" and "progress-max:" as well. "status:" turns "status:All Done"
    // into "All Done".
    if (call.starts_with(prefix)) found.push_back(call.substr(prefix.size()));
  }
  return found;
}

}  // namespace braidwell::testing
