// A time stamp rewritten in place: its 33 bits of ticks change, its prefix and
// marker bits stay exactly as the file had them.
#include <gtest/gtest.h>

#include "vobsub/PackLayout.h"

namespace braidwell::vobsub {
namespace {

TEST(TimeStamp, NewTicksKeepThePrefixAndTheMarkers) {
  struct Case {
    const char* name;
    TimeStampBytes bytes;  // as the file holds them
    std::uint64_t ticks;   // written into them
  };
  constexpr std::uint64_t kTop = (std::uint64_t{1} << 33) - 1;
  const Case cases[] = {
      {"MPEG-2, time stamp only", {0x21, 0x00, 0x01, 0x00, 0x01}, 90000},
      {"MPEG-2, followed by a decoding stamp", {0x31, 0x00, 0x05, 0xBF, 0x21}, 1},
      {"markers cleared by a careless writer", {0x20, 0xFF, 0xFE, 0xFF, 0xFE}, kTop},
      {"every field's top bit", {0x21, 0x00, 0x01, 0x00, 0x01}, 0x100000000 | 0x40004000 | 0x40},
      {"zero", {0x2F, 0xFF, 0xFF, 0xFF, 0xFF}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TimeStampBytes written = WithTimeStamp(c.bytes, c.ticks);
    EXPECT_EQ(ReadTimeStamp(written), c.ticks);
    EXPECT_EQ(written[0] & 0xF1, c.bytes[0] & 0xF1);
    EXPECT_EQ(written[2] & 0x01, c.bytes[2] & 0x01);
    EXPECT_EQ(written[4] & 0x01, c.bytes[4] & 0x01);
  }
  // Past 33 bits the ticks come round.
  const TimeStampBytes round = WithTimeStamp(cases[0].bytes, kTop + 8);
  EXPECT_EQ(ReadTimeStamp(round), 7U);
}

TEST(TimeStamp, ReadPackSaysWhereItLies) {
  // The standard layout: a 14-byte pack header, the packet's six-byte prefix,
  // three bytes of flags and header length, then the stamp.
  std::array<std::uint8_t, kPackSize> pack{};
  const std::uint8_t head[] = {0x00, 0x00, 0x01, 0xBA, 0x44, 0x00, 0x04, 0x00, 0x04, 0x01,
                               0x01, 0x89, 0xC3, 0xF8, 0x00, 0x00, 0x01, 0xBD, 0x07, 0xEC,
                               0x81, 0x80, 0x05, 0x21, 0x00, 0x05, 0xBF, 0x21, 0x20};
  std::copy(std::begin(head), std::end(head), pack.begin());
  const auto fields = ReadPack(pack);
  ASSERT_TRUE(fields);
  EXPECT_EQ(fields->pts_at, 23U);
  EXPECT_EQ(fields->pts, ReadTimeStamp(std::span(pack).subspan<23, kTimeStampSize>()));
  EXPECT_EQ(fields->pts, 90000U);
}

}  // namespace
}  // namespace braidwell::vobsub
