// The window as the threads of a one-pass mux see it: the index thread shows
// nothing, and the copy holds its progress back until the plan is made.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Window.h"
#include "mux/PlanFeed.h"

namespace braidwell {

// The window of the thread that writes the index: nothing is shown from there.
// Its looks at the messages are where that thread stops when it is cancelled.
class IndexThreadWindow final : public Window {
 public:
  explicit IndexThreadWindow(const PlanFeed& feed) : feed_(feed) {}
  void ShowInputAdded(const std::string&) override {}
  void ShowInputRemoved(int) override {}
  void ShowInputsCleared() override {}
  void ProcessMessages() override {
    if (feed_.Cancelled()) throw PlanAbandoned{};
  }
  void SetStatusText(std::string_view) override {}
  void Repaint() override {}
  void SetProgressMin(int) override {}
  void SetProgressMax(int) override {}
  void SetProgressPosition(int) override {}
  [[nodiscard]] int ProgressMax() const override { return 0; }
  void ShowMessage(std::string_view) override {}
  void SetControlsEnabled(bool) override {}
  void Terminate() override {}
  void ReportFailure(const std::exception&) override {}

 private:
  const PlanFeed& feed_;
};

// The copy's view of the window while the plan is still being made: messages
// are handled at once, the progress bar's calls are held back until Release(),
// so that they come after what the window is told once the plan is made.
// `on_look` runs at every look at the messages.
class HeldProgressWindow final : public Window {
 public:
  HeldProgressWindow(Window& shown, std::function<void()> on_look)
      : shown_(shown), on_look_(std::move(on_look)) {}
  void ShowInputAdded(const std::string& path) override { shown_.ShowInputAdded(path); }
  void ShowInputRemoved(int position) override { shown_.ShowInputRemoved(position); }
  void ShowInputsCleared() override { shown_.ShowInputsCleared(); }
  void ProcessMessages() override {
    shown_.ProcessMessages();
    on_look_();
  }
  void SetStatusText(std::string_view text) override { shown_.SetStatusText(text); }
  void Repaint() override { shown_.Repaint(); }
  void SetProgressMin(int value) override { Progress(&Window::SetProgressMin, value); }
  void SetProgressMax(int value) override {
    max_ = value;
    Progress(&Window::SetProgressMax, value);
  }
  void SetProgressPosition(int value) override { Progress(&Window::SetProgressPosition, value); }
  [[nodiscard]] int ProgressMax() const override { return released_ ? shown_.ProgressMax() : max_; }
  void ShowMessage(std::string_view text) override { shown_.ShowMessage(text); }
  void SetControlsEnabled(bool enabled) override { shown_.SetControlsEnabled(enabled); }
  void Terminate() override { shown_.Terminate(); }
  void ReportFailure(const std::exception& failure) override { shown_.ReportFailure(failure); }

  [[nodiscard]] bool Released() const { return released_; }
  void Release() {
    released_ = true;
    for (const auto& [call, value] : held_) (shown_.*call)(value);
    held_.clear();
  }

 private:
  using ProgressCall = void (Window::*)(int);
  void Progress(ProgressCall call, int value) {
    if (released_) {
      (shown_.*call)(value);
    } else {
      held_.emplace_back(call, value);
    }
  }

  Window& shown_;
  std::function<void()> on_look_;
  std::vector<std::pair<ProgressCall, int>> held_;
  int max_ = 0;
  bool released_ = false;
};

}  // namespace braidwell
