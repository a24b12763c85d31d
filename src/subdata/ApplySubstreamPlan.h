// The last stage of a mux: the packs of the merged .sub get the substream
// numbers of their streams.
#pragma once

#include <bitset>
#include <cstdint>
#include <span>
#include <string>

#include "core/Progress.h"
#include "io/File.h"
#include "vobsub/PackOwnership.h"

namespace braidwell::subdata {

// Both stages below let the window handle its messages every 512 packs.

// The substream numbers that the valid packs among the whole packs of
// [begin, end) of `file` carry. Throws IoError ("Read beyond end of file" when
// the range runs past the end of the file).
[[nodiscard]] std::bitset<256> SubstreamsPresent(File& file, std::int64_t begin, std::int64_t end,
                                                 Progress& progress);

// Fills `numbers_present` of every input with two or more streams from the
// valid packs of its span in the .sub file at `path`. Throws IoError ("Read
// beyond end of file" when a span runs past the end of the file).
void GatherSubstreamsPresent(const std::string& path, std::span<vobsub::InputSpan> inputs,
                             Progress& progress);

// Rewrites, in the .sub file at `path`, the substream number of every valid
// pack (SubstreamOffset) that begins inside a run of `plan` and lies whole
// inside it, as NumberUnder says. Nothing else changes. Throws IoError ("Read
// beyond end of file" when a run runs past the end of the file).
void ApplySubstreamPlan(const std::string& path, const vobsub::SubstreamPlan& plan,
                        Progress& progress);

}  // namespace braidwell::subdata
