// An input's timing found from a reference stream's: the subtitles' start and
// end times read from a pair, and the alignment of one pair to another.
#pragma once

#include <string>
#include <vector>

#include "edits/Alignment.h"
#include "edits/InputEdits.h"
#include "edits/TimeMap.h"
#include "vobsub/PairIndex.h"

namespace braidwell::edits {

// The subtitles of stream `stream` of the pair whose index is `index` and
// whose .sub is at `sub_path`, in line order: each timestamp line's time as
// written through `map`, ending when its picture's display stops (its stop
// command's delay through map's MapDuration). A picture that cannot be read
// or never stops ends where it starts; a line whose time does not parse is
// left out. Throws IoError.
[[nodiscard]] std::vector<TimedSubtitle> ReadStreamTimes(const std::string& sub_path,
                                                         const vobsub::PairIndex& index, int stream,
                                                         const TimeMap& map);

// How the input whose index is `input` and whose .sub is at `input_sub` lines
// up with the stream `to` names: found from the input's first stream, whose
// timing every stream of the input shares. Throws IoError for a pair that
// cannot be read, EditError for reference time edits that cannot be made.
[[nodiscard]] Alignment AlignToReference(const AlignTo& to, const std::string& input_sub,
                                         const vobsub::PairIndex& input);

}  // namespace braidwell::edits
