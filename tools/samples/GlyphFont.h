// A small 5x7 bitmap font of our own, drawn scaled up with an outline and a drop shadow.
#pragma once

#include <string_view>

#include "Bitmap.h"

namespace braidwell::samples {

// Pixel values of a rendered line of text.
inline constexpr std::uint8_t kBackgroundPixel = 0;
inline constexpr std::uint8_t kFillPixel = 1;
inline constexpr std::uint8_t kOutlinePixel = 2;
inline constexpr std::uint8_t kShadowPixel = 3;

// Draws one line of text: letters, digits, blank and . , - : ? ! ' (any other character is
// drawn as '?'). The result is tight around the outlined, shadowed text plus a small margin, so
// every pixel value 0 to 3 occurs. Throws SampleError for an empty text.
[[nodiscard]] Bitmap RenderText(std::string_view text);

}  // namespace braidwell::samples
