// Finding the .sub file of an index, whatever the letter case of its extension.
#pragma once

#include <string>

namespace braidwell::vobsub {

// The .sub file that belongs to the index at `idx_path`: SubPathFor(idx_path)
// when a regular file of that name exists. Otherwise a regular file in the same
// folder whose name differs from it only in the letter case of the last four
// characters ".sub" (the first such name in byte order); when there is none,
// or the folder cannot be read, SubPathFor(idx_path) all the same.
[[nodiscard]] std::string FindSubPath(const std::string& idx_path);

}  // namespace braidwell::vobsub
