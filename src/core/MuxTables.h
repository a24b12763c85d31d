// The fixed tables that hold the input paths and the offsets passed between
// the stages of a mux, and the small operations on paths.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/Limits.h"

namespace braidwell {

using PathTable = std::array<std::string, kTableSize>;
// Index 0 is unused so that position k is input k, counted from 1.
using OffsetTable = std::array<std::int32_t, kTableSize + 1>;

struct MuxTables {
  PathTable IdxPaths;     // position i: item i of the input list
  PathTable SubPaths;     // position i: the .sub file of IdxPaths position i (FindSubPath)
  PathTable PickedPaths;  // the paths chosen in the last use of the open dialog
  // The start of each input in the merged .sub file; the position after the
  // last input holds the file's size.
  OffsetTable StreamOffsets{};
};

// The path without its last four characters (bytes), whatever they are, followed
// by the suffix; a path of three characters or fewer is kept whole.
[[nodiscard]] std::string ReplaceExtension(const std::string& path, const std::string& suffix);
// The .sub file that belongs to an index path.
[[nodiscard]] std::string SubPathFor(const std::string& path);
void ClearTable(PathTable& table);

}  // namespace braidwell
