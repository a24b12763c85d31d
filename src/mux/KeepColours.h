// Keeps every input's colours in a merged pair whose inputs' palettes differ:
// the merged palette holds the colours their pictures show, and the colour
// bytes of each later input's pictures are rewritten in the merged .sub to
// point at them. Nothing changes when the palettes hold the same colours.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/MuxTables.h"
#include "core/Progress.h"

namespace braidwell {

// The inputs are the first starts.size() - 1 of the tables; input i's .sub was
// copied unchanged but for its substream numbers to [starts[i], starts[i + 1])
// of `merged_sub`, and `merged_idx` has the first input's header. `warnings`
// are the mux's so far: the warning that an input's palette differs gives way
// to what is done about it. Throws IoError.
void KeepColours(const PathTable& idx_paths, std::span<const std::int64_t> starts,
                 const std::string& merged_sub, const std::string& merged_idx,
                 std::vector<std::string>& warnings, Progress& progress);

}  // namespace braidwell
