// The first stage of the merged index: the first input's header.
#pragma once

#include <string>

#include "core/Progress.h"

namespace braidwell::index {

// Creates (or empties) `merged_path` and copies into it the lines of the index
// at `input_path` up to its header's end: up to and including the first line
// that contains "langidx:", or up to just before a line that contains "index:"
// when that comes first, or the whole file when it has neither. The input is
// opened first, so a missing input leaves no merged file.
//
// The default language must stay the same stream once the streams are
// renumbered: a last line written exactly as "langidx: N" (LanguageIndexDigits)
// becomes "langidx: M", M being the position among the input's id lines of the
// first one that declares index N (DeclaredIndex), or 0 when none does; the
// rest of the input is read to find it. Throws IoError.
void WriteIndexHeader(const std::string& input_path, const std::string& merged_path,
                      Progress& progress);

}  // namespace braidwell::index
