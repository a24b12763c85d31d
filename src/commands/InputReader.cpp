// The list's inputs, read off the window's thread.
#include "commands/InputReader.h"

#include <utility>

namespace braidwell::commands {

InputReader::InputReader(std::function<void()> read) : read_(std::move(read)) {}

InputReader::~InputReader() { Stop(); }

void InputReader::Read(std::string idx_path) {
  const std::lock_guard lock(mutex_);
  if (stopped_) return;
  waiting_.push_back(std::move(idx_path));
  // Started with the first input: a window that is never given one needs no thread.
  if (!thread_.joinable())
    thread_ = std::jthread([this](const std::stop_token& stop) { Run(stop); });
  queued_.notify_one();
}

std::vector<InputFacts> InputReader::TakeRead() {
  const std::lock_guard lock(mutex_);
  return std::exchange(done_, {});
}

bool InputReader::Busy() const {
  const std::lock_guard lock(mutex_);
  return reading_ || !waiting_.empty() || !done_.empty();
}

void InputReader::Stop() noexcept {
  {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
    waiting_.clear();
  }
  if (thread_.joinable()) {
    thread_.request_stop();
    thread_.join();
  }
}

void InputReader::Run(const std::stop_token& stop) {
  std::unique_lock lock(mutex_);
  while (queued_.wait(lock, stop, [&] { return !waiting_.empty(); })) {
    const std::string path = std::move(waiting_.front());
    waiting_.pop_front();
    reading_ = true;
    lock.unlock();
    InputFacts facts = ReadInputFacts(path);  // throws nothing
    lock.lock();
    reading_ = false;
    if (stop.stop_requested()) return;
    done_.push_back(std::move(facts));
    // Under the lock, so that Stop() cannot return between the check and the call.
    read_();
  }
}

}  // namespace braidwell::commands
