#include "vobsub/PairUnits.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <optional>

#include "io/File.h"
#include "io/IoError.h"
#include "vobsub/PackReader.h"

namespace braidwell::vobsub {
namespace {

// Asks the memory for the cache line at `address` ahead of its use; only a hint.
inline void Prefetch(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}

// The number a pack at `offset` that carries `number` has under `runs`, read
// in file order from `next_run` on, as the mux's renumbering gives it.
std::optional<std::uint8_t> NumberThere(const SubstreamPlan& runs, std::size_t& next_run,
                                        std::int64_t offset, std::uint8_t number) {
  while (next_run < runs.size() && runs[next_run].end <= offset) ++next_run;
  if (next_run == runs.size()) return std::nullopt;
  const PackRun& run = runs[next_run];
  if (run.begin > offset || offset + static_cast<std::int64_t>(kPackSize) > run.end) {
    return std::nullopt;
  }
  return NumberUnder(run, number);
}

}  // namespace

void ForEachPairUnit(const std::string& sub_path, std::span<const TimestampRef> refs,
                     const FoundUnit& found) {
  const SubPart whole{sub_path, 0, {}};
  LaidOutSub(std::span(&whole, 1)).ForEachUnit(refs, found, UnitBytes::kAll);
}

LaidOutSub::LaidOutSub(std::span<const SubPart> parts) {
  for (const SubPart& part : parts) {
    parts_.push_back({part, File(part.path, File::Mode::kRead), {}});
  }
}

void LaidOutSub::MapForReading() {
  for (OpenPart& open : parts_) {
    if (!open.mapping) open.mapping = open.file.MapForReading();
  }
}

void LaidOutSub::ForEachUnit(std::span<const TimestampRef> refs, const FoundUnit& found,
                             UnitBytes kept) {
  // The lines in filepos order; streams laid out one after another come so.
  std::vector<std::size_t> order(refs.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&refs](std::size_t a, std::size_t b) {
    return refs[a].filepos < refs[b].filepos;
  });
  UnitGatherer gatherer(
      [&](GatheredUnit&& unit, int tag) { found(unit, order[static_cast<std::size_t>(tag)]); },
      [](std::int64_t, std::uint8_t) {}, kept);
  std::size_t next = 0;
  const auto take_read = [&](std::int64_t offset, std::span<const std::uint8_t> pack,
                             const std::optional<PackFields>& fields, const SubstreamPlan& runs,
                             std::size_t& next_run) {
    std::optional<int> starts;
    for (; next < order.size() &&
           refs[order[next]].filepos < offset + static_cast<std::int64_t>(pack.size());
         ++next) {
      const std::int64_t within = refs[order[next]].filepos - offset;
      if (!starts && fields &&
          (within == 0 || within == static_cast<std::int64_t>(fields->packet_at))) {
        starts = static_cast<int>(next);
      }
    }
    if (!fields) return;
    gatherer.Take(offset, pack, *fields, starts,
                  NumberThere(runs, next_run, offset, pack[fields->substream_at]));
  };
  const auto take = [&](std::int64_t offset, std::span<const std::uint8_t> pack,
                        const SubstreamPlan& runs, std::size_t& next_run) {
    take_read(offset, pack, ReadPack(pack), runs, next_run);
  };
  // Mapped, only the bytes a unit's head and controls need are brought in;
  // the pack headers and those bytes are a small share of the file.
  if (kept == UnitBytes::kHeadAndControls) MapForReading();
  for (OpenPart& open : parts_) {
    const SubPart& part = open.part;
    std::size_t next_run = 0;
    if (open.mapping) {
      const std::span<const std::uint8_t> bytes = open.mapping->bytes();
      const std::size_t packs = bytes.size() / kPackSize;
      // The packs are read some way ahead of their turn, and the last bytes
      // of their payloads (where a unit's control sequences end) asked for,
      // so that the memory brings them in meanwhile rather than on demand.
      constexpr std::size_t kAhead = 16;
      std::array<std::optional<PackFields>, kAhead> ahead;
      const auto read_ahead = [&](std::size_t p) {
        if (p + kAhead < packs) Prefetch(&bytes[(p + kAhead) * kPackSize]);
        const std::uint8_t* pack = &bytes[p * kPackSize];
        std::optional<PackFields>& fields = ahead[p % kAhead];
        fields = ReadPack(std::span(pack, kPackSize));
        if (fields && fields->payload_end > 0) {
          Prefetch(pack + fields->payload_end - 1);
          Prefetch(pack + fields->payload_end - std::min<std::size_t>(fields->payload_end, 64));
        }
      };
      for (std::size_t p = 0; p < std::min(kAhead, packs); ++p) read_ahead(p);
      for (std::size_t p = 0; p < packs; ++p) {
        const std::optional<PackFields> fields = ahead[p % kAhead];
        if (p + kAhead < packs) read_ahead(p + kAhead);
        take_read(part.begin + static_cast<std::int64_t>(p * kPackSize),
                  bytes.subspan(p * kPackSize, kPackSize), fields, part.runs, next_run);
      }
      if (packs * kPackSize < bytes.size()) {
        take(part.begin + static_cast<std::int64_t>(packs * kPackSize),
             bytes.subspan(packs * kPackSize), part.runs, next_run);
      }
      continue;
    }
    PackReader reader(open.file);
    while (const auto pack = reader.Next()) {
      take(part.begin + reader.offset(), *pack, part.runs, next_run);
    }
    if (reader.tail_bytes() > 0) {
      take(part.begin + reader.offset() + kPackSize, reader.tail(), part.runs, next_run);
    }
  }
  gatherer.Finish();
}

void LaidOutSub::ReadGap(const GatheredUnit& unit, std::span<std::uint8_t> placed) {
  for (const UnitPiece& piece : unit.pieces) {
    const std::uint32_t from = std::max(piece.unit_offset, unit.gap_begin);
    const std::uint32_t to = std::min(piece.unit_offset + piece.length, unit.gap_end);
    if (from >= to) continue;
    const std::int64_t at = piece.file_offset + (from - piece.unit_offset);
    // The last part that begins at or before the piece holds it.
    const auto found = std::upper_bound(
        parts_.begin(), parts_.end(), at,
        [](std::int64_t offset, const OpenPart& open) { return offset < open.part.begin; });
    OpenPart& open = *std::prev(found);
    const std::int64_t within = at - open.part.begin;
    const std::span<std::uint8_t> bytes = placed.subspan(from, to - from);
    if (open.mapping) {
      std::copy_n(open.mapping->bytes().subspan(static_cast<std::size_t>(within)).begin(),
                  bytes.size(), bytes.begin());
    } else if (open.file.ReadFullAt(bytes, within) < bytes.size()) {
      throw IoError::ReadBeyondEnd(open.part.path);
    }
  }
}

}  // namespace braidwell::vobsub
