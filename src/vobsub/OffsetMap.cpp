// An input's offsets in a merged .sub that leaves some of its packs out.
#include "vobsub/OffsetMap.h"

#include <algorithm>
#include <stdexcept>

#include "vobsub/PackLayout.h"

namespace braidwell::vobsub {
namespace {

// Signed like the offsets: kPackSize is unsigned, and mixing it into these sums and remainders
// would turn them unsigned.
constexpr auto kPack = static_cast<std::int64_t>(kPackSize);

}  // namespace

std::vector<PackSpan> SpansOfPacks(std::vector<std::int64_t> packs) {
  std::sort(packs.begin(), packs.end());
  // std::unique drops only neighbouring repeats, so the sort has to come first. A repeat left in
  // would open a second, overlapping span, which the OffsetMap constructor refuses.
  packs.erase(std::unique(packs.begin(), packs.end()), packs.end());
  std::vector<PackSpan> spans;
  for (const std::int64_t pack : packs) {
    // Offsets 0, 2048 and 6144 give the spans [0, 4096) and [6144, 8192).
    if (!spans.empty() && spans.back().end == pack) {
      spans.back().end = pack + kPack;
    } else {
      spans.push_back({pack, pack + kPack});
    }
  }
  return spans;
}

OffsetMap::OffsetMap(std::int64_t start, std::vector<PackSpan> left_out)
    : start_(start), left_out_(std::move(left_out)) {
  std::int64_t before = 0;
  std::int64_t previous_end = 0;
  for (const PackSpan& span : left_out_) {
    // previous_end starts at 0, so this also turns away a negative begin. The lookups below rely
    // on the order: they search the spans by halves.
    if (span.begin < previous_end || span.end <= span.begin || span.begin % kPack != 0 ||
        span.end % kPack != 0) {
      throw std::invalid_argument("OffsetMap: left-out packs out of order or not whole packs");
    }
    before_.push_back(before);
    before += span.end - span.begin;
    previous_end = span.end;
  }
}

std::optional<std::int64_t> OffsetMap::Map(std::int64_t offset) const {
  // The last span that begins at or before the byte.
  const auto after =
      std::upper_bound(left_out_.begin(), left_out_.end(), offset,
                       [](std::int64_t at, const PackSpan& s) { return at < s.begin; });
  if (after == left_out_.begin()) return start_ + offset;
  const auto i = static_cast<std::size_t>(after - left_out_.begin() - 1);
  const PackSpan& span = left_out_[i];
  if (offset < span.end) return std::nullopt;
  // With [2048, 4096) and [8192, 10240) left out, byte 10240 finds the second span: before_ is
  // 2048, the span 2048 more, so it lands at start_ + 6144.
  return start_ + offset - before_[i] - (span.end - span.begin);
}

std::int64_t OffsetMap::MapNearest(std::int64_t offset) const {
  const auto after =
      std::upper_bound(left_out_.begin(), left_out_.end(), offset,
                       [](std::int64_t at, const PackSpan& s) { return at < s.begin; });
  if (after == left_out_.begin()) return start_ + offset;
  const auto i = static_cast<std::size_t>(after - left_out_.begin() - 1);
  const PackSpan& span = left_out_[i];
  // A left-out byte counts as its span's end: with [2048, 4096) left out, byte 3000 gives start_ +
  // 4096 - 2048.
  return start_ + std::max(offset, span.end) - before_[i] - (span.end - span.begin);
}

std::int64_t OffsetMap::InputOffsetOf(std::int64_t merged) const {
  std::int64_t offset = merged - start_;
  // Each span that begins at or before the byte as far as it has moved yet
  // puts it further on.
  for (const PackSpan& span : left_out_) {
    // A span that begins exactly at the offset is still added, since the kept byte landing there
    // is the one after the span: 2048 past start_ gives 4096 when [2048, 4096) is left out.
    if (span.begin > offset) break;
    offset += span.end - span.begin;
  }
  return offset;
}

std::int64_t OffsetMap::LeftOutBytes(std::int64_t size) const {
  std::int64_t bytes = 0;
  for (const PackSpan& span : left_out_) {
    if (span.begin >= size) break;
    // The span that `size` falls in counts only up to `size`.
    bytes += std::min(span.end, size) - span.begin;
  }
  return bytes;
}

}  // namespace braidwell::vobsub
