#include "vobsub/PackReader.h"

#include <algorithm>
#include <cstring>

namespace braidwell::vobsub {
namespace {

// Large enough that a read costs little beside its bytes, small enough to stay
// in the cache.
constexpr std::int64_t kPacksPerRead = 128;

}  // namespace

PackReader::PackReader(const std::string& path)
    : own_file_(std::in_place, path, File::Mode::kRead), file_(*own_file_) {
  SizeBuffer();
}

PackReader::PackReader(File& file) : file_(file) { SizeBuffer(); }

void PackReader::SizeBuffer() {
  // A small file needs no more than its own size (and a pack at least).
  const std::int64_t size = file_.Size();
  const auto packs = static_cast<std::size_t>(
      std::clamp<std::int64_t>(size / static_cast<std::int64_t>(kPackSize) + 1, 1, kPacksPerRead));
  buffer_.resize(packs * kPackSize);
}

std::optional<PackView> PackReader::Next() {
  while (end_ - position_ < kPackSize && !ended_) {
    // Keep the torn pack's bytes and read on behind them.
    std::memmove(buffer_.data(), buffer_.data() + position_, end_ - position_);
    end_ -= position_;
    position_ = 0;
    const std::size_t n = file_.ReadSome(std::span(buffer_).subspan(end_));
    if (n == 0) ended_ = true;
    end_ += n;
    bytes_read_ += static_cast<std::int64_t>(n);
  }
  if (end_ - position_ < kPackSize) return std::nullopt;
  const PackView pack(buffer_.data() + position_, kPackSize);
  position_ += kPackSize;
  offset_ += static_cast<std::int64_t>(kPackSize);
  return pack;
}

}  // namespace braidwell::vobsub
