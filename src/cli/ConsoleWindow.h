// The window of the console program: messages and failures go to stderr, and
// status and progress too when stderr is a terminal.
#pragma once

#include <chrono>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/Window.h"

namespace braidwell::cli {

// The name every line of braidwell-mux's own on stderr begins with.
inline constexpr char kProgramName[] = "braidwell-mux";

class ConsoleWindow : public Window {
 public:
  // `program` begins every line written: the name of the program that runs the mux.
  ConsoleWindow(std::ostream& err, bool err_is_terminal, std::string_view program = kProgramName)
      : err_(err), err_is_terminal_(err_is_terminal), program_(program) {}

  void ShowInputAdded(const std::string&) override {}
  void ShowInputRemoved(int) override {}
  void ShowInputsCleared() override {}
  // Throws Interrupted when SIGINT or SIGTERM waits (looked for at most every
  // 10 ms and every 64 calls, as some stages call this once per line).
  void ProcessMessages() override;
  void SetStatusText(std::string_view text) override;
  void Repaint() override {}
  void SetProgressMin(int value) override;
  void SetProgressMax(int value) override;
  void SetProgressPosition(int value) override;
  [[nodiscard]] int ProgressMax() const override { return progress_max_; }
  void ShowMessage(std::string_view text) override;
  void SetControlsEnabled(bool) override {}
  // The console program ends by itself once the batch mode returns.
  void Terminate() override {}
  // "<program>: <file>: <report text>" for a failure that concerns a file,
  // "<program>: <report text>" for any other.
  void ReportFailure(const std::exception& failure) override;
  // One "<program>: warning: ..." line each.
  void ShowWarnings(const std::vector<std::string>& warnings);
  // Lines that say what was done, each after the program's name.
  void ShowReports(const std::vector<std::string>& reports);

  // Ends a status line on the terminal before other text is written.
  void EndStatus();

 private:
  // Redraws the status line on the terminal.
  void DrawStatus();

  std::ostream& err_;
  bool err_is_terminal_;
  std::string_view program_;
  std::string status_;
  bool status_shown_ = false;
  int progress_min_ = 0;
  int progress_max_ = 100;
  int progress_position_ = 0;
  std::chrono::steady_clock::time_point last_look_{};
  int calls_since_look_ = 0;
};

}  // namespace braidwell::cli
