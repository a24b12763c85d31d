/*
 * Writes messages, failures, warnings and reports to err_, and on a terminal also a status line
 * that is redrawn in place. The setters store their value and redraw through DrawStatus, which
 * notes in status_shown_ that a line is open; the writers of whole lines call EndStatus first, so
 * their text starts on a fresh line. ProcessMessages turns a waiting signal into an Interrupted
 * exception, so its callers must be able to unwind.
 */
#include "cli/ConsoleWindow.h"

#include <algorithm>

#include "cli/Interruption.h"
#include "mux/BatchReport.h"

namespace braidwell::cli {

void ConsoleWindow::ProcessMessages() {
  // Some stages call this once per index line: the clock is read every 64 calls.
  constexpr int kCallsPerClockRead = 64;
  // Calls 1 to 63 return here. The 64th starts the count anew even when the clock then says it is
  // too early, so the next chance comes 64 calls later.
  if (++calls_since_look_ < kCallsPerClockRead) return;
  calls_since_look_ = 0;
  constexpr auto kLookInterval = std::chrono::milliseconds(10);
  const auto now = std::chrono::steady_clock::now();
  if (now - last_look_ < kLookInterval) return;
  last_look_ = now;
  if (const auto signal_number = TakeInterruption()) throw Interrupted{*signal_number};
}

void ConsoleWindow::SetStatusText(std::string_view text) {
  status_ = text;
  DrawStatus();
}

void ConsoleWindow::SetProgressMin(int value) {
  progress_min_ = value;
  DrawStatus();
}

void ConsoleWindow::SetProgressMax(int value) {
  progress_max_ = value;
  DrawStatus();
}

void ConsoleWindow::SetProgressPosition(int value) {
  progress_position_ = value;
  DrawStatus();
}

void ConsoleWindow::DrawStatus() {
  if (!err_is_terminal_ || status_.empty()) return;
  constexpr int kBarWidth = 20;
  // At least 1, so that an empty or reversed range never divides by zero or by a negative number.
  const int range = std::max(1, progress_max_ - progress_min_);
  // Multiplied before the integer division, which would otherwise give 0 until the end: position
  // 50 of 0 to 100 gives 50 * 20 / 100 = 10 marks. The clamp keeps both string lengths below from
  // going negative when the position lies outside the range.
  const int done =
      std::clamp((progress_position_ - progress_min_) * kBarWidth / range, 0, kBarWidth);
  err_ << "\r\033[K[" << std::string(static_cast<std::size_t>(done), '#')
       << std::string(static_cast<std::size_t>(kBarWidth - done), ' ') << "] " << status_
       << std::flush;
  status_shown_ = true;
}

void ConsoleWindow::EndStatus() {
  // Nothing was drawn when stderr is no terminal, so no stray empty line gets into a redirected
  // log.
  if (status_shown_) err_ << '\n';
  status_shown_ = false;
}

void ConsoleWindow::ShowMessage(std::string_view text) {
  EndStatus();
  err_ << MessageLine(program_, text, err_is_terminal_) << std::flush;
}

void ConsoleWindow::ReportFailure(const std::exception& failure) {
  EndStatus();
  err_ << FailureLine(program_, failure) << std::flush;
}

void ConsoleWindow::ShowWarnings(const std::vector<std::string>& warnings) {
  EndStatus();
  for (const auto& warning : warnings) err_ << WarningLine(program_, warning);
  err_ << std::flush;
}

void ConsoleWindow::ShowReports(const std::vector<std::string>& reports) {
  EndStatus();
  for (const auto& report : reports) err_ << program_ << ": " << report << '\n';
  err_ << std::flush;
}

}  // namespace braidwell::cli
