// The first stage of a mux: the .sub files of all inputs laid end to end.
#pragma once

#include <string>

#include "core/MuxTables.h"
#include "core/Window.h"

namespace braidwell::subdata {

// Creates (or empties) `merged_path` and copies into it, in whole 2048-byte
// blocks, the files at positions 0 to count - 1 of `sub_paths`. Clears every
// position of `offsets`, then stores at position k + 1 the bytes written after
// input k, so that position k is where input k begins. The progress bar gets
// the range 0 to count + 1, one step per input, and ends at its maximum.
// A file whose size is not a whole number of blocks throws "Read beyond end of
// file" once its whole blocks are written; other failures throw IoError.
void MuxSubData(int count, const PathTable& sub_paths, const std::string& merged_path,
                OffsetTable& offsets, Window& window);

}  // namespace braidwell::subdata
