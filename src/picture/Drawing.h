// What a picture of subtitles is made of: a subtitle painted as players paint
// it, the checkerboard that shows where it is transparent, and small labels.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "picture/RgbaImage.h"
#include "vobsub/IndexFields.h"
#include "vobsub/SubpictureImage.h"

namespace braidwell::picture {

// The subpicture's area in `state`: pixel value v in palette[colour of v] with
// alpha = contrast of v x 17 (ffmpeg's rule), changes of colour and contrast
// over part of the area as they say.
[[nodiscard]] RgbaImage PaintSubpicture(const vobsub::SubpictureImage& image,
                                        const vobsub::DisplayState& state,
                                        const vobsub::Palette& palette);

// A whole subtitle unit painted in each state it shows in, in order; nothing
// when its picture cannot be read.
[[nodiscard]] std::vector<RgbaImage> PaintUnit(std::span<const std::uint8_t> unit,
                                               const vobsub::Palette& palette);

// The colours (0xRRGGBB) a whole unit shows in any of its states, each once,
// in palette order; nothing when its picture cannot be read.
[[nodiscard]] std::vector<std::uint32_t> ColoursShown(std::span<const std::uint8_t> unit,
                                                      const vobsub::Palette& palette);
// The same for a unit whose layout has been read already.
[[nodiscard]] std::vector<std::uint32_t> ColoursShown(std::span<const std::uint8_t> unit,
                                                      const vobsub::UnitLayout& layout,
                                                      const vobsub::Palette& palette);

// Light and dark grey squares of `cell` pixels.
[[nodiscard]] RgbaImage Checkerboard(int width, int height, int cell = 8);

// Lays `top` over `under` with its left top corner at x, y (alpha blending);
// what falls outside is cut off.
void DrawOver(RgbaImage& under, const RgbaImage& top, int x, int y);

// Writes `text` (digits, letters, blank and . , - : ? ! ') in a small bitmap
// font, white on a black outline, at x, y; `scale` pixels per font dot.
void DrawLabel(RgbaImage& image, int x, int y, std::string_view text, int scale = 2);
// The width and height DrawLabel() takes for `text`.
[[nodiscard]] int LabelWidth(std::string_view text, int scale = 2);
[[nodiscard]] int LabelHeight(int scale = 2);

}  // namespace braidwell::picture
