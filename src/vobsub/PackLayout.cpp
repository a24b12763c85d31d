/*
 * Finds the subtitle packet in a program-stream pack and reads or rewrites time stamps. ReadPack
 * steps over the pack header and the system header and padding packets by their lengths, then has
 * ReadPacketHeader find the time stamp and the payload; SubstreamOffset and
 * ReadPackPastBrokenStart build on it. IsPaddingPack, OpensWithSystemHeader and FirstPacketId walk
 * the headers themselves and accept only the MPEG-2 pack header. No state is kept between calls,
 * and positions are offsets from the pack's first byte.
 */
#include "vobsub/PackLayout.h"

#include <algorithm>
#include <array>

namespace braidwell::vobsub {
namespace {

constexpr std::uint8_t kPackStart = 0xBA;
constexpr std::uint8_t kSystemHeader = 0xBB;
constexpr std::uint8_t kPrivateStream1 = 0xBD;
constexpr std::uint8_t kPadding = 0xBE;
constexpr std::size_t kMpeg2PackHeaderLength = 14;
constexpr std::size_t kMpeg1PackHeaderLength = 12;
// The start code, the stream id and the two-byte length of a packet.
constexpr std::size_t kPacketPrefixLength = 6;
// A packet's MPEG-1 header stuffing is at most 16 bytes.
constexpr std::size_t kMaxMpeg1Stuffing = 16;

// True when a start code 00 00 01 stands at `at`.
bool StartCodeAt(std::span<const std::uint8_t> pack, std::size_t at) {
  // The bound covers four bytes, not three, so after a true answer callers may read the stream id
  // at `at` + 3.
  return at + 4 <= pack.size() && pack[at] == 0 && pack[at + 1] == 0 && pack[at + 2] == 1;
}

// High byte first. The caller must have checked that both bytes lie inside the pack.
std::size_t Length16(std::span<const std::uint8_t> pack, std::size_t at) {
  return (static_cast<std::size_t>(pack[at]) << 8) | pack[at + 1];
}

// Reads the PES header that begins after the packet prefix at `at`; sets the
// time stamp and returns where the payload begins, or nothing when the header
// does not fit.
std::optional<std::size_t> ReadPacketHeader(std::span<const std::uint8_t> pack, std::size_t at,
                                            PackFields& fields) {
  if (at >= pack.size()) return std::nullopt;
  if ((pack[at] & 0xC0) == 0x80) {
    if (at + 3 > pack.size()) return std::nullopt;
    // Two flag bytes and the length byte come before the header data: with `at` 20 and a length of
    // 5 at offset 22, the payload begins at 28.
    const std::size_t payload = at + 3 + pack[at + 2];
    // A time stamp that does not fit is left unset, but the payload offset is still returned;
    // ReadPack checks it against the pack's end.
    if ((pack[at + 1] & 0x80) != 0 && at + 8 <= pack.size()) {
      fields.pts = ReadTimeStamp(pack.subspan(at + 3).first<kTimeStampSize>());
      fields.pts_at = at + 3;
    }
    return payload;
  }
  // MPEG-1: stuffing bytes, an optional buffer size, then the time stamps.
  fields.mpeg1_packet_header = true;
  // Counted only for bytes that are 0xFF, so 16 are skipped at most. A 17th stays in place,
  // matches none of the prefixes below and gives nothing.
  std::size_t stuffing = 0;
  while (at < pack.size() && pack[at] == 0xFF && stuffing++ < kMaxMpeg1Stuffing) ++at;
  if (at < pack.size() && (pack[at] & 0xC0) == 0x40) at += 2;
  // Checked again because the stuffing and the two-byte buffer size may have led past the end.
  if (at >= pack.size()) return std::nullopt;
  if ((pack[at] & 0xF0) == 0x20) {
    if (at + 5 <= pack.size()) {
      fields.pts = ReadTimeStamp(pack.subspan(at).first<kTimeStampSize>());
      fields.pts_at = at;
    }
    return at + 5;
  }
  // Prefix 3 means a second five-byte stamp follows the first; it is stepped over, hence 10 bytes
  // and not 5.
  if ((pack[at] & 0xF0) == 0x30) {
    if (at + 5 <= pack.size()) {
      fields.pts = ReadTimeStamp(pack.subspan(at).first<kTimeStampSize>());
      fields.pts_at = at;
    }
    return at + 10;
  }
  // A single byte that stands for no time stamps at all.
  if (pack[at] == 0x0F) return at + 1;
  return std::nullopt;
}

}  // namespace

// The masks and the last shift drop the prefix and marker bits. The bytes 21 00 05 BF 21 give
// 65536 + 24448 + 16 = 90000 ticks, one second.
std::uint64_t ReadTimeStamp(std::span<const std::uint8_t, kTimeStampSize> bytes) {
  return (static_cast<std::uint64_t>(bytes[0] & 0x0E) << 29) |
         (static_cast<std::uint64_t>(bytes[1]) << 22) |
         (static_cast<std::uint64_t>(bytes[2] & 0xFE) << 14) |
         (static_cast<std::uint64_t>(bytes[3]) << 7) | (bytes[4] >> 1);
}

TimeStampBytes WithTimeStamp(std::span<const std::uint8_t, kTimeStampSize> bytes,
                             std::uint64_t ticks) {
  const auto bits = [ticks](int shift, unsigned mask) {
    return static_cast<std::uint8_t>((ticks >> shift) & mask);
  };
  // The reverse of ReadTimeStamp: 0xF1 keeps the prefix and the first marker, 0x01 the other two.
  // The mask on bits 30 to 32 drops anything higher, which makes the value modulo 2^33.
  return {static_cast<std::uint8_t>((bytes[0] & 0xF1) | (bits(30, 0x07) << 1)), bits(22, 0xFF),
          static_cast<std::uint8_t>((bytes[2] & 0x01) | (bits(15, 0x7F) << 1)), bits(7, 0xFF),
          static_cast<std::uint8_t>((bytes[4] & 0x01) | (bits(0, 0x7F) << 1))};
}

std::optional<PackFields> ReadPack(std::span<const std::uint8_t> pack) {
  if (!StartCodeAt(pack, 0) || pack[3] != kPackStart || pack.size() < 5) return std::nullopt;
  PackFields fields;
  std::size_t at = 0;
  if ((pack[4] & 0xC0) == 0x40) {
    // The low three bits of byte 13 count the stuffing, so the header must be there in full first;
    // the first packet then begins at 14 to 21.
    if (pack.size() < kMpeg2PackHeaderLength) return std::nullopt;
    // Pack stuffing is honoured so the packets are found.
    at = kMpeg2PackHeaderLength + (pack[13] & 0x07);
  } else if ((pack[4] & 0xF0) == 0x20) {
    fields.mpeg1_pack_header = true;
    at = kMpeg1PackHeaderLength;
  } else {
    return std::nullopt;
  }
  // The prefix must fit before its length is read. A length that leads outside the pack fails the
  // test on the next round and ends in nothing.
  while (StartCodeAt(pack, at) && at + kPacketPrefixLength <= pack.size()) {
    const std::uint8_t id = pack[at + 3];
    const std::size_t length = Length16(pack, at + 4);
    if (id == kSystemHeader || id == kPadding) {
      (id == kSystemHeader ? fields.system_header : fields.padding_before) = true;
      at += kPacketPrefixLength + length;
      continue;
    }
    if (id != kPrivateStream1) return std::nullopt;
    fields.packet_at = at;
    fields.packet_end = at + kPacketPrefixLength + length;
    const auto payload = ReadPacketHeader(pack, at + kPacketPrefixLength, fields);
    // An offset equal to the pack's size is refused too: the substream number itself must be
    // inside.
    if (!payload || *payload >= pack.size()) return std::nullopt;
    fields.substream_at = *payload;
    fields.payload_end = std::min(fields.packet_end, pack.size());
    // A length field too small to reach the substream number still leaves that one byte, so
    // payload_end stays above substream_at.
    if (fields.payload_end <= fields.substream_at) fields.payload_end = fields.substream_at + 1;
    return fields;
  }
  return std::nullopt;
}

bool OpensWithSystemHeader(std::span<const std::uint8_t> pack) {
  if (pack.size() < kMpeg2PackHeaderLength || !StartCodeAt(pack, 0) || pack[3] != kPackStart)
    return false;
  if ((pack[4] & 0xC0) != 0x40) return false;
  const std::size_t at = kMpeg2PackHeaderLength + (pack[13] & 0x07);
  return StartCodeAt(pack, at) && at + 4 <= pack.size() && pack[at + 3] == kSystemHeader;
}

bool IsPaddingPack(std::span<const std::uint8_t> pack) {
  if (pack.size() != kPackSize || !StartCodeAt(pack, 0) || pack[3] != kPackStart) return false;
  if ((pack[4] & 0xC0) != 0x40) return false;
  std::size_t at = kMpeg2PackHeaderLength + (pack[13] & 0x07);
  bool padding = false;
  while (at < pack.size()) {
    if (!StartCodeAt(pack, at) || at + kPacketPrefixLength > pack.size()) return false;
    const std::uint8_t id = pack[at + 3];
    if (id != kPadding && id != kSystemHeader) return false;
    padding = padding || id == kPadding;
    at += kPacketPrefixLength + Length16(pack, at + 4);
  }
  // The packets must end exactly at the pack's end: after a 14-byte header without stuffing, one
  // padding packet needs the length 2048 - 14 - 6 = 2028. System headers alone are not enough.
  return padding && at == pack.size();
}

std::optional<std::uint8_t> FirstPacketId(std::span<const std::uint8_t> pack) {
  if (pack.size() < kMpeg2PackHeaderLength || !StartCodeAt(pack, 0) || pack[3] != kPackStart)
    return std::nullopt;
  if ((pack[4] & 0xC0) != 0x40) return std::nullopt;
  const std::size_t at = kMpeg2PackHeaderLength + (pack[13] & 0x07);
  if (at + 4 > pack.size() || !StartCodeAt(pack, at)) return std::nullopt;
  return pack[at + 3];
}

std::optional<PackFields> ReadPackPastBrokenStart(std::span<const std::uint8_t> pack) {
  // Another start code there is another thing, which readers take as such.
  if (pack.size() != kPackSize || StartCodeAt(pack, 0)) return std::nullopt;
  // Mended in a copy, as the caller's bytes are read-only.
  std::array<std::uint8_t, kPackSize> mended{};
  std::copy(pack.begin(), pack.end(), mended.begin());
  mended[0] = 0;
  mended[1] = 0;
  mended[2] = 1;
  mended[3] = kPackStart;
  // The fields are offsets, which hold for the pack as it is.
  return ReadPack(mended);
}

std::optional<std::size_t> SubstreamOffset(std::span<const std::uint8_t, kPackSize> pack) {
  const auto fields = ReadPack(pack);
  if (!fields) return std::nullopt;
  return fields->substream_at;
}

}  // namespace braidwell::vobsub
