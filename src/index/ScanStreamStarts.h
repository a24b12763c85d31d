// The stage that finds where each stream's data begins in the merged .sub file.
#pragma once

#include <string>

#include "core/MuxTables.h"
#include "core/Window.h"

namespace braidwell::index {

// Reads the merged index at `merged_path` and, for each run of an alt line, a
// line beginning "# Vob/Cell" and a line beginning "timestamp:", stores the
// filepos of the third line at the next position of `offsets` from 1 on.
// Positions not reached keep their values; runs found after position 100 are
// ignored. Throws IoError, or ConvertError for a filepos that is not hexadecimal.
void ScanStreamStarts(const std::string& merged_path, OffsetTable& offsets, Window& window);

}  // namespace braidwell::index
