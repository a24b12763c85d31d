// The 2048-byte packs of a .sub file and where a pack keeps its substream number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace braidwell::subdata {

inline constexpr std::size_t kPackSize = 2048;
// Substream number of the stream with index 0; stream N carries kFirstSubstream + N.
inline constexpr int kFirstSubstream = 0x20;
// Offset of the PES header data length in a pack of the standard layout (a
// 14-byte pack header without stuffing, then the private stream 1 packet).
inline constexpr std::size_t kHeaderLengthOffset = 22;

// The offset of the substream number in `pack` when it is a real subtitle pack:
// an MPEG-2 pack header (its stuffing honoured), an optional system header, then
// a private stream 1 packet whose payload starts inside the pack. Any other
// bytes give nothing, and must then be left alone.
[[nodiscard]] std::optional<std::size_t> SubstreamOffset(
    std::span<const std::uint8_t, kPackSize> pack);

}  // namespace braidwell::subdata
