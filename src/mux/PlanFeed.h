// How the thread that writes a one-pass mux's index hands the plan, input by
// input, to the copy on the calling thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/Progress.h"
#include "subdata/MuxSubData.h"

namespace braidwell {

// Thrown where the plan turns out not to be possible (on the copy's side) or
// is no longer wanted (on the index thread); it never leaves the one-pass mux.
struct PlanAbandoned {};

// What the thread that writes the index hands to the copy: the changes to each
// input as soon as they are known, then the warnings, or word that the plan
// cannot be made.
class PlanFeed {
 public:
  enum class State { kPlanning, kMade, kFailed };

  void Publish(subdata::InputChanges changes) {
    {
      std::lock_guard lock(mutex_);
      published_.push_back(std::move(changes));
    }
    changed_.notify_all();
  }
  void Finish(std::vector<std::string> warnings) {
    {
      std::lock_guard lock(mutex_);
      warnings_ = std::move(warnings);
      state_ = State::kMade;
    }
    changed_.notify_all();
  }
  void Fail() {
    {
      std::lock_guard lock(mutex_);
      state_ = State::kFailed;
    }
    changed_.notify_all();
  }

  [[nodiscard]] State state() const { return state_; }

  // The changes to input i (from 0), once known; nothing when the plan cannot
  // be made. `progress` handles its messages while this waits.
  std::optional<subdata::InputChanges> ChangesOf(std::size_t i, Progress& progress) {
    std::unique_lock lock(mutex_);
    WaitWhile(lock, progress, [&] { return published_.size() <= i && state_ == State::kPlanning; });
    if (published_.size() <= i) return std::nullopt;
    return published_[i];
  }
  // Waits until the plan is made (true) or cannot be (false).
  bool WaitUntilSettled(Progress& progress) {
    std::unique_lock lock(mutex_);
    WaitWhile(lock, progress, [this] { return state_ == State::kPlanning; });
    return state_ == State::kMade;
  }
  [[nodiscard]] std::vector<std::string> TakeWarnings() {
    std::lock_guard lock(mutex_);
    return std::move(warnings_);
  }

 private:
  template <typename Waiting>
  void WaitWhile(std::unique_lock<std::mutex>& lock, Progress& progress, Waiting waiting) {
    // Well inside the window's own interval between looks at its messages.
    constexpr auto kLookEvery = std::chrono::milliseconds(10);
    while (!changed_.wait_for(lock, kLookEvery, [&] { return !waiting(); })) {
      lock.unlock();
      progress.ProcessMessages();
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<subdata::InputChanges> published_;
  std::vector<std::string> warnings_;
  std::atomic<State> state_ = State::kPlanning;
};

}  // namespace braidwell
