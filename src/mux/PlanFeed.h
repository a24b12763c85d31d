// How the changes a mux's plan makes to each input reach its copy: handed
// over as soon as they are final, so that the plan goes on beside the copy
// of the inputs already planned.
#pragma once

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <stop_token>
#include <utility>
#include <vector>

#include "core/Progress.h"
#include "mux/MuxPlan.h"

namespace braidwell {

class PlanFeed final : public ChangesSink {
 public:
  void Publish(subdata::InputChanges changes) override {
    {
      std::lock_guard lock(mutex_);
      published_.push_back(std::move(changes));
    }
    changed_.notify_all();
  }
  // No more changes come: the plan is made, or it failed.
  void Close() {
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
    }
    changed_.notify_all();
  }

  // No more changes come, because the plan met `refusal` (an edit that
  // cannot be made): the copy stops at its next input and raises it.
  void Refuse(std::exception_ptr refusal) {
    {
      std::lock_guard lock(mutex_);
      refusal_ = std::move(refusal);
      closed_ = true;
    }
    changed_.notify_all();
  }
  // Raises the refusal the plan met, if any; once the plan has ended.
  void RaiseRefusal() {
    std::lock_guard lock(mutex_);
    if (refusal_) std::rethrow_exception(refusal_);
  }

  // The changes to input k (from 1), waiting for them while `progress`
  // handles its messages; none when the plan ended without them. Throws the
  // plan's refusal when it ended with one before them.
  [[nodiscard]] subdata::InputChanges Take(int k, Progress& progress) {
    const auto i = static_cast<std::size_t>(k - 1);
    // Well inside the window's own interval between looks at its messages.
    constexpr auto kLookEvery = std::chrono::milliseconds(10);
    std::unique_lock lock(mutex_);
    while (!changed_.wait_for(lock, kLookEvery, [&] { return i < published_.size() || closed_; })) {
      lock.unlock();
      progress.ProcessMessages();
      lock.lock();
    }
    if (i < published_.size()) return std::move(published_[i]);
    if (refusal_) std::rethrow_exception(refusal_);
    return {};
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<subdata::InputChanges> published_;
  bool closed_ = false;
  std::exception_ptr refusal_;
};

// Thrown where a plan finished on a second thread is no longer wanted,
// because the copy failed; it never leaves the mux.
struct PlanStopped {};

// The progress of a plan finished on a second thread: nothing is shown from
// there, and its looks at the messages are where it stops when asked to.
class PlanThreadProgress final : public Progress {
 public:
  explicit PlanThreadProgress(std::stop_token stop) : stop_(std::move(stop)) {}
  void ProcessMessages() override {
    if (stop_.stop_requested()) throw PlanStopped{};
  }
  void SetProgressMin(int) override {}
  void SetProgressMax(int) override {}
  void SetProgressPosition(int) override {}
  [[nodiscard]] int ProgressMax() const override { return 0; }

 private:
  std::stop_token stop_;
};

}  // namespace braidwell
