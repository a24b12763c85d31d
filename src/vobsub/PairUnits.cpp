#include "vobsub/PairUnits.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <utility>

#include "io/File.h"
#include "io/IoError.h"
#include "vobsub/PackReader.h"

namespace braidwell::vobsub {
namespace {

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
  const SubPart whole{sub_path, 0, {}, {}};
  LaidOutSub(std::span(&whole, 1)).ForEachUnit(refs, found, UnitBytes::kAll);
}

void ForEachNamedUnit(const std::string& sub_path, std::span<const TimestampRef> refs,
                      const FoundUnit& found, UnitBytes kept) {
  constexpr auto kPack = static_cast<std::int64_t>(kPackSize);
  File file(sub_path, File::Mode::kRead);
  std::vector<std::int64_t> starts;
  starts.reserve(refs.size());
  for (const TimestampRef& ref : refs) starts.push_back(ref.filepos / kPack * kPack);
  std::sort(starts.begin(), starts.end());
  PairUnitFeed feed(refs, found, kept);
  std::vector<std::uint8_t> pack(kPackSize);
  std::int64_t read_to = 0;  // every pack before it has been fed
  for (const std::int64_t start : starts) {
    // The feed takes packs in file order; between units no unit of theirs
    // is open, so the packs skipped there hold nothing it gathers.
    std::int64_t at = std::max(start, read_to);
    if (at > start) continue;  // fed with the unit before
    do {
      const std::size_t read = file.ReadFullAt(pack, at);
      if (read == 0) break;
      feed.Take(at, std::span(pack).first(read));
      at += static_cast<std::int64_t>(read);
      if (read < pack.size()) break;
    } while (feed.AnyOpen());
    read_to = at;
  }
  feed.Finish();
}

LaidOutSub::LaidOutSub(std::span<const SubPart> parts) {
  for (const SubPart& part : parts) {
    File file(part.path, File::Mode::kRead);
    const std::int64_t size = file.Size();
    OffsetMap map(part.begin, part.left_out);
    parts_.push_back({part, std::move(map), std::move(file), size});
  }
}

PairUnitFeed::PairUnitFeed(std::span<const TimestampRef> refs, FoundUnit found, UnitBytes kept)
    : refs_(refs),
      found_(std::move(found)),
      order_(refs.size()),
      gatherer_([this](GatheredUnit&& unit,
                       int tag) { found_(unit, order_[static_cast<std::size_t>(tag)]); },
                [](std::int64_t, std::uint8_t) {}, kept) {
  // Streams laid out one after another come in filepos order already, and
  // then the sort (a buffer and a pass per level) is not needed.
  std::iota(order_.begin(), order_.end(), std::size_t{0});
  const auto by_filepos = [refs](std::size_t a, std::size_t b) {
    return refs[a].filepos < refs[b].filepos;
  };
  if (!std::is_sorted(order_.begin(), order_.end(), by_filepos)) {
    std::stable_sort(order_.begin(), order_.end(), by_filepos);
  }
}

void PairUnitFeed::UseRuns(const SubstreamPlan& runs) {
  runs_ = &runs;
  next_run_ = 0;
}

void PairUnitFeed::Take(std::int64_t offset, std::span<const std::uint8_t> pack) {
  const std::optional<PackFields> fields = ReadPack(pack);
  std::optional<int> starts;
  for (; next_ < order_.size() &&
         refs_[order_[next_]].filepos < offset + static_cast<std::int64_t>(pack.size());
       ++next_) {
    const std::int64_t within = refs_[order_[next_]].filepos - offset;
    if (!starts && fields && FileposFindsPacket(within, *fields)) {
      starts = static_cast<int>(next_);
    }
  }
  if (!fields) return;
  const std::optional<std::uint8_t> number_there =
      runs_ != nullptr ? NumberThere(*runs_, next_run_, offset, pack[fields->substream_at])
                       : std::nullopt;
  gatherer_.Take(offset, pack, *fields, starts, number_there);
}

void PairUnitFeed::Finish() { gatherer_.Finish(); }

void LaidOutSub::ForEachUnit(std::span<const TimestampRef> refs, const FoundUnit& found,
                             UnitBytes kept) {
  PairUnitFeed feed(refs, found, kept);
  // Each part is read, never mapped: a mapped file that another program cuts
  // short ends the reader with a signal instead of an error.
  for (OpenPart& open : parts_) {
    const SubPart& part = open.part;
    feed.UseRuns(part.runs);
    PackReader reader(open.file);
    while (const auto pack = reader.Next()) {
      if (const auto at = open.map.Map(reader.offset())) feed.Take(*at, *pack);
    }
    if (reader.tail_bytes() > 0) {
      feed.Take(open.map.MapNearest(reader.offset() + kPackSize), reader.tail());
    }
    // Where the packs lie was laid out for the size the part had when opened.
    if (reader.bytes_read() != open.size) throw IoError::ChangedWhileRead(part.path);
  }
  units_left_open_ = feed.AnyOpen();
  feed.Finish();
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
    const std::int64_t within = open.map.InputOffsetOf(at);
    const std::span<std::uint8_t> bytes = placed.subspan(from, to - from);
    if (open.file.ReadFullAt(bytes, within) < bytes.size()) {
      throw IoError::ReadBeyondEnd(open.part.path);
    }
  }
}

}  // namespace braidwell::vobsub
