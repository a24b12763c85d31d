// A window that records every call the engine makes, in order.
#pragma once

#include <string>
#include <vector>

#include "core/Window.h"

namespace braidwell::testing {

class RecordingWindow : public Window {
 public:
  std::vector<std::string> calls;  // e.g. "status:All Done", "message:...", "enabled:0"
  int progress_min = 0;
  int progress_max = 100;
  int progress_position = 0;
  int process_messages_calls = 0;
  // The file each reported failure named, for the failures that name one.
  std::vector<std::string> failure_paths;

  void ShowInputAdded(const std::string& path) override;
  void ShowInputRemoved(int position) override;
  void ShowInputsCleared() override;
  void ProcessMessages() override { ++process_messages_calls; }
  void SetStatusText(std::string_view text) override;
  void Repaint() override;
  void SetProgressMin(int value) override;
  void SetProgressMax(int value) override;
  void SetProgressPosition(int value) override;
  [[nodiscard]] int ProgressMax() const override { return progress_max; }
  void ShowMessage(std::string_view text) override;
  void SetControlsEnabled(bool enabled) override;
  void Terminate() override;
  void ReportFailure(const std::exception& failure) override;

  // The recorded calls that start with `prefix`, without it.
  [[nodiscard]] std::vector<std::string> Calls(std::string_view prefix) const;
};

}  // namespace braidwell::testing
