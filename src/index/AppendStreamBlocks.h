// The stage that appends one input's stream sections to the merged index.
#pragma once

#include <cstdint>
#include <string>

#include "core/Window.h"

namespace braidwell::index {

// Appends the stream sections of the index at `input_path` to the existing
// merged index at `merged_path`. Every line of the input is looked at, header
// lines included:
//   "id: ..."                 -> an empty line, "# " + the language name, and the
//                                line's first 15 characters + the stream's number
//                                (streams_before + the id lines seen before it);
//   "# Decom", "# Vob/C",
//   "# alt", " alt:", "alt: " -> copied unchanged;
//   "timesta..."              -> the first 34 characters + the filepos (its last
//                                nine characters) moved by `start_offset`, modulo
//                                2^32, as nine lower-case hexadecimal digits;
//   anything else             -> left out.
// Throws IoError, or ConvertError for a filepos that is not hexadecimal.
void AppendStreamBlocks(const std::string& input_path, const std::string& merged_path,
                        int streams_before, std::int32_t start_offset, Window& window);

}  // namespace braidwell::index
