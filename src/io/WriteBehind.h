// Writes to a file from a second thread, in the order the bytes were queued, so
// that the caller reads and prepares the next bytes while the last ones are
// written: reading and writing then each take one processor.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "io/File.h"

namespace braidwell {

class WriteBehind {
 public:
  // Writes to `file`, which must outlive this object and which only the writer
  // touches until Drain() returns. `buffers` buffers of `buffer_size` bytes
  // bound the memory and the bytes queued.
  WriteBehind(File& file, std::size_t buffer_size, std::size_t buffers);
  // Stops the writer; bytes still queued are not written.
  ~WriteBehind();
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  // A buffer to fill, once one is free. Throws what made the writer fail.
  [[nodiscard]] std::span<std::uint8_t> TakeBuffer();
  // Queues the first `length` bytes of the buffer TakeBuffer() gave last.
  void Queue(std::size_t length);
  // Waits until every byte queued is written, then throws what made the writer
  // fail, if anything did: that failure came before anything the caller did
  // since, as a plain write would have reported it first.
  void Drain();

 private:
  struct Piece {
    std::size_t buffer;
    std::size_t length;
  };

  void WriteQueued();
  void ThrowFailure();

  File& file_;
  std::vector<std::vector<std::uint8_t>> buffers_;
  std::size_t taken_ = 0;  // the buffer TakeBuffer() gave last

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Piece> queued_;
  std::vector<std::size_t> free_;
  bool writing_ = false;  // the writer holds a piece that is no longer queued
  bool stopping_ = false;
  std::exception_ptr failure_;

  std::thread writer_;  // last: it starts once everything above is ready
};

}  // namespace braidwell
