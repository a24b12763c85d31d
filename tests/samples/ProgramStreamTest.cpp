// Subpicture units split over 2048-byte packs: the pack grid, the fields each pack carries,
// and reading a unit back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "samples/ProgramStream.h"
#include "samples/SampleError.h"

namespace braidwell::samples {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A unit of the given size whose first two bytes are its size, as in a subpicture unit.
Bytes UnitOfSize(std::size_t size) {
  // The pattern repeats after 256 bytes. A full first pack holds 2019 bytes, which is no multiple
  // of 256, so a second pack that began again at the unit's start would show up in the comparison.
  Bytes unit(size);
  for (std::size_t i = 0; i < size; ++i) unit[i] = static_cast<std::uint8_t>(i * 7 + 3);
  // Written after the fill, so the size replaces the pattern: 2020 is 0x07E4 and gives 0x07, 0xE4.
  // The size must be 2 to 65535.
  unit[0] = static_cast<std::uint8_t>(size >> 8);
  unit[1] = static_cast<std::uint8_t>(size & 0xFF);
  return unit;
}

std::size_t Be16(const Bytes& b, std::size_t at) { return (b[at] << 8) | b[at + 1]; }

// The first pack spends 14 bytes on the pack header, 6 on start code and length, 3 on flags and
// header length, 5 on the PTS and 1 on the substream: 2048 - 29 = 2019. Later packs have no PTS,
// hence 2024. A padding packet needs six bytes for its own header, so a smaller gap can only be
// filled by stuffing in the packet header.
TEST(PackSubpictureUnit, FillsWholePacksWithHeaderPacketAndPadding) {
  // Room for payload: 2019 bytes in the first pack (PTS), 2024 in the others.
  struct Case {
    const char* name;
    std::size_t unit_size;
    std::size_t packs;
    bool padding_packet;  // whether the last pack ends with a padding-stream packet
  };
  const Case cases[] = {
      {"small unit, large gap", 100, 1, true},
      {"gap of six takes an empty padding packet", 2013, 1, true},
      {"gap of five goes into header stuffing", 2014, 1, false},
      {"gap of one goes into header stuffing", 2018, 1, false},
      {"first pack exactly full", 2019, 1, false},
      {"one byte into a second pack", 2020, 2, true},
      {"second pack one short", 2019 + 2023, 2, false},
      {"two packs exactly full", 2019 + 2024, 2, false},
      {"three packs", 2019 + 2024 + 500, 3, true},
  };
  const std::uint8_t substream = 0x22;
  // Bit 32 is set, so a PTS cut to 32 bits would fail the comparison after reading back.
  const std::uint64_t pts = 0x1'2345'6789;  // 33 bits
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes unit = UnitOfSize(c.unit_size);
    const Bytes file = PackSubpictureUnit(unit, substream, pts);
    ASSERT_EQ(file.size(), c.packs * kPackSize);
    for (std::size_t p = 0; p < c.packs; ++p) {
      SCOPED_TRACE("pack " + std::to_string(p));
      const std::size_t at = p * kPackSize;
      const Bytes pack(file.begin() + static_cast<std::ptrdiff_t>(at),
                       file.begin() + static_cast<std::ptrdiff_t>(at + kPackSize));
      EXPECT_EQ(Bytes(pack.begin(), pack.begin() + 4), (Bytes{0, 0, 1, 0xBA}));
      // MPEG-2 pack header: marker bits of the SCR, DVD mux rate, no pack stuffing.
      EXPECT_EQ(pack[4] & 0xC4, 0x44);
      EXPECT_EQ(pack[6] & 0x04, 0x04);
      EXPECT_EQ(pack[8] & 0x04, 0x04);
      EXPECT_EQ(pack[9] & 0x01, 0x01);
      // The first three bytes hold a 22-bit rate and two marker bits: 0x0189C3 >> 2 is 25200, in
      // units of 50 bytes per second. The low three bits of 0xF8 are the stuffing length, 0.
      EXPECT_EQ(Bytes(pack.begin() + 10, pack.begin() + 14), (Bytes{0x01, 0x89, 0xC3, 0xF8}));
      EXPECT_EQ(Bytes(pack.begin() + 14, pack.begin() + 18), (Bytes{0, 0, 1, 0xBD}));
      // This byte counts the header bytes after it, so the substream number lies at 23 plus its
      // value: at 28 with a PTS alone, at 33 when five stuffing bytes follow the PTS.
      const std::size_t header_length = pack[22];
      EXPECT_EQ(pack[23 + header_length], substream);
      EXPECT_EQ((pack[21] & 0x80) != 0, p == 0) << "only the first packet carries a PTS";
      // The length at 18 counts from byte 20 on. A unit of 100 bytes ends its packet at 129.
      const std::size_t packet_end = 20 + Be16(pack, 18);
      const bool last = p + 1 == c.packs;
      if (last && c.padding_packet) {
        // Asserted before the six header bytes of the padding packet are read, which must lie
        // inside the pack.
        ASSERT_LE(packet_end + 6, kPackSize);
        EXPECT_EQ(Bytes(pack.begin() + static_cast<std::ptrdiff_t>(packet_end),
                        pack.begin() + static_cast<std::ptrdiff_t>(packet_end + 4)),
                  (Bytes{0, 0, 1, 0xBE}));
        // For the unit of 2013 bytes the packet ends at 2042 and the padding length is 0: 2042 + 6
        // + 0 = 2048.
        EXPECT_EQ(packet_end + 6 + Be16(pack, packet_end + 4), kPackSize);
      } else {
        EXPECT_EQ(packet_end, kPackSize);
      }
    }
    const PackedUnit read = ReadSubpictureUnit(file, 0);
    EXPECT_EQ(read.substream, substream);
    EXPECT_EQ(read.pts, pts);
    EXPECT_EQ(read.packs, c.packs);
    EXPECT_EQ(read.unit, unit);
  }
}

// 5000 bytes exceed the 4043 that two packs hold, so there are three clock references to compare.
TEST(PackSubpictureUnit, ClockReferenceRisesFromPackToPackBeforeThePts) {
  const std::uint64_t pts = 90000 * 5;
  const Bytes file = PackSubpictureUnit(UnitOfSize(5000), 0x20, pts);
  ASSERT_EQ(file.size(), 3 * kPackSize);
  // Joins the 33 bits of the clock reference base and leaves out the marker bits between them. The
  // base counts at 90 kHz like the PTS, so the two compare directly.
  auto scr_base = [&file](std::size_t pack) {
    const std::uint8_t* b = &file[pack * kPackSize + 4];
    return (static_cast<std::uint64_t>(b[0] & 0x38) << 27) |
           (static_cast<std::uint64_t>(b[0] & 0x03) << 28) |
           (static_cast<std::uint64_t>(b[1]) << 20) |
           (static_cast<std::uint64_t>(b[2] & 0xF8) << 12) |
           (static_cast<std::uint64_t>(b[2] & 0x03) << 13) |
           (static_cast<std::uint64_t>(b[3]) << 5) | (static_cast<std::uint64_t>(b[4]) >> 3);
  };
  EXPECT_LT(scr_base(0), scr_base(1));
  EXPECT_LT(scr_base(1), scr_base(2));
  EXPECT_LT(scr_base(2), pts);
}

TEST(ReadSubpictureUnit, RefusesWhatIsNotAUnitOnThePackGrid) {
  const Bytes two_packs = PackSubpictureUnit(UnitOfSize(3000), 0x20, 900);
  struct Case {
    const char* name;
    Bytes file;
    std::size_t filepos;
    const char* message;
  };
  Bytes renumbered_second = two_packs;
  // The substream byte of the second pack is found through that pack's own header length. 0x21 is
  // the 33 of the message, 0x20 the 32.
  renumbered_second[kPackSize + 23 + renumbered_second[kPackSize + 22]] = 0x21;
  Bytes no_pack_header = two_packs;
  // Changes the last byte of the pack start code, 0xBA, so the very first pack is refused.
  no_pack_header[3] = 0xBB;
  const Case cases[] = {
      {"position off the grid", two_packs, 100, "Position 100 is not a pack start"},
      {"file ends inside the unit", Bytes(two_packs.begin(), two_packs.begin() + kPackSize), 0,
       "File ends inside the subpicture unit at 0"},
      {"packs disagree on the substream", renumbered_second, 0,
       "Pack at 2048 carries substream 33 instead of 32"},
      {"no pack header", no_pack_header, 0, "No pack header at 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      (void)ReadSubpictureUnit(c.file, c.filepos);
      ADD_FAILURE() << "no error";
    } catch (const SampleError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace braidwell::samples
