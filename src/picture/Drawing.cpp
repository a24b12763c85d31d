/*
 * Turns decoded subpictures into RGBA images and composes them with backgrounds and small text
 * labels. A unit passes through layout reading and image decoding, is clipped to the frame, and is
 * then painted once per display state, each picture going to a callback. The colour queries take
 * the same decoding path but stop at the palette slots that show. The drawing helpers at the end
 * work on finished images, writing into the caller's image and dropping pixels that fall outside
 * it.
 */
#include "picture/Drawing.h"

#include <algorithm>
#include <array>
#include <optional>

#include "picture/GlyphFont.h"

namespace braidwell::picture {

// A missing size, or one with a zero side, leaves the default Frame. Other sizes are capped at
// 4096 a side before the cast, so a huge declared value can neither turn negative as an int nor
// enlarge the frame further.
Frame FrameOf(const std::optional<vobsub::FrameSize>& size) {
  Frame frame;
  if (!size || size->width == 0 || size->height == 0) return frame;
  frame.width = static_cast<int>(std::min<std::uint32_t>(size->width, 4096));
  frame.height = static_cast<int>(std::min<std::uint32_t>(size->height, 4096));
  return frame;
}

// Clips the image's area to the frame at its right and bottom edges. With a frame 720 wide, an
// image at x 700 and 40 wide gives x 700, width min(740, 720) - 700 = 20, and cut set.
DrawnPart PartDrawn(const vobsub::SubpictureImage& image, const Frame& frame) {
  DrawnPart part;
  part.x = std::min(image.x, frame.width);
  part.y = std::min(image.y, frame.height);
  part.width = std::min(image.x + image.width, frame.width) - part.x;
  part.height = std::min(image.y + image.height, frame.height) - part.y;
  part.cut = part.width < image.width || part.height < image.height;
  // An image wholly outside ends here with both sides zero; this also keeps a zero pixel count out
  // of the division below.
  if (part.width <= 0 || part.height <= 0) {
    part.width = part.height = 0;
    return part;
  }
  // The product is taken in 64 bits. The pixel budget then limits how many states are drawn, and
  // the max with 1 lets a picture larger than the whole budget still have its first state drawn.
  const std::int64_t pixels = std::int64_t{part.width} * part.height;
  part.states =
      std::min({image.states.size(), kMostDrawnStates,
                static_cast<std::size_t>(std::max<std::int64_t>(1, kMostDrawnPixels / pixels))});
  return part;
}

RgbaImage PaintSubpicture(const vobsub::SubpictureImage& image, const vobsub::DisplayState& state,
                          const vobsub::Palette& palette) {
  // The braces fill DrawnPart by position: the whole area, not cut, one state.
  return PaintSubpicture(image, state, palette,
                         {image.x, image.y, image.width, image.height, false, 1});
}

// The part must lie inside the image's area, because rows and columns are read from the pixels
// without a bounds check. Part coordinates are frame coordinates; the area's origin is subtracted
// to index the pixels.
RgbaImage PaintSubpicture(const vobsub::SubpictureImage& image, const vobsub::DisplayState& state,
                          const vobsub::Palette& palette, const DrawnPart& part) {
  RgbaImage painted(part.width, part.height);
  const int left = part.x - image.x;  // the part's first column in the area
  for (int row = 0; row < part.height; ++row) {
    const int area_row = part.y - image.y + row;
    // The changes of this row, walked left to right as the columns go.
    const auto changes = vobsub::ChangesOfRow(state, image.y + area_row);
    // Restarts on each row, so a change does not carry over to the next one.
    std::size_t next = 0;
    const vobsub::ColourChange* in_force = nullptr;
    const std::uint8_t* values = &image.pixels[static_cast<std::size_t>(area_row) * image.width];
    for (int column = 0; column < part.width; ++column) {
      // A loop rather than a single test: changes that begin left of the part, or several at one
      // column, are all passed at once and the last takes effect. This relies on the changes being
      // in column order.
      while (next < changes.size() && changes[next]->first_column <= part.x + column) {
        in_force = changes[next++];
      }
      const std::uint8_t value = values[left + column];
      const std::uint8_t slot = in_force ? in_force->colours[value] : state.colours[value];
      const std::uint8_t contrast = in_force ? in_force->contrasts[value] : state.contrasts[value];
      const std::uint32_t colour = palette[slot];
      std::uint8_t* pixel = painted.At(column, row);
      pixel[0] = static_cast<std::uint8_t>(colour >> 16);
      pixel[1] = static_cast<std::uint8_t>(colour >> 8);
      pixel[2] = static_cast<std::uint8_t>(colour);
      // Spreads contrast 0 to 15 over the full alpha range: 8 becomes 136 and 15 becomes 255.
      pixel[3] = static_cast<std::uint8_t>(contrast * 17);
    }
  }
  return painted;
}

// Gives nothing, without calling `drawn`, for a faulty layout, an undecodable image or no state to
// draw. Otherwise `drawn` runs once per state in order, on a temporary picture that it must copy
// to keep. The result also holds the image's full state count, before any limit.
std::optional<UnitDrawn> PaintUnit(std::span<const std::uint8_t> unit,
                                   const vobsub::Palette& palette, const Frame& frame,
                                   const std::function<void(const RgbaImage&)>& drawn,
                                   std::size_t most_states) {
  const vobsub::UnitLayout layout = vobsub::ReadUnitLayout(unit);
  if (layout.fault != vobsub::UnitFault::kNone) return std::nullopt;
  const auto image = vobsub::ReadSubpictureImage(unit, layout);
  if (!image || image->states.empty()) return std::nullopt;
  UnitDrawn result{PartDrawn(*image, frame), image->states.size()};
  result.part.states = std::min(result.part.states, most_states);
  if (result.part.states == 0) return std::nullopt;
  for (std::size_t i = 0; i < result.part.states; ++i) {
    drawn(PaintSubpicture(*image, image->states[i], palette, result.part));
  }
  return result;
}

std::vector<std::uint32_t> ColoursShown(std::span<const std::uint8_t> unit,
                                        const vobsub::Palette& palette) {
  return ColoursShown(unit, vobsub::ReadUnitLayout(unit), palette);
}

std::vector<std::uint32_t> ColoursShown(std::span<const std::uint8_t> unit,
                                        const vobsub::UnitLayout& layout,
                                        const vobsub::Palette& palette) {
  // A unit that cannot be decoded yields an empty list, the same answer as one that shows no
  // colour.
  std::vector<std::uint32_t> colours;
  if (layout.fault != vobsub::UnitFault::kNone) return colours;
  const auto image = vobsub::ReadSubpictureImage(unit, layout, vobsub::PixelDetail::kHeldValues);
  if (!image) return colours;
  return ColoursShown(*image, palette);
}

// Colours come in order of their lowest slot, without repeats: if slots 1 and 3 both show and hold
// the same palette value, it is listed once.
std::vector<std::uint32_t> ColoursShown(const vobsub::SubpictureImage& image,
                                        const vobsub::Palette& palette) {
  std::vector<std::uint32_t> colours;
  const std::array<bool, 16> shown = vobsub::SlotsShownInAnyState(image);
  for (std::size_t slot = 0; slot < shown.size(); ++slot) {
    if (shown[slot] && std::find(colours.begin(), colours.end(), palette[slot]) == colours.end()) {
      colours.push_back(palette[slot]);
    }
  }
  return colours;
}

// The parity of the cell coordinates picks the grey: with cell 8, x 7 and x 8 on the top row
// differ, while (8, 8) matches (0, 0). `cell` must not be zero, as both coordinates are divided by
// it.
RgbaImage Checkerboard(int width, int height, int cell) {
  RgbaImage board(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t grey = (x / cell + y / cell) % 2 == 0 ? 0xC8 : 0x8C;
      std::uint8_t* pixel = board.At(x, y);
      pixel[0] = pixel[1] = pixel[2] = grey;
      pixel[3] = 0xFF;
    }
  }
  return board;
}

// Blends `top` by its own alpha, with its corner at (x, y), which may be negative.
void DrawOver(RgbaImage& under, const RgbaImage& top, int x, int y) {
  for (int row = 0; row < top.height; ++row) {
    if (y + row < 0 || y + row >= under.height) continue;
    for (int column = 0; column < top.width; ++column) {
      if (x + column < 0 || x + column >= under.width) continue;
      const std::uint8_t* source =
          &top.rgba[(static_cast<std::size_t>(row) * top.width + static_cast<std::size_t>(column)) *
                    4];
      std::uint8_t* target = under.At(x + column, y + row);
      const int alpha = source[3];
      for (int channel = 0; channel < 3; ++channel) {
        // Adding 127 rounds to nearest: 200 at alpha 136 over 101 gives 39219 / 255, about 153.8,
        // stored as 154 instead of 153.
        target[channel] = static_cast<std::uint8_t>(
            (source[channel] * alpha + target[channel] * (255 - alpha) + 127) / 255);
      }
      // Over an opaque pixel this stays 255 whatever the alpha on top.
      target[3] = static_cast<std::uint8_t>(alpha + target[3] * (255 - alpha) / 255);
    }
  }
}

// Each byte of the text takes one glyph and a blank column, scaled; the 2 is the outline's pixel
// on either side.
int LabelWidth(std::string_view text, int scale) {
  return static_cast<int>(text.size()) * (kGlyphColumns + 1) * scale + 2;
}

int LabelHeight(int scale) { return kGlyphRows * scale + 2; }

// (x, y) is the corner of the outlined label, so the ink begins one pixel further in, matching the
// sizes from LabelWidth and LabelHeight. Two full passes are needed because a dot's outline would
// otherwise overwrite the ink of a neighbour already drawn.
void DrawLabel(RgbaImage& image, int x, int y, std::string_view text, int scale) {
  const auto dot = [&](int px, int py, std::uint8_t grey) {
    if (px < 0 || py < 0 || px >= image.width || py >= image.height) return;
    std::uint8_t* pixel = image.At(px, py);
    pixel[0] = pixel[1] = pixel[2] = grey;
    pixel[3] = 0xFF;
  };
  // The outline first, one pixel around every dot; then the ink over it.
  for (const std::uint8_t grey : {std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
    // At scale 2 the outline pass fills a 4 by 4 square per dot, and the ink pass the 2 by 2 in
    // its middle.
    const int spread = grey == 0 ? 1 : 0;
    for (std::size_t n = 0; n < text.size(); ++n) {
      const auto& rows = GlyphRows(text[n]);
      const int left = x + 1 + static_cast<int>(n) * (kGlyphColumns + 1) * scale;
      for (int row = 0; row < kGlyphRows; ++row) {
        for (int column = 0; column < kGlyphColumns; ++column) {
          if (rows[static_cast<std::size_t>(row)][column] != '#') continue;
          for (int dy = -spread; dy < scale + spread; ++dy) {
            for (int dx = -spread; dx < scale + spread; ++dx) {
              dot(left + column * scale + dx, y + 1 + row * scale + dy, grey);
            }
          }
        }
      }
    }
  }
}

}  // namespace braidwell::picture
