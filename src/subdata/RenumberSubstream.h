// The last stage of a mux: each stream's packs get their own substream number.
#pragma once

#include <cstdint>
#include <string>

namespace braidwell::subdata {

// The number of packs in a run of `length` bytes: length / 2048 rounded to the
// nearest whole number, halves to even. Zero or less means no pack.
[[nodiscard]] std::int64_t PackCount(std::int64_t length);

// Writes the low eight bits of 0x20 + `index` as the substream number of every
// pack of the byte range [start, end) of the .sub file at `path`; an `end` of 0
// means the end of the file. The packs are those at start + 2048 * p for the
// rounded pack count. Only real subtitle packs lying wholly inside the file are
// changed; any other bytes are left alone. A pack whose byte 22 lies at or
// beyond the end of the file throws "Read beyond end of file". Throws IoError.
void RenumberSubstream(const std::string& path, std::int32_t start, std::int32_t end, int index);

}  // namespace braidwell::subdata
