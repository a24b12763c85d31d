/*
 * Turns a gathered picture into the byte patches that re-time it. ReadPicture records the
 * picture's stamps and where each delay byte lies in the .sub. MovePicture runs those values
 * through the time map and appends one patch per changed byte, so a Picture has to be read, and
 * found readable, first. NamingTime gives the time that callers can pass to MovePicture, where it
 * selects the map's piece and names the subtitle in an error.
 */
#include "edits/PictureTimes.h"

#include <algorithm>
#include <limits>

#include "core/Errors.h"
#include "vobsub/IndexFields.h"
#include "vobsub/PackLayout.h"

namespace braidwell::edits {
namespace {

constexpr std::int64_t kMaxDelay = std::numeric_limits<std::uint16_t>::max();
constexpr std::int64_t kStampModulus = std::int64_t{1} << 33;

void AddChanged(std::int64_t at, std::uint8_t old_value, std::uint8_t value,
                std::vector<subdata::BytePatch>& patches) {
  if (value != old_value) patches.push_back({at, value});
}

}  // namespace

Picture ReadPicture(const vobsub::GatheredUnit& unit, std::vector<std::uint8_t>& scratch,
                    vobsub::UnitLayout& layout) {
  Picture picture;
  picture.packs = unit.packs;
  if (!unit.complete()) return picture;
  vobsub::ReadUnitLayout(unit.Placed(scratch), layout);
  if (layout.fault != vobsub::UnitFault::kNone) return picture;
  for (const vobsub::ControlSequence& sequence : layout.sequences) {
    // The two bytes are located separately because a pack boundary can fall between them, leaving
    // them apart in the file.
    const auto high = unit.FileOffsetOf(sequence.at);
    const auto low = unit.FileOffsetOf(sequence.at + 1);
    if (!high || !low) return picture;
    picture.delays.push_back({*high, *low, sequence.delay});
  }
  // Set only once every delay is located: an early return can leave `delays` partly filled, so
  // callers test `readable` before using them.
  picture.readable = true;
  picture.forced = vobsub::IsForced(layout);
  picture.stamps = unit.stamps;
  return picture;
}

void MovePicture(const Picture& picture, const TimeMap& whole_map, std::int64_t time,
                 std::vector<subdata::BytePatch>& patches) {
  // Its line's piece moves all its stamps, whichever side of a cut they lie.
  const TimeMap map = whole_map.PieceAt(time);
  for (const DelayBytes& bytes : picture.delays) {
    const std::int64_t delay = map.MapDuration(bytes.delay);
    if (delay > kMaxDelay) {
      throw EditError("A subtitle at " + vobsub::FormatTime(time) +
                      " would last longer than a subtitle can");
    }
    // Each byte is compared alone: a delay going from 300 (0x012C) to 310 (0x0136) patches only
    // the low byte.
    AddChanged(bytes.high_at, static_cast<std::uint8_t>(bytes.delay >> 8),
               static_cast<std::uint8_t>(delay >> 8), patches);
    AddChanged(bytes.low_at, static_cast<std::uint8_t>(bytes.delay),
               static_cast<std::uint8_t>(delay), patches);
  }
  for (const vobsub::PackStamp& stamp : picture.stamps) {
    const auto ticks = static_cast<std::int64_t>(vobsub::ReadTimeStamp(stamp.bytes));
    // The stamp holds 33 bits; a time past them comes round again, as a
    // stream of that length does.
    const std::int64_t moved = std::max<std::int64_t>(map.MapTicks(ticks), 0) % kStampModulus;
    // The clamp precedes the remainder because a negative remainder would turn into a huge value
    // in this unsigned cast.
    const vobsub::TimeStampBytes bytes =
        vobsub::WithTimeStamp(stamp.bytes, static_cast<std::uint64_t>(moved));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      AddChanged(stamp.file_offset + static_cast<std::int64_t>(i), stamp.bytes[i], bytes[i],
                 patches);
    }
  }
}

std::int64_t NamingTime(const Picture& picture, std::optional<std::int64_t> line_ms) {
  if (line_ms) return *line_ms;
  if (picture.stamps.empty()) return 0;
  return static_cast<std::int64_t>(vobsub::ReadTimeStamp(picture.stamps.front().bytes)) /
         kTicksPerMs;
}

}  // namespace braidwell::edits
