// One subpicture unit of arbitrary bytes, read as the check, the mux's colour
// keeping and the pictures read it: whatever it holds, the decoder stays
// inside the unit, its pixels are values 0 to 3 that fill the area, the values
// it says the picture holds are the ones there, the colour bytes it names lie
// in the unit, and painting agrees with the pixel-by-pixel rule.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "picture/Drawing.h"
#include "vobsub/SubpictureImage.h"

using namespace braidwell;

namespace {

void Require(bool holds) {
  if (!holds) std::abort();
}

// Painting a large area costs time, not insight.
constexpr std::size_t kMostPaintedPixels = 1 << 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> unit(data, size);
  const vobsub::UnitLayout layout = vobsub::ReadUnitLayout(unit);
  if (layout.fault != vobsub::UnitFault::kNone) return 0;
  const auto held_only =
      vobsub::ReadSubpictureImage(unit, layout, vobsub::PixelDetail::kHeldValues);
  const auto image = vobsub::ReadSubpictureImage(unit, layout);
  Require(held_only.has_value() == image.has_value());
  if (!image) return 0;
  Require(held_only->pixels.empty() && held_only->colour_bytes == image->colour_bytes);
  Require(image->width > 0 && image->height > 0);
  Require(image->pixels.size() ==
          static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height));
  std::array<bool, 4> seen{};
  for (const std::uint8_t value : image->pixels) {
    Require(value < 4);
    seen[value] = true;
  }
  Require(seen == image->held);
  // Stopping early never finds a value the whole picture lacks.
  for (std::size_t v = 0; v < 4; ++v) Require(!held_only->held[v] || image->held[v]);
  for (const std::uint32_t at : image->colour_bytes) Require(at < unit.size());

  vobsub::Palette palette{};
  for (std::size_t slot = 0; slot < palette.size(); ++slot) {
    palette[slot] = static_cast<std::uint32_t>(slot * 0x111111);
  }
  if (image->pixels.size() > kMostPaintedPixels) return 0;
  for (const vobsub::DisplayState& state : image->states) {
    const picture::RgbaImage painted = picture::PaintSubpicture(*image, state, palette);
    for (int row = 0; row < image->height; row += 7) {
      for (int column = 0; column < image->width; column += 5) {
        const vobsub::PixelLook look = vobsub::LookAt(*image, state, column, row);
        const std::uint8_t* pixel =
            &painted.rgba[(static_cast<std::size_t>(row) * static_cast<std::size_t>(image->width) +
                           static_cast<std::size_t>(column)) *
                          4];
        Require(pixel[3] == look.contrast * 17 &&
                pixel[2] == static_cast<std::uint8_t>(palette[look.slot]));
      }
    }
  }
  return 0;
}
