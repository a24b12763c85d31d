// Run-length encoding of 2-bit bitmaps into DVD subpicture units.
#pragma once

#include <cstdint>
#include <vector>

#include "Bitmap.h"
#include "Subpicture.h"

namespace braidwell::samples {

// Encodes the rows first_row, first_row + 2, ... of the bitmap (one interlaced field). Each row is
// a sequence of nibble codes (run length and pixel value), a run that ends a row and is longer
// than 255 uses the rest-of-line code, and every row ends on a byte boundary.
[[nodiscard]] std::vector<std::uint8_t> EncodeRleField(const Bitmap& bitmap, int first_row);

// Builds a whole subpicture unit: size, offset of the control sequences, top field, bottom field,
// a control sequence that sets colours, alpha, area and field offsets and starts the display,
// and a last one that stops it. Throws SampleError when the bitmap is empty, does not fit the
// 12-bit screen coordinates, or the unit would exceed 65535 bytes.
[[nodiscard]] std::vector<std::uint8_t> EncodeSubpictureUnit(const Subpicture& subpicture);

}  // namespace braidwell::samples
