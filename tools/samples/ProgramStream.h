// Subpicture units carried in 2048-byte MPEG-2 program-stream packs, the way .sub files hold them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace braidwell::samples {

inline constexpr std::size_t kPackSize = 2048;
inline constexpr std::uint8_t kFirstSubstream = 0x20;
inline constexpr std::size_t kPackHeaderSize = 14;
// Byte of a pack that holds the PES header data length L; the substream number follows the
// L bytes of optional header fields.
inline constexpr std::size_t kPesHeaderLengthOffset = 22;

// Splits one subpicture unit over whole packs. Each pack is a 14-byte pack header (SCR a little
// before the time stamp, DVD mux rate, no stuffing) and one private-stream-1 packet whose
// payload starts with the substream number; the first packet carries the PTS (90 kHz). The
// rest of the last pack is a padding-stream packet, or PES header stuffing when fewer than six
// bytes are left. The result is a whole number of packs.
[[nodiscard]] std::vector<std::uint8_t> PackSubpictureUnit(std::span<const std::uint8_t> unit,
                                                           std::uint8_t substream,
                                                           std::uint64_t pts);

struct PackedUnit {
  std::uint8_t substream = 0;
  std::optional<std::uint64_t> pts;  // from the first packet
  std::vector<std::uint8_t> unit;    // exactly as many bytes as the unit's size field says
  std::size_t packs = 0;             // packs read, counted from the first
};

// Reads the subpicture unit that starts in the pack at filepos, following it over the next
// packs until its size is complete. Honours pack stuffing, and skips system headers and
// padding packets. Throws SampleError when filepos is not on the pack grid, a pack is not
// a pack, no private-stream-1 packet is found, the packs of the unit disagree on the
// substream number, or the file ends first.
[[nodiscard]] PackedUnit ReadSubpictureUnit(std::span<const std::uint8_t> sub_file,
                                            std::size_t filepos);

}  // namespace braidwell::samples
