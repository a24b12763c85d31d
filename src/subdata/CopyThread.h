// A second thread for the copy of a large mux. The caller hands it the second
// half of an input and copies the first half itself; neither waits for the
// other until the input is done, so each keeps one processor busy without
// handing pieces to and fro (a thread woken for every piece tends to be woken
// on the waker's processor, and the two then share it).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace braidwell::subdata {

class CopyThread {
 public:
  // A job gets `look`, to call once before each block it copies; `look` throws
  // when the job is to stop.
  using Job = std::function<void(const std::function<void()>& look)>;

  CopyThread();
  // Stops a job under way at its next block and ends the thread.
  ~CopyThread();
  CopyThread(const CopyThread&) = delete;
  CopyThread& operator=(const CopyThread&) = delete;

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

  void RunJobs();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<Job> job_;  // waiting to be taken by the thread
  bool running_ = false;    // a job is started and not yet over
  bool stopping_ = false;
  std::exception_ptr failure_;  // of the last job
  std::atomic<bool> abandoned_ = false;
  std::atomic<std::int64_t> blocks_looked_ = 0;
  std::int64_t blocks_counted_ = 0;  // blocks the caller has looked at for the job

  std::thread thread_;  // last: it starts once everything above is ready
};

}  // namespace braidwell::subdata
