/*
 * Hands filled buffers to one writer thread through queued_ and gets them back through free_;
 * mutex_ guards both lists and changed_ wakes the side that waits. The caller alternates
 * TakeBuffer() and Queue(), then calls Drain() before giving the object up, as the destructor
 * drops what is still queued. A failed write ends the writer, and its exception reaches the caller
 * from TakeBuffer() or Drain().
 */
#include "io/WriteBehind.h"

namespace braidwell {

WriteBehind::WriteBehind(File& file, std::size_t buffer_size, std::size_t buffers)
    : file_(file), buffers_(buffers, std::vector<std::uint8_t>(buffer_size)) {
  for (std::size_t b = 0; b < buffers; ++b) free_.push_back(b);
  writer_ = std::thread([this] { WriteQueued(); });
}

WriteBehind::~WriteBehind() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  writer_.join();
}

std::span<std::uint8_t> WriteBehind::TakeBuffer() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !free_.empty() || failure_; });
  if (failure_) {
    // ThrowFailure() locks mutex_ itself, and a std::mutex must not be locked twice by one thread.
    lock.unlock();
    ThrowFailure();
  }
  taken_ = free_.back();
  free_.pop_back();
  return buffers_[taken_];
}

void WriteBehind::Queue(std::size_t length) {
  {
    std::lock_guard lock(mutex_);
    queued_.push_back({taken_, length});
  }
  changed_.notify_all();
}

void WriteBehind::Drain() {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return (queued_.empty() && !writing_) || failure_; });
  }
  ThrowFailure();
}

void WriteBehind::ThrowFailure() {
  std::exception_ptr failure;
  {
    std::lock_guard lock(mutex_);
    failure = failure_;
  }
  if (failure) std::rethrow_exception(failure);
}

void WriteBehind::WriteQueued() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !queued_.empty() || stopping_; });
    if (stopping_) return;
    const Piece piece = queued_.front();
    queued_.pop_front();
    writing_ = true;
    // The write runs unlocked so that the caller can fill and queue other buffers meanwhile; this
    // piece's buffer is in neither list until the write ends.
    lock.unlock();
    std::exception_ptr failure;
    try {
      file_.WriteAll(std::span(buffers_[piece.buffer]).first(piece.length));
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    writing_ = false;
    free_.push_back(piece.buffer);
    if (failure) {
      // Nothing after a failed write is written, as with plain writes.
      failure_ = failure;
      queued_.clear();
    }
    changed_.notify_all();
    if (failure_) return;
  }
}

}  // namespace braidwell
