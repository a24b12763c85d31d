// What a picture of subtitles is made of: a subtitle painted as players paint
// it, the checkerboard that shows where it is transparent, and small labels.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "picture/RgbaImage.h"
#include "vobsub/IndexFields.h"
#include "vobsub/SubpictureImage.h"

namespace braidwell::picture {

// What drawing one subtitle may cost, whatever its unit claims (a unit of
// 64 KiB can hold thousands of control sequences over a 4096 x 4096 area): its
// area is cut to the frame, and it is drawn in at most its first 64 display
// states, and in no more of them than fill 64 DVD frames (720 x 576) in all.
// A real subtitle uses a few states (a fade in and out has at most 16 contrast
// steps each way); ffmpeg shows one picture per subtitle whatever it holds.
inline constexpr std::size_t kMostDrawnStates = 64;
inline constexpr std::int64_t kMostDrawnPixels = std::int64_t{64} * 720 * 576;

// The screen a subtitle is shown on, in pixels: the index's frame size, cut to
// the 4096 x 4096 that an area's 12-bit coordinates reach, or all of those
// when the index gives none.
struct Frame {
  int width = 4096;
  int height = 4096;
};
[[nodiscard]] Frame FrameOf(const std::optional<vobsub::FrameSize>& size);

// The part of a subtitle that is drawn.
struct DrawnPart {
  int x = 0;  // the part of its area inside the frame, on the screen
  int y = 0;
  int width = 0;  // 0 when none of it is
  int height = 0;
  bool cut = false;        // its area reaches past the frame
  std::size_t states = 0;  // how many of its first display states are drawn
};
[[nodiscard]] DrawnPart PartDrawn(const vobsub::SubpictureImage& image, const Frame& frame);

// The subpicture's area in `state`: pixel value v in palette[colour of v] with
// alpha = contrast of v x 17 (ffmpeg's rule), changes of colour and contrast
// over part of the area as they say.
[[nodiscard]] RgbaImage PaintSubpicture(const vobsub::SubpictureImage& image,
                                        const vobsub::DisplayState& state,
                                        const vobsub::Palette& palette);
// The same for `part` of it alone (PartDrawn), with its left top corner at 0, 0.
[[nodiscard]] RgbaImage PaintSubpicture(const vobsub::SubpictureImage& image,
                                        const vobsub::DisplayState& state,
                                        const vobsub::Palette& palette, const DrawnPart& part);

// A whole subtitle unit as drawn: its part inside `frame` painted in each of
// the states PartDrawn() gives, at most `most_states`, in order, each handed to
// `drawn` while it is the only one in memory. What was drawn (and how many
// states the unit shows in); nothing when its picture cannot be read or no
// part of it lies in the frame.
struct UnitDrawn {
  DrawnPart part;
  std::size_t states = 0;
};
std::optional<UnitDrawn> PaintUnit(std::span<const std::uint8_t> unit,
                                   const vobsub::Palette& palette, const Frame& frame,
                                   const std::function<void(const RgbaImage&)>& drawn,
                                   std::size_t most_states = kMostDrawnStates);

// The colours (0xRRGGBB) a whole unit shows in any of its states, each once,
// in palette order; nothing when its picture cannot be read.
[[nodiscard]] std::vector<std::uint32_t> ColoursShown(std::span<const std::uint8_t> unit,
                                                      const vobsub::Palette& palette);
// The same for a unit whose layout has been read already.
[[nodiscard]] std::vector<std::uint32_t> ColoursShown(std::span<const std::uint8_t> unit,
                                                      const vobsub::UnitLayout& layout,
                                                      const vobsub::Palette& palette);
// The same for its image, read with PixelDetail::kHeldValues or kPixels.
[[nodiscard]] std::vector<std::uint32_t> ColoursShown(const vobsub::SubpictureImage& image,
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
