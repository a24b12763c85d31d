// The one-pass mux: which substream number every pack of the merged .sub gets
// is planned from the indexes and the .sub sizes, and every pack is written
// once, with its final number.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/MuxTables.h"
#include "core/Progress.h"
#include "io/PendingOutputs.h"
#include "mux/KeepColours.h"

namespace braidwell {

struct OnePassResult {
  // Where the staged renumbering must take over because an input changed size
  // after the plan was made; nothing when the copy renumbered every pack.
  std::optional<std::int64_t> renumber_from;
  std::vector<std::string> warnings;
  // The inputs' pictures as read before the copy, when it rewrote colour bytes.
  std::vector<InputPictures> pictures;
};

// Writes the merged index and then the merged .sub of the first
// stream_counts.size() inputs to the hidden outputs, exactly as the staged mux
// would, followed by KeepColoursAfterCopy when `keep_colours` is set: the
// colours are kept during the copy. Returns nothing, and reports nothing, when the plan cannot be
// made (a file that does not open or read, a .sub that is not whole packs, a merged .sub that would
// be too large): the staged mux then runs and reports what it finds, in its order. `copy_begins` is
// called once the plan is made, before the copy's first call of the window. Throws what the copy
// throws, and what the window's ProcessMessages throws.
//
// A large mux writes the index from a second thread while the .sub files whose
// part of the plan is known are copied; the window sees the same calls in the
// same order as when the plan is made first.
std::optional<OnePassResult> RunOnePass(MuxTables& tables, std::span<const int> stream_counts,
                                        const PendingOutputs& outputs, bool keep_colours,
                                        const std::function<void()>& copy_begins,
                                        Progress& progress);

}  // namespace braidwell
