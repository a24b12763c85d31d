// The reader of the hexadecimal filepos field.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace braidwell::index {

// The value of a text of hexadecimal digits of either case, computed modulo
// 2^32 and returned as a signed 32-bit number: "FFFFFFFF" is -1, and of nine
// digits the first does not change the result. An empty text is 0. Any other
// character (a blank, a sign, a prefix) throws ConvertError ("No Hex-Number"),
// naming `source`, the index the text was read from.
[[nodiscard]] std::int32_t HexToInt(std::string_view text, const std::string& source = {});

}  // namespace braidwell::index
