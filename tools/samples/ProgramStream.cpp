// Subpicture units carried in 2048-byte MPEG-2 program-stream packs.
#include "ProgramStream.h"

#include <algorithm>
#include <string>

#include "SampleError.h"

namespace braidwell::samples {
namespace {

// Turns a subpicture unit into a run of 2048-byte packs and back again. Packing works out each
// pack's payload, stuffing and padding before writing, because the packet length stands ahead of
// the data it counts. Reading steps through the file pack by pack, gathers payload and lets the
// unit's own leading size field decide when to stop. Both directions share the layout constants,
// so changing a header size affects writer and reader together.
constexpr std::uint8_t kPackStart = 0xBA;
constexpr std::uint8_t kSystemHeader = 0xBB;
constexpr std::uint8_t kPrivateStream1 = 0xBD;
constexpr std::uint8_t kPaddingStream = 0xBE;
constexpr std::size_t kPesFixedHeader = 9;  // start code, id, length, two flag bytes, L
constexpr std::size_t kPtsSize = 5;
constexpr std::size_t kPaddingHeader = 6;     // start code, id, length
constexpr std::uint32_t kDvdMuxRate = 25200;  // 10.08 Mbit/s in units of 50 bytes/s
constexpr std::uint64_t kScrLead = 9000;      // packs arrive 100 ms before they show
// 2048 bytes at 1,260,000 bytes/s take about 146.3 ticks; rounding up keeps packs from being
// stamped closer together than the mux rate can deliver them.
constexpr std::uint64_t kScrPerPack = 147;    // one pack at the mux rate, in 90 kHz ticks

void WriteStartCode(std::vector<std::uint8_t>& out, std::uint8_t id) {
  out.insert(out.end(), {0x00, 0x00, 0x01, id});
}

// Spreads the 33-bit SCR over the bytes in groups of 3, 15 and 15 bits, each followed by a set
// marker bit, which is why the shifts leave bit 2 free. It must append exactly kPackHeaderSize
// bytes (4 + 6 + 3 + 1 = 14), since the caller's room calculation counts on that.
void WritePackHeader(std::vector<std::uint8_t>& out, std::uint64_t scr) {
  WriteStartCode(out, kPackStart);
  out.push_back(static_cast<std::uint8_t>(0x44 | ((scr >> 27) & 0x38) | ((scr >> 28) & 0x03)));
  out.push_back(static_cast<std::uint8_t>((scr >> 20) & 0xFF));
  out.push_back(static_cast<std::uint8_t>(((scr >> 12) & 0xF8) | 0x04 | ((scr >> 13) & 0x03)));
  out.push_back(static_cast<std::uint8_t>((scr >> 5) & 0xFF));
  out.push_back(static_cast<std::uint8_t>(((scr << 3) & 0xF8) | 0x04));  // extension 0
  out.push_back(0x01);
  // The 22-bit rate is followed by two marker bits: 25200 becomes 0x189C3, written as 01 89 C3.
  const std::uint32_t rate = (kDvdMuxRate << 2) | 0x3;
  out.push_back(static_cast<std::uint8_t>((rate >> 16) & 0xFF));
  out.push_back(static_cast<std::uint8_t>((rate >> 8) & 0xFF));
  out.push_back(static_cast<std::uint8_t>(rate & 0xFF));
  out.push_back(0xF8);  // reserved bits, no pack stuffing
}

// Splits the 33-bit time stamp into groups of 3, 15 and 15 bits, each closed by a marker bit in
// bit 0. For example, 90000 (one second) becomes 21 00 05 BF 21.
void WritePts(std::vector<std::uint8_t>& out, std::uint64_t pts) {
  out.push_back(static_cast<std::uint8_t>(0x21 | ((pts >> 29) & 0x0E)));
  out.push_back(static_cast<std::uint8_t>((pts >> 22) & 0xFF));
  out.push_back(static_cast<std::uint8_t>(((pts >> 14) & 0xFE) | 0x01));
  out.push_back(static_cast<std::uint8_t>((pts >> 7) & 0xFF));
  out.push_back(static_cast<std::uint8_t>(((pts << 1) & 0xFE) | 0x01));
}

// Inverse of WritePts: masks or shifts away the prefix and marker bits without checking them. The
// caller must supply at least five bytes.
std::uint64_t ReadPts(std::span<const std::uint8_t> b) {
  return (static_cast<std::uint64_t>(b[0] & 0x0E) << 29) |
         (static_cast<std::uint64_t>(b[1]) << 22) |
         (static_cast<std::uint64_t>(b[2] & 0xFE) << 14) | (static_cast<std::uint64_t>(b[3]) << 7) |
         (static_cast<std::uint64_t>(b[4]) >> 1);
}

// The bounds test comes first, so a position near or past the pack's end yields false instead of
// an out-of-range read; the packet-skipping loop relies on this to stop.
bool IsStartCode(std::span<const std::uint8_t> pack, std::size_t at, std::uint8_t id) {
  return at + 4 <= pack.size() && pack[at] == 0 && pack[at + 1] == 0 && pack[at + 2] == 1 &&
         pack[at + 3] == id;
}

std::size_t ReadBe16(std::span<const std::uint8_t> pack, std::size_t at) {
  if (at + 2 > pack.size()) throw SampleError("Packet runs past the end of its pack");
  return static_cast<std::size_t>((pack[at] << 8) | pack[at + 1]);
}

}  // namespace

std::vector<std::uint8_t> PackSubpictureUnit(std::span<const std::uint8_t> unit,
                                             std::uint8_t substream, std::uint64_t pts) {
  std::vector<std::uint8_t> out;
  // The subtraction is unsigned, so a time stamp within the first 100 ms is clamped to 0 rather
  // than wrapping to a huge clock value.
  const std::uint64_t first_scr = pts > kScrLead ? pts - kScrLead : 0;
  std::size_t sent = 0;
  // The second condition makes even an empty unit produce one pack.
  for (std::uint64_t pack = 0; sent < unit.size() || pack == 0; ++pack) {
    const std::size_t pack_start = out.size();
    const bool first = pack == 0;
    WritePackHeader(out, first_scr + pack * kScrPerPack);

    const std::size_t optional_fields = first ? kPtsSize : 0;
    // The final 1 is the substream byte. That leaves 2019 payload bytes in the first pack and 2024
    // in each later one, so a 3000-byte unit goes out as 2019 + 981.
    const std::size_t room = kPackSize - kPackHeaderSize - kPesFixedHeader - optional_fields - 1;
    const std::size_t payload = std::min(room, unit.size() - sent);
    const std::size_t gap = room - payload;
    // A padding packet needs six bytes; a smaller gap goes into the PES header as stuffing.
    const std::size_t stuffing = gap < kPaddingHeader ? gap : 0;
    const std::size_t header_length = optional_fields + stuffing;

    WriteStartCode(out, kPrivateStream1);
    // Counts everything after the length field: two flag bytes, L, the optional fields, the
    // substream byte and the payload. A full first pack gives 3 + 5 + 1 + 2019 = 2028, and 14 + 6
    // + 2028 fills the 2048 bytes.
    const std::size_t pes_length = 3 + header_length + 1 + payload;
    out.push_back(static_cast<std::uint8_t>(pes_length >> 8));
    out.push_back(static_cast<std::uint8_t>(pes_length & 0xFF));
    out.push_back(0x81);  // MPEG-2 marker bits, original
    out.push_back(first ? 0x80 : 0x00);
    out.push_back(static_cast<std::uint8_t>(header_length));
    if (first) WritePts(out, pts);
    out.insert(out.end(), stuffing, 0xFF);
    out.push_back(substream);
    out.insert(out.end(), unit.begin() + static_cast<std::ptrdiff_t>(sent),
               unit.begin() + static_cast<std::ptrdiff_t>(sent + payload));
    sent += payload;

    // Either 0 or at least six, because smaller gaps already went into the stuffing; the
    // subtraction of kPaddingHeader below therefore can't wrap. In the 3000-byte example the
    // second pack has 1043 bytes left and a padding length of 1037.
    const std::size_t left = kPackSize - (out.size() - pack_start);
    if (left > 0) {
      WriteStartCode(out, kPaddingStream);
      const std::size_t padding = left - kPaddingHeader;
      out.push_back(static_cast<std::uint8_t>(padding >> 8));
      out.push_back(static_cast<std::uint8_t>(padding & 0xFF));
      out.insert(out.end(), padding, 0xFF);
    }
  }
  return out;
}

PackedUnit ReadSubpictureUnit(std::span<const std::uint8_t> sub_file, std::size_t filepos) {
  if (filepos % kPackSize != 0) {
    throw SampleError("Position " + std::to_string(filepos) + " is not a pack start");
  }
  PackedUnit result;
  std::optional<std::size_t> unit_size;
  for (std::size_t at = filepos;; at += kPackSize) {
    if (at + kPackSize > sub_file.size()) {
      throw SampleError("File ends inside the subpicture unit at " + std::to_string(filepos));
    }
    const auto pack = sub_file.subspan(at, kPackSize);
    if (!IsStartCode(pack, 0, kPackStart)) {
      throw SampleError("No pack header at " + std::to_string(at));
    }
    ++result.packs;
    // The low three bits of the last pack header byte give the number of stuffing bytes, 0 to 7,
    // before the first packet.
    std::size_t pos = kPackHeaderSize + (pack[13] & 0x07);
    while (IsStartCode(pack, pos, kSystemHeader) || IsStartCode(pack, pos, kPaddingStream)) {
      pos += kPaddingHeader + ReadBe16(pack, pos + 4);
    }
    if (!IsStartCode(pack, pos, kPrivateStream1)) {
      throw SampleError("No private stream 1 packet in the pack at " + std::to_string(at));
    }
    const std::size_t packet_end = pos + kPaddingHeader + ReadBe16(pack, pos + 4);
    // The second test ensures that the header length byte at pos + 8 lies inside the packet before
    // it is read.
    if (packet_end > kPackSize || pos + kPesFixedHeader >= packet_end) {
      throw SampleError("Packet runs past the end of its pack at " + std::to_string(at));
    }
    const std::size_t header_length = pack[pos + 8];
    const std::size_t substream_at = pos + kPesFixedHeader + header_length;
    if (substream_at >= packet_end) {
      throw SampleError("Packet without payload at " + std::to_string(at));
    }
    if (result.packs == 1) {
      result.substream = pack[substream_at];
      // The flag alone is not enough: the five bytes must also fit in the optional header fields,
      // otherwise payload would be read as a time stamp.
      if ((pack[pos + 7] & 0x80) != 0 && header_length >= kPtsSize) {
        result.pts = ReadPts(pack.subspan(pos + kPesFixedHeader, kPtsSize));
      }
    } else if (pack[substream_at] != result.substream) {
      throw SampleError("Pack at " + std::to_string(at) + " carries substream " +
                        std::to_string(pack[substream_at]) + " instead of " +
                        std::to_string(result.substream));
    }
    result.unit.insert(result.unit.end(),
                       pack.begin() + static_cast<std::ptrdiff_t>(substream_at + 1),
                       pack.begin() + static_cast<std::ptrdiff_t>(packet_end));
    // The size is taken from the gathered bytes rather than from the first pack, so it is still
    // found if its two bytes are split over two packs.
    if (!unit_size && result.unit.size() >= 2) {
      unit_size = static_cast<std::size_t>((result.unit[0] << 8) | result.unit[1]);
    }
    if (unit_size && result.unit.size() >= *unit_size) {
      result.unit.resize(*unit_size);
      return result;
    }
  }
}

}  // namespace braidwell::samples
