/*
 * Prepares both ownership rules up front, a table by substream number and a sorted list of run
 * starts, because the choice between them needs counts from the whole .sub. Decide() makes that
 * choice, while a RunCursor walks the list, which it only refers to, so the PackOwners must
 * outlive it.
 */
#include "pair/PackOwners.h"

#include <algorithm>
#include <limits>

#include "subdata/PackLayout.h"

namespace braidwell::pair {

PackOwners::PackOwners(const std::vector<StreamReport>& streams,
                       const std::vector<TimestampRef>& timestamps)
    : stream_count_(streams.size()) {
  by_number_.fill(kNoStream);
  for (std::size_t s = streams.size(); s-- > 0;) {
    const auto declared = streams[s].declared_index;
    if (!declared || *declared > 0xFFu - subdata::kFirstSubstream) continue;
    // Walking backwards leaves the first stream of a repeated index in place.
    by_number_[subdata::kFirstSubstream + *declared] = static_cast<int>(s);
  }

  std::vector<std::uint32_t> first(streams.size(), std::numeric_limits<std::uint32_t>::max());
  // Kept apart from `first`, because the largest 32-bit value is also a possible filepos.
  std::vector<bool> has_filepos(streams.size(), false);
  for (const TimestampRef& ref : timestamps) {
    const auto s = static_cast<std::size_t>(ref.stream);
    first[s] = std::min(first[s], ref.filepos);
    has_filepos[s] = true;
  }
  for (std::size_t s = 0; s < first.size(); ++s) {
    if (has_filepos[s]) run_starts_.emplace_back(first[s], static_cast<int>(s));
  }
  // Equal starts sort by stream, so Owner() ends on the later one.
  std::sort(run_starts_.begin(), run_starts_.end());
}

Ownership PackOwners::Decide(const std::array<std::int64_t, 256>& packs_per_number) const {
  if (stream_count_ < 2) return Ownership::kRuns;
  int naming = 0;
  for (std::size_t number = 0; number < packs_per_number.size(); ++number) {
    if (packs_per_number[number] > 0 && by_number_[number] != kNoStream) ++naming;
  }
  return naming >= 2 ? Ownership::kSubstream : Ownership::kRuns;
}

int PackOwners::RunCursor::Owner(std::int64_t offset) {
  // With starts 0 and 4096, offset 2048 gives the first stream and 4096 the second. The cursor
  // never steps back.
  while (next_ < starts_.size() && static_cast<std::int64_t>(starts_[next_].first) <= offset) {
    owner_ = starts_[next_++].second;
  }
  return owner_;
}

}  // namespace braidwell::pair
