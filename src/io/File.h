// An open file that throws IoError at the failing call and closes itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "io/Sys.h"

namespace braidwell {

class File {
 public:
  enum class Mode {
    kRead,          // an existing file, read only
    kCreate,        // created or emptied, read and write
    kReadWrite,     // an existing file, read and write
    kAppend,        // an existing file, writes go after its last byte
    kOpenOrCreate,  // created when missing, kept as it is otherwise, read and write
    kCreateNew,     // created, read and write; fails when anything, even a link, has the name
  };

  // Opens `path`; throws IoError when it cannot.
  File(std::string path, Mode mode);
  ~File() noexcept;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Reads up to buffer.size() bytes at the current position; 0 at the end.
  [[nodiscard]] std::size_t ReadSome(std::span<std::uint8_t> buffer);
  // Writes every byte; a write that cannot finish throws ("Disk full" when no
  // byte more fits).
  void WriteAll(std::span<const std::uint8_t> bytes);
  // Positioned forms of the above; they leave the current position alone.
  [[nodiscard]] std::size_t ReadSomeAt(std::span<std::uint8_t> buffer, std::int64_t offset);
  // Reads until `buffer` is full or the file ends; returns the bytes read.
  [[nodiscard]] std::size_t ReadFullAt(std::span<std::uint8_t> buffer, std::int64_t offset);
  void WriteAllAt(std::span<const std::uint8_t> bytes, std::int64_t offset);
  // Copies up to `count` bytes from `source_offset` of `source` to `offset` of
  // this file, inside the kernel where it can, leaving both positions alone;
  // returns the bytes copied, 0 at the end of `source`. Throws IoError.
  [[nodiscard]] std::size_t CopyFrom(File& source, std::int64_t source_offset, std::int64_t offset,
                                     std::size_t count);
  [[nodiscard]] std::int64_t Size();
  // Cuts the file to `size` bytes; throws IoError.
  void Truncate(std::int64_t size);
  // Sets aside room for `size` bytes that are about to be written, where the
  // file system can. Only a help to the writes: when no room can be set aside
  // (no support, a full disk, a size limit), nothing is, and the writes meet
  // and report the same condition themselves.
  void Reserve(std::int64_t size) noexcept;
  // Closes and reports a failure to do so; the destructor closes silently.
  void Close();

  [[nodiscard]] const std::string& path() const noexcept { return path_; }

 private:
  [[noreturn]] void Fail(int error) const;

  std::string path_;
  sys::NativeFile file_ = sys::kNoFile;
};

// True only when `path` names a regular file (not a folder, pipe or device).
[[nodiscard]] bool RegularFileExists(const std::string& path);

}  // namespace braidwell
