// Which substream numbers the packs of a .sub carry: what decides how the
// streams of an input of several streams share its packs.
#pragma once

#include <bitset>
#include <cstdint>

#include "core/Progress.h"
#include "io/File.h"

namespace braidwell::subdata {

// The substream numbers that the valid packs among the whole packs of
// [begin, end) of `file` carry, letting the window handle its messages every
// 512 packs. Throws IoError ("Read beyond end of file" when the range runs
// past the end of the file).
[[nodiscard]] std::bitset<256> SubstreamsPresent(File& file, std::int64_t begin, std::int64_t end,
                                                 Progress& progress);

}  // namespace braidwell::subdata
