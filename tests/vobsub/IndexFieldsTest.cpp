// The index fields a pair check reads, those it shares with the merge included:
// each parser over the forms it accepts and the near misses it must refuse.
#include <gtest/gtest.h>

#include "vobsub/IndexFields.h"

namespace braidwell::vobsub {
namespace {

// Checks the index field parsers with tables of lines and expected values, where an empty optional
// means the field was refused. The timestamp tests cover the accepted forms first, then compare
// the fixed-place reading with the general one. The remaining tests cover declared indexes and
// their rewriting, delays and time formatting, and the header settings. The functions are called
// on plain strings, so no test needs a file or depends on another.
TEST(IndexFields, TimestampLines) {
  struct Case {
    const char* name;
    std::string line;
    std::optional<std::int64_t> time;
    std::optional<std::uint32_t> filepos;
    std::size_t filepos_at;  // checked when the filepos parses
  };
  // 62345 is 1 * 60000 + 2 * 1000 + 345 milliseconds. filepos_at is the offset of the first
  // filepos digit: 11 characters up to the time, 12 for the time and 11 for ", filepos: " give 34.
  // Time and filepos fail separately, so a bad filepos keeps the time and seven hour digits keep
  // the filepos. Only a line with no filepos part loses a well-formed time as well. At most nine
  // filepos digits are accepted, and the value must still fit 32 bits.
  const Case cases[] = {
      {"the VobSub layout", "timestamp: 00:01:02:345, filepos: 00001a000", 62345, 0x1a000, 34},
      {"upper-case digits", "timestamp: 00:00:00:000, filepos: 00001A000", 0, 0x1a000, 34},
      {"one hour digit, short filepos", "timestamp: 1:00:00:001, filepos: 800", 3600001, 0x800, 33},
      {"six hour digits", "timestamp: 123456:00:00:000, filepos: 0", 123456LL * 3600000, 0, 38},
      {"seven hour digits", "timestamp: 1234567:00:00:000, filepos: 0", {}, 0, 39},
      {"one minute digit", "timestamp: 00:1:00:000, filepos: 0", {}, 0, 33},
      // Players read the fields whatever blanks stand between them.
      {"no blank after the colon", "timestamp:00:00:01:000, filepos: 0", 1000, 0, 33},
      {"no blanks at all", "timestamp:00:00:01:000,filepos:0", 1000, 0, 31},
      {"blanks before the comma", "timestamp: 00:00:01:000 ,  filepos:\t12", 1000, 0x12, 36},
      {"ten filepos digits", "timestamp: 00:00:01:000, filepos: 000001a000", 1000, {}, 0},
      {"nine digits over 32 bits", "timestamp: 00:00:01:000, filepos: 100000000", 1000, {}, 0},
      {"largest filepos", "timestamp: 00:00:01:000, filepos: 0ffffffff", 1000, 0xffffffff, 34},
      {"trailing blank", "timestamp: 00:00:01:000, filepos: 000000000 ", 1000, 0, 34},
      {"text after the filepos", "timestamp: 00:00:01:000, filepos: 000000000 x", 1000, {}, 0},
      {"no filepos digits", "timestamp: 00:00:01:000, filepos: ", 1000, {}, 0},
      {"not hexadecimal", "timestamp: 00:00:01:000, filepos: 00000000g", 1000, {}, 0},
      {"no filepos at all", "timestamp: 00:00:01:000", {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TimestampFields fields = ParseTimestampLine(c.line);
    EXPECT_EQ(fields.time, c.time);
    EXPECT_EQ(fields.filepos, c.filepos);
    if (c.filepos) {
      EXPECT_EQ(fields.filepos_at, c.filepos_at);
    }
  }
}

// The usual layout is read at fixed places; a trailing blank sends the same
// line through the general reading, which must agree.
TEST(IndexFields, TheUsualTimestampLayoutReadsAsAnyOther) {
  // Every time here is 12 characters wide and every filepos nine, bad ones included, so each line
  // keeps the usual layout's places. The blank, sign or letter then stands where the fixed reading
  // expects a digit.
  const char* const times[] = {"00:00:00:000", "99:59:59:999", "12:34:56:789",
                               "00:9x:00:000", "0a:00:00:000", "00:00:00:00 "};
  const char* const fileposes[] = {"000000000", "0ffffffff", "100000000", "00001A0fF",
                                   "00000000g", "-00000001", " 00000001"};
  for (const char* time : times) {
    for (const char* filepos : fileposes) {
      const std::string line = std::string("timestamp: ") + time + ", filepos: " + filepos;
      SCOPED_TRACE(line);
      const TimestampFields usual = ParseTimestampLine(line);
      // No expected values are listed: the two readings of all 42 combinations are only held
      // against each other. A form that both get wrong has to be caught by the table in the test
      // above.
      const TimestampFields general = ParseTimestampLine(line + " ");
      EXPECT_EQ(usual.time, general.time);
      EXPECT_EQ(usual.filepos, general.filepos);
      // The offset means something only when a filepos was read. The added blank is at the end, so
      // it moves no offset.
      if (general.filepos) {
        EXPECT_EQ(usual.filepos_at, general.filepos_at);
      }
    }
  }
}

TEST(IndexFields, DeclaredIndexAndItsRewrite) {
  struct Case {
    const char* name;
    std::string id_line;
    std::optional<std::uint32_t> declared;
    std::string with_zero;  // the line declaring index 0
  };
  // The rewrite is more lenient than the reading. Ten digits declare nothing, yet the whole run is
  // replaced by 0; with no digit after "index:", the 0 is put in front of what follows, so "x"
  // becomes "0x"; with no "index:" at all, ", index: 0" is appended. Only the first "index:" is
  // changed, and blanks and text around the number stay.
  const Case cases[] = {
      {"the VobSub layout", "id: en, index: 12", 12, "id: en, index: 0"},
      {"tabs and text after", "id: en, index:\t 3 (forced)", 3, "id: en, index:\t 0 (forced)"},
      {"no blank", "id: en, index:7", 7, "id: en, index:0"},
      {"first index: counts", "id: en, index: 2, index: 5", 2, "id: en, index: 0, index: 5"},
      {"no digit", "id: en, index: x", {}, "id: en, index: 0x"},
      {"ten digits", "id: en, index: 1234567890", {}, "id: en, index: 0"},
      {"nine digits", "id: en, index: 123456789", 123456789, "id: en, index: 0"},
      {"no index", "id: en", {}, "id: en, index: 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(vobsub::DeclaredIndex(c.id_line), c.declared);
    EXPECT_EQ(WithDeclaredIndex(c.id_line, 0), c.with_zero);
  }
}

TEST(IndexFields, LangIdxDelayAndTimes) {
  // Blanks may follow the number but nothing else may, and the key must start the line.
  EXPECT_EQ(ParseLangIdx("langidx: 3"), 3u);
  EXPECT_EQ(ParseLangIdx("langidx:\t0 \t"), 0u);
  EXPECT_EQ(ParseLangIdx("langidx: 3x"), std::nullopt);
  EXPECT_EQ(ParseLangIdx("langidx: "), std::nullopt);
  EXPECT_EQ(ParseLangIdx(" langidx: 1"), std::nullopt);

  EXPECT_EQ(vobsub::DelayOf("delay: 00:00:01:500"), 1500);
  // One sign may stand before the hours and applies to the whole time, so -0:00:00:250 is -250. A
  // bare count of milliseconds is refused.
  EXPECT_EQ(vobsub::DelayOf("delay:\t-0:00:00:250 "), -250);
  EXPECT_EQ(vobsub::DelayOf("delay: +1:00:00:000"), 3600000);
  EXPECT_EQ(vobsub::DelayOf("delay: 1500"), std::nullopt);
  EXPECT_EQ(vobsub::DelayOf("delay: --0:00:00:250"), std::nullopt);

  EXPECT_EQ(FormatTime(62345), "00:01:02:345");
  // Hours are padded to two digits but never cut, so 123456 hours print in full, and
  // ParseTimestampLine accepts six hour digits too.
  EXPECT_EQ(FormatTime(123456LL * 3600000), "123456:00:00:000");
  EXPECT_EQ(FormatTime(-250), "-00:00:00:250");
  EXPECT_EQ(vobsub::NineHexDigits(0x1a000), "00001a000");
  // 32 bits fill eight hex digits, so the largest value still gets a leading zero.
  EXPECT_EQ(vobsub::NineHexDigits(0xffffffff), "0ffffffff");
}

TEST(IndexFields, HeaderSettings) {
  // SettingValue strips the key first; ParseFrameSize sees only the value.
  const auto size = ParseFrameSize(SettingValue("size: 720x576", "size:"));
  ASSERT_TRUE(size);
  EXPECT_EQ(size->width, 720u);
  EXPECT_EQ(size->height, 576u);
  EXPECT_FALSE(ParseFrameSize("720 by 576"));
  EXPECT_EQ(SplitList(" 000000, ffffff ,828282"),
            (std::vector<std::string>{"000000", "ffffff", "828282"}));
  EXPECT_EQ(ParseOnOff("on"), true);
  EXPECT_EQ(ParseOnOff("OFF"), false);
  EXPECT_EQ(ParseOnOff("maybe"), std::nullopt);

  // OFF gives no value even though the lists after it are well formed.
  EXPECT_FALSE(ParseCustomColours("OFF, tridx: 0000, colors: 000000, 000000, 000000, 000000"));
  const auto custom = ParseCustomColours("ON, tridx: 1000, colors: 000000, ffffff, 808080, 101010");
  ASSERT_TRUE(custom);
  // tridx stays text, so its four digits are compared as written and not as a number.
  EXPECT_EQ(custom->tridx, "1000");
  EXPECT_EQ(custom->colours, (std::vector<std::string>{"000000", "ffffff", "808080", "101010"}));
}

}  // namespace
}  // namespace braidwell::vobsub
