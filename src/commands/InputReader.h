// Reads the inputs added to the list on a thread of its own, one after the
// other, so that the window stays responsive while a large .sub is read.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "commands/InputFacts.h"

namespace braidwell::commands {

class InputReader {
 public:
  // `read` runs on the reader's thread once an input is read; it must only
  // ask the window's thread to call TakeRead(), as a posted message does.
  explicit InputReader(std::function<void()> read);
  // Stop() first.
  ~InputReader();
  InputReader(const InputReader&) = delete;
  InputReader& operator=(const InputReader&) = delete;

  // Queues the input at `idx_path` for reading (ReadInputFacts).
  void Read(std::string idx_path);
  // The inputs read since the last call, in the order queued.
  [[nodiscard]] std::vector<InputFacts> TakeRead();
  // True while an input is queued, being read, or read and not yet taken.
  [[nodiscard]] bool Busy() const;
  // Waits for the input being read and drops the queue; `read` is not called
  // after this returns. Read() afterwards does nothing.
  void Stop() noexcept;

 private:
  void Run(const std::stop_token& stop);

  std::function<void()> read_;
  mutable std::mutex mutex_;
  std::condition_variable_any queued_;
  std::deque<std::string> waiting_;
  std::vector<InputFacts> done_;
  bool reading_ = false;
  bool stopped_ = false;
  std::jthread thread_;  // last: started once everything above is ready, stopped first
};

}  // namespace braidwell::commands
