// What moving a picture in time changes: its packs' time stamps and its
// control sequences' delays, read from the picture as gathered, and the
// patches that move them. One reading for the plan that reads a .sub ahead
// and for the copy that moves the pictures as it writes them.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "edits/TimeMap.h"
#include "subdata/MuxSubData.h"
#include "vobsub/Subpicture.h"

namespace braidwell::edits {

// A control sequence's delay and where its two bytes lie in the .sub.
struct DelayBytes {
  std::int64_t high_at = 0;
  std::int64_t low_at = 0;
  std::uint16_t delay = 0;
};

// What moving one picture needs, read once whichever lines name it.
struct Picture {
  bool readable = false;
  bool forced = false;
  std::vector<vobsub::PackStamp> stamps;
  std::vector<DelayBytes> delays;
  std::optional<std::size_t> kept_by;  // the first kept line that names it
  std::vector<std::int64_t> packs;     // every pack it takes bytes from, read or not
};

// The picture of `unit`, unreadable when the unit is cut short, its layout
// is broken, or a delay's bytes were not gathered. `scratch` and `layout` are
// the caller's, reused from one picture to the next.
[[nodiscard]] Picture ReadPicture(const vobsub::GatheredUnit& unit,
                                  std::vector<std::uint8_t>& scratch, vobsub::UnitLayout& layout);

// Appends the patches that move `picture` through `map`'s piece at `time`
// (only bytes whose value changes): its stamps (a time before zero taken as zero, past 33 bits
// coming round again) and its delays (MapDuration). Throws EditError when a
// delay would pass 65535 ticks, naming the subtitle by `time` (ms).
void MovePicture(const Picture& picture, const TimeMap& map, std::int64_t time,
                 std::vector<subdata::BytePatch>& patches);

// The time a picture is named by in a refusal: its line's, or else its own
// first time stamp's.
[[nodiscard]] std::int64_t NamingTime(const Picture& picture, std::optional<std::int64_t> line_ms);

}  // namespace braidwell::edits
