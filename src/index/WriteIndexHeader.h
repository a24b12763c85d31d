// The first stage of the merged index: the first input's header.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/Progress.h"
#include "vobsub/IndexLines.h"

namespace braidwell::index {

// Appends to `merged` the lines of the index `input` up to its header's end:
// up to and including the first line that contains "langidx:", or up to just
// before a line that contains "index:" when that comes first, or the whole
// file when it has neither. Each line ends in CR LF.
//
// With `palette`, the first of those lines that begins with "palette:", if no
// line beginning with "id:" comes before it, becomes "palette: " + `palette`:
// the merged pair's colours. Without such a line, "palette: " + `palette` is
// written as the header's last line but its "langidx:" line.
//
// The default language must stay the same stream once the streams are
// renumbered: a last line written exactly as "langidx: N" (LanguageIndexDigits)
// becomes "langidx: M", M being the position among the input's id lines of the
// first one that declares index N (DeclaredIndex), or 0 when none does; the
// rest of the input is read to find it.
//
// With `default_stream` (a stream the user chose, counted from 0 over the
// merged streams), the header's "langidx:" line, whatever it holds, becomes
// "langidx: " + `default_stream`; a header without one gets it as its last line.
void WriteIndexHeader(const vobsub::IndexText& input, std::string& merged,
                      std::optional<std::string_view> palette, Progress& progress,
                      std::optional<int> default_stream = std::nullopt);

}  // namespace braidwell::index
