// The 2048-byte packs of a .sub file: an MPEG program-stream pack header, then
// packets, the subtitle's in a private stream 1 packet whose payload begins
// with its substream number.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace braidwell::vobsub {

inline constexpr std::size_t kPackSize = 2048;
// Substream number of the stream with index 0; stream N carries kFirstSubstream + N.
inline constexpr int kFirstSubstream = 0x20;
// Offset of the PES header data length in a pack of the standard layout (a
// 14-byte pack header without stuffing, then the private stream 1 packet).
inline constexpr std::size_t kHeaderLengthOffset = 22;

// What a pack holds, as players find it: the pack header, then any system
// header and padding packets, then the private stream 1 packet.
struct PackFields {
  bool mpeg1_pack_header = false;  // a 12-byte MPEG-1 header rather than MPEG-2's 14 and stuffing
  bool system_header = false;      // a system header stands before the subtitle packet
  bool padding_before = false;     // a padding packet stands before the subtitle packet
  std::size_t packet_at = 0;       // where the private stream 1 packet's start code begins
  // The PES header's flags are MPEG-1's (stuffing, buffer size, time stamps)
  // rather than MPEG-2's ("10" marker bits and a header data length).
  bool mpeg1_packet_header = false;
  std::optional<std::uint64_t> pts;  // 90 kHz, when the header carries one
  std::size_t pts_at = 0;            // where its five bytes begin, when it does
  std::size_t substream_at = 0;      // the substream number; the payload follows it
  // One past the packet's last byte by its length field; may lie past the
  // pack's end when the length is wrong (payload_end is then cut to the pack).
  std::size_t packet_end = 0;
  std::size_t payload_end = 0;  // one past the last payload byte inside the pack
};

// Whether a player that seeks to a filepos `within` bytes into a pack of
// `fields` finds the pack's subtitle packet: reading on from there, the first
// start code it takes (past a pack header, system header or padding) is the
// packet's, from the pack's start up to the packet's own start.
[[nodiscard]] inline bool FileposFindsPacket(std::int64_t within, const PackFields& fields) {
  return within >= 0 && within <= static_cast<std::int64_t>(fields.packet_at);
}

// The five bytes of a time stamp: a 4-bit prefix, then 33 bits of 90 kHz
// ticks in fields of 3, 15 and 15 bits, each followed by a marker bit.
inline constexpr std::size_t kTimeStampSize = 5;
using TimeStampBytes = std::array<std::uint8_t, kTimeStampSize>;

// The ticks that `bytes` hold.
[[nodiscard]] std::uint64_t ReadTimeStamp(std::span<const std::uint8_t, kTimeStampSize> bytes);
// `bytes` holding `ticks` (taken modulo 2^33) instead, the prefix and the
// marker bits left exactly as they were.
[[nodiscard]] TimeStampBytes WithTimeStamp(std::span<const std::uint8_t, kTimeStampSize> bytes,
                                           std::uint64_t ticks);

// Reads a pack, which may be cut short by the end of the file. Nothing when the
// bytes are no subtitle pack: no pack header, a start code other than a system
// header, padding or private stream 1 packet before the subtitle packet, or a
// packet whose substream number does not lie inside the pack.
[[nodiscard]] std::optional<PackFields> ReadPack(std::span<const std::uint8_t> pack);

// Whether `pack` is a whole pack that holds nothing but padding packets (and
// system headers) after its pack header: a pack that readers step over.
[[nodiscard]] bool IsPaddingPack(std::span<const std::uint8_t> pack);

// Whether `pack` is an MPEG-2 pack whose first packet is a system header, as
// a DVD's VOB opens. Any bytes may be given.
[[nodiscard]] bool OpensWithSystemHeader(std::span<const std::uint8_t> pack);

// The stream id of the first packet of an MPEG-2 pack, after its header and
// stuffing; nothing when `pack` opens with no MPEG-2 pack header or no start
// code follows it. Any bytes may be given.
[[nodiscard]] std::optional<std::uint8_t> FirstPacketId(std::span<const std::uint8_t> pack);

// The fields of a whole pack that reads as a subtitle pack (ReadPack) but for
// its pack start code, whose bytes are no start code at all; nothing for any
// other.
[[nodiscard]] std::optional<PackFields> ReadPackPastBrokenStart(std::span<const std::uint8_t> pack);

// The offset of the substream number in `pack` when it is a subtitle pack
// (ReadPack); any other bytes give nothing, and must then be left alone.
[[nodiscard]] std::optional<std::size_t> SubstreamOffset(
    std::span<const std::uint8_t, kPackSize> pack);

}  // namespace braidwell::vobsub
