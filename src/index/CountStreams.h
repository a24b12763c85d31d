// The stream count of one index file.
#pragma once

#include <string>

#include "core/Progress.h"

namespace braidwell::index {

// The number of lines of the index at `path` that contain "index:", letting the
// window handle its messages before each line. Throws IoError when the file
// cannot be opened or read.
[[nodiscard]] int CountStreams(const std::string& path, Progress& progress);

}  // namespace braidwell::index
