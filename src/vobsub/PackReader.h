// Reads a .sub front to back, one whole 2048-byte pack at a time, through a
// buffer of fixed size.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "io/File.h"
#include "vobsub/PackLayout.h"

namespace braidwell::vobsub {

using vobsub::kPackSize;
using PackView = std::span<const std::uint8_t, kPackSize>;

class PackReader {
 public:
  // Opens `path` for reading; throws IoError.
  explicit PackReader(const std::string& path);
  // Reads `file`, open and at its start, which must outlive the reader.
  explicit PackReader(File& file);
  // It may refer to its own file.
  PackReader(const PackReader&) = delete;
  PackReader& operator=(const PackReader&) = delete;

  // The next whole pack, valid until the next call; nothing at the end of the
  // file. Throws IoError.
  [[nodiscard]] std::optional<PackView> Next();
  // Where the pack last handed out begins.
  [[nodiscard]] std::int64_t offset() const noexcept { return offset_; }
  // The bytes read so far; at the end, the file's size.
  [[nodiscard]] std::int64_t bytes_read() const noexcept { return bytes_read_; }
  // At the end: the bytes after the last whole pack.
  [[nodiscard]] std::size_t tail_bytes() const noexcept { return end_ - position_; }
  // At the end: those bytes, a pack the file cuts short (players still read it).
  [[nodiscard]] std::span<const std::uint8_t> tail() const noexcept {
    return std::span(buffer_).subspan(position_, end_ - position_);
  }

 private:
  void SizeBuffer();

  std::optional<File> own_file_;
  File& file_;
  std::vector<std::uint8_t> buffer_;
  std::size_t position_ = 0;
  std::size_t end_ = 0;
  std::int64_t offset_ = -static_cast<std::int64_t>(kPackSize);
  std::int64_t bytes_read_ = 0;
  bool ended_ = false;
};

}  // namespace braidwell::vobsub
