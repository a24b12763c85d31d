// The progress as the threads of a one-pass mux see it: the index thread shows
// nothing, and the copy holds its progress back until the plan is made.
#pragma once

#include <functional>
#include <stop_token>
#include <utility>
#include <vector>

#include "core/Progress.h"
#include "mux/PlanFeed.h"

namespace braidwell {

// The progress of the thread that writes the index: nothing is shown from
// there. Its looks at the messages are where that thread stops when asked to.
class IndexThreadProgress final : public Progress {
 public:
  explicit IndexThreadProgress(std::stop_token stop) : stop_(std::move(stop)) {}
  void ProcessMessages() override {
    if (stop_.stop_requested()) throw PlanAbandoned{};
  }
  void SetProgressMin(int) override {}
  void SetProgressMax(int) override {}
  void SetProgressPosition(int) override {}
  [[nodiscard]] int ProgressMax() const override { return 0; }

 private:
  std::stop_token stop_;
};

// The copy's progress while the plan is still being made: messages are
// handled at once, the progress bar's calls are held back until Release(), so
// that they come after what the window is told once the plan is made.
// `on_look` runs at every look at the messages.
class HeldProgress final : public Progress {
 public:
  HeldProgress(Progress& shown, std::function<void()> on_look)
      : shown_(shown), on_look_(std::move(on_look)) {}
  void ProcessMessages() override {
    shown_.ProcessMessages();
    on_look_();
  }
  void SetProgressMin(int value) override { Hold(&Progress::SetProgressMin, value); }
  void SetProgressMax(int value) override {
    max_ = value;
    Hold(&Progress::SetProgressMax, value);
  }
  void SetProgressPosition(int value) override { Hold(&Progress::SetProgressPosition, value); }
  [[nodiscard]] int ProgressMax() const override { return released_ ? shown_.ProgressMax() : max_; }

  [[nodiscard]] bool Released() const { return released_; }
  void Release() {
    released_ = true;
    for (const auto& [call, value] : held_) (shown_.*call)(value);
    held_.clear();
  }

 private:
  using ProgressCall = void (Progress::*)(int);
  void Hold(ProgressCall call, int value) {
    if (released_) {
      (shown_.*call)(value);
    } else {
      held_.emplace_back(call, value);
    }
  }

  Progress& shown_;
  std::function<void()> on_look_;
  std::vector<std::pair<ProgressCall, int>> held_;
  int max_ = 0;
  bool released_ = false;
};

}  // namespace braidwell
