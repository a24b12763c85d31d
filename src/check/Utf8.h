// Text in reports is UTF-8, while index lines and paths may hold bytes of any
// encoding: how such bytes are told apart and shown.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace braidwell::check {

// The length of the valid UTF-8 sequence at the front of `text` (not empty),
// 0 if none.
[[nodiscard]] std::size_t Utf8Length(std::string_view text);

// `text` with every byte that is not part of valid UTF-8 written as \xNN.
[[nodiscard]] std::string EscapedText(std::string_view text);

}  // namespace braidwell::check
