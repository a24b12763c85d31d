// Text shown to people is UTF-8, while index lines and paths may hold bytes of
// any encoding: how such bytes are told apart and shown.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace braidwell {

// The length of the valid UTF-8 sequence at the front of `text` (not empty),
// 0 if none.
[[nodiscard]] std::size_t Utf8Length(std::string_view text);

// `text` with every byte that is not part of valid UTF-8 written as \xNN (two
// upper-case hexadecimal digits); everything else, a backslash too, as it is.
[[nodiscard]] std::string EscapedText(std::string_view text);

// A name (a path) as a line of a listing shows it: each control character
// (below 0x20, and 0x7F) written as \xNN, as EscapedText writes a byte, so that
// a newline in a name cannot split its line nor a carriage return overwrite
// it; every other byte as it is, so that a script can use the rest as it stands.
[[nodiscard]] std::string EscapedControls(std::string_view name);

}  // namespace braidwell
