// The subtitles of one input moved in time and sorted by forced or not: the
// index's new times, and the bytes of the .sub that carry the old ones.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "edits/InputEdits.h"
#include "edits/TimeMap.h"
#include "subdata/MuxSubData.h"
#include "vobsub/OffsetMap.h"
#include "vobsub/PairIndex.h"

namespace braidwell::edits {

// What becomes of one timestamp line.
enum class LineFate {
  kKept,
  kBeforeZero,  // dropped: its new time lies before 00:00:00:000
  kForced,      // dropped: forced, and only the others stay
  kNotForced,   // dropped: not forced, and only the forced ones stay
};

struct LineTime {
  int line = 0;  // counted from 1
  LineFate fate = LineFate::kKept;
  // Its new time when kept; nothing when its time does not parse, which then
  // stays as written.
  std::optional<std::int64_t> ms;
  // Its picture starts forced; false when the picture cannot be read.
  bool forced = false;
};

struct TimesCounts {
  int edited = 0;  // kept subtitles whose pictures were moved
  int dropped_before_zero = 0;
  int dropped_forced = 0;
  int dropped_not_forced = 0;
  // Kept lines whose picture cannot be read (cut short, a broken layout, no
  // subtitle pack at their filepos): their times move, their bytes stay.
  int unreadable = 0;
  std::int64_t bytes_changed = 0;  // the patches
};

struct SubtitleTimes {
  std::vector<LineTime> lines;  // one per timestamp ref, in the refs' order
  // The .sub's bytes that change, as offsets into the input's own .sub: in
  // file order, at most one per byte, only bytes whose value changes. They
  // are the time stamps of every pack of each kept picture and the delays of
  // its control sequences; no substream number among them.
  std::vector<subdata::BytePatch> patches;
  TimesCounts counts;
  // The packs that only dropped lines' pictures use, as offsets into the
  // input's own .sub: a pack that a kept line names, or that a kept line's
  // picture (read or cut short) takes bytes from, is not among them.
  std::vector<vobsub::PackSpan> left_out;
  std::vector<int> unreadable_lines;  // the kept lines counted as unreadable, in line order
};

// Plans the edit of the input whose .sub is at `sub_path` and whose index's
// timestamp lines are `refs` (in line order): each line's time as written
// (a stream's delay: lines are not in it, and stay as they are) goes through
// `map` and is dropped when it lands before zero or `forced` leaves it out;
// each picture a kept line names (once, whichever lines name it) gets its
// packs' time stamps through `map` (below zero taken as zero) and its control
// sequences' delays through `map`'s MapDuration(). Dropped lines' pictures
// are left as they are, and their packs that no kept line uses are left out. A picture that cannot
// be read counts as not forced. Throws IoError, and EditError when a delay would pass 65535 ticks:
// "A subtitle at HH:MM:SS:mmm would last longer than a subtitle can", with
// the line's time as written.
[[nodiscard]] SubtitleTimes PlanSubtitleTimes(const std::string& sub_path,
                                              std::span<const vobsub::TimestampRef> refs,
                                              const TimeMap& map, ForcedSubtitles forced);

}  // namespace braidwell::edits
