// A second thread for work that a command splits in two: the caller hands it
// one part and does the other itself; neither waits for the other until the
// part is done, so each keeps one processor busy without handing pieces to and
// fro (a thread woken for every piece tends to be woken on the waker's
// processor, and the two then share it). Every thread of the engine is one of
// these or a std::jthread stopped through its stop_token.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace braidwell {

class WorkerThread {
 public:
  // A job gets `look`, to call once before each block it works on; `look`
  // throws when the job is to stop.
  using Job = std::function<void(const std::function<void()>& look)>;

  WorkerThread();
  // Stops a job under way at its next block and ends the thread.
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Starts `job`; the job before must be finished or abandoned.
  void Start(Job job);
  // Waits for the job, calling `look` here once for every block the job has
  // looked at, as it goes; then throws the job's failure, if any. When `look`
  // throws, the job is abandoned and that is thrown instead.
  void Finish(const std::function<void()>& look);
  // Stops the job at its next block and waits for it. Its failure is dropped:
  // the caller is reporting one that came before it.
  void Abandon() noexcept;

 private:
  struct Stopped {};

  void RunJobs(const std::stop_token& thread_stop);

  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::optional<Job> job_;      // waiting to be taken by the thread
  bool running_ = false;        // a job is started and not yet over
  std::exception_ptr failure_;  // of the last job
  std::stop_source job_stop_;   // asks the job under way to stop
  std::atomic<std::int64_t> blocks_looked_ = 0;
  std::int64_t blocks_counted_ = 0;  // blocks the caller has looked at for the job

  std::jthread thread_;  // last: it starts once everything above is ready, and stops first
};

}  // namespace braidwell
