// A small 5x7 bitmap font of our own: enough for subtitle texts in the sample
// pairs and for the time labels on overview sheets.
#pragma once

#include <array>

namespace braidwell::picture {

inline constexpr int kGlyphColumns = 5;
inline constexpr int kGlyphRows = 7;

// The rows of a character's glyph, '#' for ink: letters, digits, blank and
// . , - : ? ! ' (any other character gets the '?').
[[nodiscard]] const std::array<const char*, kGlyphRows>& GlyphRows(char character);

}  // namespace braidwell::picture
