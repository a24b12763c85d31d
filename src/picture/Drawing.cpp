/*
 * Turns subtitle units into RGBA pictures and supplies what is needed to show them: a backdrop,
 * alpha blending and text labels. A unit's layout is read first, then its image, and
 * PaintSubpicture() resolves every pixel value through a display state and the palette;
 * ColoursShown() takes the same first steps but collects colours instead of painting. A layout
 * fault or an unreadable image gives an empty result, not an error. Nothing is kept between calls.
 */
#include "picture/Drawing.h"

#include <algorithm>
#include <array>
#include <optional>

#include "picture/GlyphFont.h"

namespace braidwell::picture {

RgbaImage PaintSubpicture(const vobsub::SubpictureImage& image, const vobsub::DisplayState& state,
                          const vobsub::Palette& palette) {
  RgbaImage painted(image.width, image.height);
  for (int row = 0; row < image.height; ++row) {
    // The changes of this row, walked left to right as the columns go.
    const auto changes = vobsub::ChangesOfRow(state, image.y + row);
    // `next` only moves forward within a row, so each change is passed once; this relies on the
    // changes being in column order.
    std::size_t next = 0;
    const vobsub::ColourChange* in_force = nullptr;
    const std::uint8_t* values = &image.pixels[static_cast<std::size_t>(row) * image.width];
    for (int column = 0; column < image.width; ++column) {
      // Columns of a change count from the same origin as image.x, not from the picture's edge:
      // with image.x 100, a change at 90 is in force from column 0. The loop may pass several
      // changes at one pixel, and the last one passed wins.
      while (next < changes.size() && changes[next]->first_column <= image.x + column) {
        in_force = changes[next++];
      }
      const std::uint8_t value = values[column];
      // Before the first change of a row the state's own tables apply; afterwards both colour and
      // contrast come from the change.
      const std::uint8_t slot = in_force ? in_force->colours[value] : state.colours[value];
      const std::uint8_t contrast = in_force ? in_force->contrasts[value] : state.contrasts[value];
      const std::uint32_t colour = palette[slot];
      std::uint8_t* pixel = painted.At(column, row);
      pixel[0] = static_cast<std::uint8_t>(colour >> 16);
      pixel[1] = static_cast<std::uint8_t>(colour >> 8);
      pixel[2] = static_cast<std::uint8_t>(colour);
      // The factor spreads contrasts of 0 to 15 over the whole alpha byte: 8 gives 136 and 15
      // gives 255.
      pixel[3] = static_cast<std::uint8_t>(contrast * 17);
    }
  }
  return painted;
}

std::vector<RgbaImage> PaintUnit(std::span<const std::uint8_t> unit,
                                 const vobsub::Palette& palette) {
  std::vector<RgbaImage> painted;
  const vobsub::UnitLayout layout = vobsub::ReadUnitLayout(unit);
  if (layout.fault != vobsub::UnitFault::kNone) return painted;
  if (const auto image = vobsub::ReadSubpictureImage(unit, layout)) {
    for (const vobsub::DisplayState& state : image->states) {
      painted.push_back(PaintSubpicture(*image, state, palette));
    }
  }
  return painted;
}

std::vector<std::uint32_t> ColoursShown(std::span<const std::uint8_t> unit,
                                        const vobsub::Palette& palette) {
  return ColoursShown(unit, vobsub::ReadUnitLayout(unit), palette);
}

std::vector<std::uint32_t> ColoursShown(std::span<const std::uint8_t> unit,
                                        const vobsub::UnitLayout& layout,
                                        const vobsub::Palette& palette) {
  std::vector<std::uint32_t> colours;
  if (layout.fault != vobsub::UnitFault::kNone) return colours;
  const auto image = vobsub::ReadSubpictureImage(unit, layout, vobsub::PixelDetail::kHeldValues);
  if (!image) return colours;
  const std::array<bool, 16> shown = vobsub::SlotsShownInAnyState(*image);
  for (std::size_t slot = 0; slot < shown.size(); ++slot) {
    // Two slots may hold the same colour, so the search is by colour, not by slot: if slots 1 and
    // 5 are both white, white is listed once, at the place of slot 1.
    if (shown[slot] && std::find(colours.begin(), colours.end(), palette[slot]) == colours.end()) {
      colours.push_back(palette[slot]);
    }
  }
  return colours;
}

RgbaImage Checkerboard(int width, int height, int cell) {
  RgbaImage board(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The parity of column plus row of squares picks the grey. With cells of 8, the pixel at 8,
      // 0 gives 1 + 0 and is dark, the one at 8, 8 gives 1 + 1 and is light. `cell` must not be
      // zero, as it divides.
      const std::uint8_t grey = (x / cell + y / cell) % 2 == 0 ? 0xC8 : 0x8C;
      std::uint8_t* pixel = board.At(x, y);
      pixel[0] = pixel[1] = pixel[2] = grey;
      pixel[3] = 0xFF;
    }
  }
  return board;
}

void DrawOver(RgbaImage& under, const RgbaImage& top, int x, int y) {
  for (int row = 0; row < top.height; ++row) {
    // Clipping is done per pixel, so x and y may be negative or lie beyond the picture.
    if (y + row < 0 || y + row >= under.height) continue;
    for (int column = 0; column < top.width; ++column) {
      if (x + column < 0 || x + column >= under.width) continue;
      const std::uint8_t* source =
          &top.rgba[(static_cast<std::size_t>(row) * top.width + static_cast<std::size_t>(column)) *
                    4];
      std::uint8_t* target = under.At(x + column, y + row);
      const int alpha = source[3];
      for (int channel = 0; channel < 3; ++channel) {
        // The weights take the pixel below as opaque, which a Checkerboard() is. Adding 127 rounds
        // to the nearest value; alpha 255 gives exactly the source and alpha 0 leaves the target
        // as it was.
        target[channel] = static_cast<std::uint8_t>(
            (source[channel] * alpha + target[channel] * (255 - alpha) + 127) / 255);
      }
      // Over an opaque pixel this stays 255 whatever the alpha: 100 + 255 * 155 / 255.
      target[3] = static_cast<std::uint8_t>(alpha + target[3] * (255 - alpha) / 255);
    }
  }
}

int LabelWidth(std::string_view text, int scale) {
  // Each character takes its columns plus one blank one, and the 2 is the outline's pixel on
  // either side. Ten characters at scale 2 need 10 * 6 * 2 + 2 = 122 pixels.
  return static_cast<int>(text.size()) * (kGlyphColumns + 1) * scale + 2;
}

int LabelHeight(int scale) { return kGlyphRows * scale + 2; }

void DrawLabel(RgbaImage& image, int x, int y, std::string_view text, int scale) {
  const auto dot = [&](int px, int py, std::uint8_t grey) {
    if (px < 0 || py < 0 || px >= image.width || py >= image.height) return;
    std::uint8_t* pixel = image.At(px, py);
    pixel[0] = pixel[1] = pixel[2] = grey;
    pixel[3] = 0xFF;
  };
  // The outline first, one pixel around every dot; then the ink over it.
  for (const std::uint8_t grey : {std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
    // At scale 2 a dot is a 4x4 black square in the first pass and a 2x2 white one in the second.
    // The whole text is outlined before any ink is laid, so the outline of one dot cannot cover
    // the ink of another.
    const int spread = grey == 0 ? 1 : 0;
    for (std::size_t n = 0; n < text.size(); ++n) {
      const auto& rows = GlyphRows(text[n]);
      // The extra 1 leaves room for the outline, whose leftmost pixel then falls on x itself;
      // LabelWidth() counts on this.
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
