#include "cli/ConsoleWindow.h"

#include <algorithm>

#include "core/ReportText.h"

namespace braidwell::cli {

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
  const int range = std::max(1, progress_max_ - progress_min_);
  const int done =
      std::clamp((progress_position_ - progress_min_) * kBarWidth / range, 0, kBarWidth);
  err_ << "\r\033[K[" << std::string(static_cast<std::size_t>(done), '#')
       << std::string(static_cast<std::size_t>(kBarWidth - done), ' ') << "] " << status_
       << std::flush;
  status_shown_ = true;
}

void ConsoleWindow::EndStatus() {
  if (status_shown_) err_ << '\n';
  status_shown_ = false;
}

void ConsoleWindow::ShowMessage(std::string_view text) {
  EndStatus();
  std::string lines(text);
  std::replace(lines.begin(), lines.end(), '\r', '\n');
  err_ << lines << '\n' << std::flush;
}

void ConsoleWindow::ReportFailure(const std::exception& failure) {
  EndStatus();
  err_ << ReportText(failure.what()) << '\n' << std::flush;
}

}  // namespace braidwell::cli
