// A strict reader of DVD subpicture units, written independently of the encoder's choices so
// that tests can check what was encoded.
#pragma once

#include <cstdint>
#include <span>

#include "Subpicture.h"

namespace braidwell::samples {

// Decodes one whole subpicture unit (the bytes from its size field on; the size field decides
// how many are read). Reads every control sequence up to the one that points at itself; the
// start and stop delays come from the sequences that hold the start and stop commands. Accepts
// every run-length code form, including the rest-of-line code.
// Throws SampleError on a truncated unit, an unknown command, a run past the end of a row, or
// a unit without area, field offsets or start command.
[[nodiscard]] Subpicture DecodeSubpictureUnit(std::span<const std::uint8_t> unit);

}  // namespace braidwell::samples
