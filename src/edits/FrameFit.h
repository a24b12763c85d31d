// One input's pictures moved from its own frame into another of a different
// size: each display area rewritten where it lies in the .sub, its pixels as they are.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "subdata/MuxSubData.h"
#include "vobsub/IndexFields.h"
#include "vobsub/PairIndex.h"
#include "vobsub/Subpicture.h"

namespace braidwell::edits {

// Where `area`, shown in frame `from`, goes in frame `to`. Its width and height
// stay. Vertically, an area whose centre lies in the lower half of `from` keeps
// its distance to the bottom, any other its distance to the top; horizontally,
// its centre stays at the same fraction of the width (rounded to the nearest
// column), so that with equal widths its columns stay. An area that would then
// reach outside `to` is moved inside it as far as it goes (to its top or left
// edge when larger than `to`), and `fits` is set false; otherwise true. Rows
// and columns never pass 4095.
[[nodiscard]] vobsub::DisplayArea FitArea(const vobsub::DisplayArea& area, vobsub::FrameSize from,
                                          vobsub::FrameSize to, bool& fits);

struct FrameFitCounts {
  int moved = 0;        // pictures of which at least one byte changed
  int not_fitting = 0;  // pictures with an area FitArea() could not fit whole
  // Pictures that cannot be read (cut short, a broken layout, a display area
  // whose bytes are not all in the .sub): left as they are.
  int unreadable = 0;
  std::int64_t bytes_changed = 0;  // the patches
};

struct FrameFit {
  // The .sub's bytes that change, as offsets into the input's own .sub: in
  // file order, at most one per byte, only bytes whose value changes, all of
  // them bytes of SET_DAREA commands after their codes.
  std::vector<subdata::BytePatch> patches;
  FrameFitCounts counts;
};

// Plans the move of every picture that the timestamp lines `refs` of the
// input whose .sub is at `sub_path` name (once, whichever lines name it) from
// frame `from` into frame `to`: every SET_DAREA of each, in every control
// sequence, goes through FitArea(), each of its bytes changed where it lies,
// also where a command runs on into the next pack. Throws IoError.
[[nodiscard]] FrameFit PlanFrameFit(const std::string& sub_path,
                                    std::span<const vobsub::TimestampRef> refs,
                                    vobsub::FrameSize from, vobsub::FrameSize to);

}  // namespace braidwell::edits
