/*
 * Folds the digits from left to right into an unsigned value, where wrapping is well defined: the
 * ninth digit pushes the first out, so "100000001" gives 1.
 */
#include "index/HexToInt.h"

#include "core/Errors.h"

namespace braidwell::index {

std::int32_t HexToInt(std::string_view text, const std::string& source) {
  std::uint32_t value = 0;
  for (const char c : text) {
    value *= 16;  // wraps modulo 2^32
    if (c >= '0' && c <= '9') {
      value += static_cast<std::uint32_t>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      value += static_cast<std::uint32_t>(c - 'A' + 10);
    } else if (c >= 'a' && c <= 'f') {
      value += static_cast<std::uint32_t>(c - 'a' + 10);
    } else {
      throw ConvertError(source);
    }
  }
  // Keeps the 32 bits: "80000000" becomes -2147483648.
  return static_cast<std::int32_t>(value);
}

}  // namespace braidwell::index
