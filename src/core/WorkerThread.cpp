/*
 * Runs jobs one at a time on a second thread and replays their progress on the caller's. Start
 * stores a job and wakes RunJobs, which runs it outside the lock and then clears running_, the
 * flag that Finish and Abandon wait on. A failure travels back through failure_ and is thrown on
 * the caller's thread by Finish. The mutex guards the shared state, except the atomic block count,
 * which the job raises while it runs.
 */
#include "core/WorkerThread.h"

#include <chrono>
#include <utility>

namespace braidwell {
namespace {

// How often the caller looks at the window's messages while it waits for a job.
constexpr auto kLookEvery = std::chrono::milliseconds(5);

}  // namespace

WorkerThread::WorkerThread()
    : thread_([this](const std::stop_token& thread_stop) { RunJobs(thread_stop); }) {}

// The thread itself is asked to stop and joined by its jthread.
WorkerThread::~WorkerThread() { Abandon(); }

void WorkerThread::Start(Job job) {
  {
    std::lock_guard lock(mutex_);
    job_ = std::move(job);
    running_ = true;
    failure_ = nullptr;
    // A stop source cannot be reset once it was asked to stop, so each job gets a fresh one.
    job_stop_ = std::stop_source();
    blocks_looked_ = 0;
    blocks_counted_ = 0;
  }
  changed_.notify_all();
}

void WorkerThread::Finish(const std::function<void()>& look) {
  std::unique_lock lock(mutex_);
  for (bool over = false; !over;) {
    over = changed_.wait_for(lock, kLookEvery, [this] { return !running_; });
    // Read after the wait, so once the job is over this is its final count and no block is left
    // out.
    const std::int64_t looked = blocks_looked_;
    // Unlocked while `look` runs, and because Abandon locks the same mutex.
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

void WorkerThread::Abandon() noexcept {
  std::unique_lock lock(mutex_);
  job_stop_.request_stop();
  changed_.wait(lock, [this] { return !running_; });
  failure_ = nullptr;
}

void WorkerThread::RunJobs(const std::stop_token& thread_stop) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!changed_.wait(lock, thread_stop, [this] { return job_.has_value(); })) return;
    const Job job = *std::exchange(job_, std::nullopt);
    const std::stop_token job_stop = job_stop_.get_token();
    lock.unlock();
    std::exception_ptr failure;
    try {
      job([this, &job_stop] {
        if (job_stop.stop_requested()) throw Stopped{};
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

}  // namespace braidwell
