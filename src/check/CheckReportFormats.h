// The check's report as text for people, and as JSON for scripts.
#pragma once

#include <cstdint>
#include <string>

#include "check/PairReport.h"

namespace braidwell::check {

// The report as lines of text, each ending in "\n". Problems read
// "line N: ..." or "offset 0x...: ...". A byte that is not part of valid
// UTF-8 (in a path or an index line) is written as \xNN.
[[nodiscard]] std::string ReportAsText(const PairReport& report);

// The report as one JSON object on one line, ending in "\n". Field names are
// stable; they are listed in docs/manual.md.
[[nodiscard]] std::string ReportAsJson(const PairReport& report);
// The document for a pair that could not be read: its paths and the error.
[[nodiscard]] std::string ErrorAsJson(const std::string& idx_path, const std::string& sub_path,
                                      const std::string& error);

// A colour 0xRRGGBB as six lower-case hexadecimal digits, as a palette writes it.
[[nodiscard]] std::string RgbText(std::uint32_t colour);

// `text` as a JSON string with its quotes. A byte that is not UTF-8 is written
// as the text report writes it, the four characters \xNN, so that the string
// is valid UTF-8; in the JSON text that is \\xNN.
[[nodiscard]] std::string JsonString(std::string_view text);

}  // namespace braidwell::check
