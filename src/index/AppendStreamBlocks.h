// The stage that appends one input's stream sections to the merged index.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Progress.h"
#include "vobsub/IndexLines.h"

namespace braidwell::index {

// One stream of an input as the append wrote it.
struct AppendedStream {
  int number = 0;                               // the number written on its id line
  std::optional<std::uint32_t> declared_index;  // what its own id line declared (DeclaredIndex)
  std::vector<std::uint32_t> fileposes;         // of its timestamp lines, moved, in line order
};

// Appends the stream sections of the index `input` to the merged index text
// `merged`, each line ending in CR LF. Every line of the input is looked at,
// header lines included:
//   "id: ..."                 -> an empty line, "# " + the language name, and the
//                                line's first 15 characters + the stream's number
//                                (streams_before + the id lines seen before it);
//   "# Decom", "# Vob/C",
//   "# alt", " alt:", "alt: " -> copied unchanged;
//   "timesta..."              -> the first 34 characters + the filepos (its last
//                                nine characters) moved by `start_offset`, modulo
//                                2^32, as nine lower-case hexadecimal digits;
//   "delay:" after an id line -> nothing written; a delay that parses (DelayOf)
//                                adds to its stream's running delay, and from then
//                                on every timestamp line of the stream whose time
//                                parses (TimestampTimeOf) is written whole as
//                                TimestampLine(time + delay, moved filepos);
//   anything else             -> left out.
// Returns the input's streams (its id lines) in order. Throws IoError ("No
// Hex-Number") on the input's path for a filepos that is not hexadecimal.
[[nodiscard]] std::vector<AppendedStream> AppendStreamBlocks(const vobsub::IndexText& input,
                                                             std::string& merged,
                                                             int streams_before,
                                                             std::int32_t start_offset,
                                                             Progress& progress);

}  // namespace braidwell::index
