/*
 * Runs one job at a time on a second thread, with job, state and failure handed over under one
 * mutex and one condition variable. Start posts a job, RunJobs takes it, and Finish or Abandon
 * must see it end before the next Start.
 */
#include "subdata/CopyThread.h"

#include <chrono>
#include <utility>

namespace braidwell::subdata {
namespace {

// How often the caller looks at the window's messages while it waits for a job.
constexpr auto kLookEvery = std::chrono::milliseconds(5);

}  // namespace

CopyThread::CopyThread() : thread_([this] { RunJobs(); }) {}

CopyThread::~CopyThread() {
  // The thread checks stopping_ only between jobs, so a running job is ended first.
  Abandon();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void CopyThread::Start(Job job) {
  {
    std::lock_guard lock(mutex_);
    job_ = std::move(job);
    running_ = true;
    failure_ = nullptr;
    abandoned_ = false;
    blocks_looked_ = 0;
    blocks_counted_ = 0;
  }
  changed_.notify_all();
}

void CopyThread::Finish(const std::function<void()>& look) {
  std::unique_lock lock(mutex_);
  for (bool over = false; !over;) {
    over = changed_.wait_for(lock, kLookEvery, [this] { return !running_; });
    // Read after the wait: once running_ is false the count is final, so with 7 looked at and 5
    // counted, the last round makes the 2 missing calls.
    const std::int64_t looked = blocks_looked_;
    // Released so the thread can end its job during look, and because Abandon locks the mutex
    // itself.
    lock.unlock();
    try {
      for (; blocks_counted_ < looked; ++blocks_counted_) look();
    } catch (...) {
      Abandon();
      throw;
    }
    lock.lock();
  }
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void CopyThread::Abandon() noexcept {
  abandoned_ = true;
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !running_; });
  failure_ = nullptr;
}

void CopyThread::RunJobs() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return job_.has_value() || stopping_; });
    if (stopping_) return;
    const Job job = *std::exchange(job_, std::nullopt);
    lock.unlock();
    std::exception_ptr failure;
    try {
      job([this] {
        // Thrown before counting, so the block not copied is not counted.
        if (abandoned_) throw Stopped{};
        ++blocks_looked_;
      });
    } catch (const Stopped&) {
      // Abandoned: nothing to report.
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    failure_ = failure;
    running_ = false;
    changed_.notify_all();
  }
}

}  // namespace braidwell::subdata
