// Which stream of a pair owns each pack of its .sub.
//
// When the pair's packs carry the numbers of their streams, a pack belongs to
// the stream whose declared index its substream number names (0x20 + index);
// otherwise each stream owns the run of packs from its first filepos up to the
// next stream's first filepos.
//   - "Carry the numbers of their streams": the pair has two or more streams,
//     and at least two different substream numbers among its subtitle packs
//     name an index that an id line declares.
//   - By number: when two streams declare the same index, the first owns the
//     packs; a number that names no stream, or a pack that is no subtitle pack,
//     belongs to no stream.
//   - By runs: a stream's first filepos is the lowest filepos of its timestamp
//     lines; a pack belongs to the stream with the greatest first filepos at or
//     below the pack's start (for equal ones the later stream); packs before
//     every first filepos, and streams without a filepos, own nothing. A
//     filepos inside a pack gives that pack to the stream before.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "pair/PairIndex.h"

namespace braidwell::pair {

inline constexpr int kNoStream = -1;

class PackOwners {
 public:
  explicit PackOwners(const PairIndex& index) : PackOwners(index.streams, index.timestamps) {}
  // The same from the streams and their timestamps in any order.
  PackOwners(const std::vector<StreamReport>& streams, const std::vector<TimestampRef>& timestamps);

  // The stream that owns a subtitle pack with this substream number, by number.
  [[nodiscard]] int ByNumber(std::uint8_t number) const noexcept { return by_number_[number]; }

  // The rule that applies, given how many subtitle packs carry each number.
  [[nodiscard]] Ownership Decide(const std::array<std::int64_t, 256>& packs_per_number) const;

  // Walks the runs for packs handed to it in increasing order of offset.
  class RunCursor {
   public:
    explicit RunCursor(const PackOwners& owners) : starts_(owners.run_starts_) {}
    // The owner, by runs, of the pack that begins at `offset`.
    [[nodiscard]] int Owner(std::int64_t offset);

   private:
    const std::vector<std::pair<std::uint32_t, int>>& starts_;
    std::size_t next_ = 0;
    int owner_ = kNoStream;
  };

 private:
  std::size_t stream_count_;
  std::array<int, 256> by_number_;
  std::vector<std::pair<std::uint32_t, int>> run_starts_;  // first filepos, stream; sorted
};

}  // namespace braidwell::pair
