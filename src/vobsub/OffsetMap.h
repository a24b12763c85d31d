// Where the bytes of one input's .sub land in a merged .sub that leaves some
// of its packs out: input offset to merged offset, or left out.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace braidwell::vobsub {

// Whole packs of an input's own .sub, [begin, end).
struct PackSpan {
  std::int64_t begin = 0;
  std::int64_t end = 0;

  friend bool operator==(const PackSpan&, const PackSpan&) = default;
};

// The packs `packs` (offsets of their first bytes, in any order, repeats
// allowed) as spans in file order, neighbours joined.
[[nodiscard]] std::vector<PackSpan> SpansOfPacks(std::vector<std::int64_t> packs);

// An input laid at `start` of a merged .sub, its packs in `left_out` not
// written: every byte after a left-out pack moves down by the bytes left out
// before it. Every patch source, the index's fileposes and the readers of a
// laid-out .sub map through it, so that they agree on where a byte goes.
class OffsetMap {
 public:
  OffsetMap() = default;
  // Throws std::invalid_argument unless `left_out` is in file order, its spans
  // apart from one another, whole packs and at offsets of 0 or more.
  OffsetMap(std::int64_t start, std::vector<PackSpan> left_out);

  // Where input byte `offset` lies in the merged .sub; nothing when it is left out.
  [[nodiscard]] std::optional<std::int64_t> Map(std::int64_t offset) const;
  // The same, a left-out byte giving where the next kept byte lands: for
  // boundaries and ends of ranges.
  [[nodiscard]] std::int64_t MapNearest(std::int64_t offset) const;
  // The input offset of a kept byte at `merged` in the merged .sub.
  [[nodiscard]] std::int64_t InputOffsetOf(std::int64_t merged) const;
  // The bytes left out of the input's first `size` bytes.
  [[nodiscard]] std::int64_t LeftOutBytes(std::int64_t size) const;

  [[nodiscard]] std::int64_t start() const { return start_; }
  [[nodiscard]] std::span<const PackSpan> left_out() const { return left_out_; }

 private:
  std::int64_t start_ = 0;
  std::vector<PackSpan> left_out_;
  // Per span, the bytes left out before it.
  std::vector<std::int64_t> before_;
};

}  // namespace braidwell::vobsub
