// A small 5x7 bitmap font of our own, drawn scaled up with an outline and a drop shadow.
#include "GlyphFont.h"

#include <array>
#include <string>

#include "SampleError.h"
#include "picture/GlyphFont.h"

namespace braidwell::samples {
namespace {

using picture::kGlyphColumns;
using picture::kGlyphRows;
constexpr int kScale = 4;
constexpr int kAdvance = (kGlyphColumns + 1) * kScale;
constexpr int kOutline = 2;
constexpr int kShadowOffset = 3;
// The extra bottom row makes the height odd, so the two interlaced fields differ in length.
constexpr int kLeftMargin = kOutline;
constexpr int kTopMargin = kOutline;
constexpr int kRightMargin = kOutline + kShadowOffset;
constexpr int kBottomMargin = kOutline + kShadowOffset + 1;

}  // namespace

Bitmap RenderText(std::string_view text) {
  if (text.empty()) throw SampleError("Cannot draw an empty subtitle text");
  const int count = static_cast<int>(text.size());
  const int text_width = count * kAdvance - kScale;
  const int text_height = kGlyphRows * kScale;
  Bitmap bitmap(kLeftMargin + text_width + kRightMargin, kTopMargin + text_height + kBottomMargin,
                kBackgroundPixel);

  // Ink first; outline and shadow are derived from it.
  for (int n = 0; n < count; ++n) {
    const auto& rows = picture::GlyphRows(text[static_cast<std::size_t>(n)]);
    for (int row = 0; row < kGlyphRows; ++row) {
      for (int column = 0; column < kGlyphColumns; ++column) {
        if (rows[static_cast<std::size_t>(row)][column] != '#') continue;
        for (int dy = 0; dy < kScale; ++dy) {
          for (int dx = 0; dx < kScale; ++dx) {
            bitmap.Set(kLeftMargin + n * kAdvance + column * kScale + dx,
                       kTopMargin + row * kScale + dy, kFillPixel);
          }
        }
      }
    }
  }
  const Bitmap ink = bitmap;
  auto ink_near = [&ink](int x, int y, int radius) {
    for (int dy = -radius; dy <= radius; ++dy) {
      for (int dx = -radius; dx <= radius; ++dx) {
        const int nx = x + dx;
        const int ny = y + dy;
        if (nx >= 0 && ny >= 0 && nx < ink.width && ny < ink.height &&
            ink.At(nx, ny) == kFillPixel) {
          return true;
        }
      }
    }
    return false;
  };
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x) {
      if (ink.At(x, y) == kFillPixel) continue;
      if (ink_near(x, y, kOutline)) {
        bitmap.Set(x, y, kOutlinePixel);
      } else if ((x + y) % 2 == 0 && ink_near(x - kShadowOffset, y - kShadowOffset, kOutline)) {
        // A stippled shadow, as converters draw it, which also gives the run-length coder
        // plenty of one-pixel runs.
        bitmap.Set(x, y, kShadowPixel);
      }
    }
  }
  return bitmap;
}

}  // namespace braidwell::samples
