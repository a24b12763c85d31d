// What a subpicture unit shows: its pixels (values 0 to 3, run-length coded
// in two interlaced fields), the area they fill, and the colour and contrast
// that each pixel value takes in each display state. Read as ffmpeg's DVD
// subtitle decoder reads it, leniently: pixel data that ends early leaves the
// rest of the picture transparent.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "vobsub/Subpicture.h"

namespace braidwell::vobsub {

// A palette slot (0 to 15) and a contrast (0 transparent to 15 opaque) for
// each pixel value 0 to 3.
using ColourNibbles = std::array<std::uint8_t, 4>;

// A unit holds at most this many changes of colour; later ones are left out
// of its painting, so that it stays quick whatever a unit claims (a DVD uses a
// few). Their colour bytes are noted all the same.
inline constexpr std::size_t kMostColourChanges = 256;

// One change of colour and contrast over part of a line range
// (CHG_COLCON): from `first_column` to the right, on lines first_row to last_row
// of the screen, until the next change of the same lines.
struct ColourChange {
  int first_row = 0;
  int last_row = 0;
  int first_column = 0;
  ColourNibbles colours{};
  ColourNibbles contrasts{};
};

// How the picture looks from one control sequence on.
struct DisplayState {
  std::uint16_t delay = 0;  // in ticks of 1024/90000 s after the unit's time stamp
  ColourNibbles colours{};
  ColourNibbles contrasts{};
  std::vector<ColourChange> changes;
};

struct SubpictureImage {
  int x = 0;  // the area's left column and top row on the screen
  int y = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height values 0 to 3, row after row
  std::array<bool, 4> held{};        // which pixel values the picture holds
  // A run of the rows decoded reaches past the area's right column (it is cut
  // there, as ffmpeg cuts it; other readers run on into the next row).
  bool runs_past_area = false;
  // The area has more rows than a field's run-length data holds: a field's
  // rows read on into the next field or the control sequences (or past the
  // unit). Known only when every row is decoded (PixelDetail::kPixels or
  // kEveryRow).
  bool rows_past_fields = false;
  // The states it is shown in: the one its start command begins and each later
  // change of colour or contrast before its stop; none when it never starts.
  std::vector<DisplayState> states;
  // Where the bytes that name palette slots lie in the unit: the two bytes of
  // each SET_COLOR and the two colour bytes of each change in a CHG_COLCON.
  std::vector<std::uint32_t> colour_bytes;
  // Where the two fields' pixel data begin in the unit.
  std::array<std::size_t, 2> field_offsets{};
};

// How much of the pixel data to decode: all of it; every row but without
// keeping the pixels (then `pixels` stays empty, and the rest is as with
// kPixels); only until each pixel value is known to be held or not (then
// `pixels` stays empty and `runs_past_area` tells only of the rows read); or
// none (then `held` stays empty too, and the unit need hold only its first
// four bytes and its bytes from its first control sequence on).
enum class PixelDetail { kPixels, kEveryRow, kHeldValues, kNone };

// Reads a whole unit whose layout ReadUnitLayout() found sound. Nothing when
// it names no area or no pixel data.
[[nodiscard]] std::optional<SubpictureImage> ReadSubpictureImage(
    std::span<const std::uint8_t> unit, const UnitLayout& layout,
    PixelDetail detail = PixelDetail::kPixels);
// The same into `image`, whose room is used again: for a reader of many units.
// False (the image then holds no meaning) where the other gives nothing.
bool ReadSubpictureImage(std::span<const std::uint8_t> unit, const UnitLayout& layout,
                         PixelDetail detail, SubpictureImage& image);

// Decodes the pixel data of an image read with PixelDetail::kNone until each
// pixel value is known to be held or not.
void ReadHeldValues(std::span<const std::uint8_t> unit, SubpictureImage& image);

// The palette slots a state shows: those of the pixel values the picture holds
// with a contrast above 0, in the whole area or in a change's part of it.
[[nodiscard]] std::array<bool, 16> SlotsShown(const SubpictureImage& image,
                                              const DisplayState& state);

// The slots it shows in any of its states.
[[nodiscard]] std::array<bool, 16> SlotsShownInAnyState(const SubpictureImage& image);
// The slots it may show in any of its states, whatever pixel values it holds:
// those of every pixel value with a contrast above 0.
[[nodiscard]] std::array<bool, 16> SlotsVisibleInAnyState(const SubpictureImage& image);

// Palette slot and contrast of the pixel at column `column`, row `row` of the
// area in `state`: the state's own, or those of the change that covers it and
// begins nearest to its left (the later one of two that begin together).
struct PixelLook {
  std::uint8_t slot = 0;
  std::uint8_t contrast = 0;
};
[[nodiscard]] PixelLook LookAt(const SubpictureImage& image, const DisplayState& state, int column,
                               int row);
// The changes of `state` that cover screen row `screen_row`, by the column
// they begin at (list order where two begin together): walked left to right,
// the last one begun is the one LookAt() takes.
[[nodiscard]] std::vector<const ColourChange*> ChangesOfRow(const DisplayState& state,
                                                            int screen_row);

}  // namespace braidwell::vobsub
