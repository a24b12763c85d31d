// What the index side rewrites so that a merge keeps every stream as it was:
// the default language, delays, and what it reports of each stream.
#include <gtest/gtest.h>

#include "index/AppendStreamBlocks.h"
#include "index/PictureSettings.h"
#include "index/WriteIndexHeader.h"
#include "support/Fixtures.h"
#include "support/RecordingWindow.h"
#include "support/StagedMux.h"
#include "vobsub/IndexFields.h"

namespace braidwell::index {
namespace {

using testing::IdxStream;
using testing::MakeIdx;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// The last line WriteIndexHeader writes for `input`.
std::string HeaderEnd(const std::string& input) {
  TempDir dir;
  testing::RecordingWindow window;
  WriteFile(dir.File("in.idx"), input);
  testing::WriteIndexHeaderFile(dir.File("in.idx"), dir.File("out.idx"), window);
  std::string merged = ReadFile(dir.File("out.idx"));
  // One closing line break has to go first, or the search below would stop at it and return an
  // empty string.
  if (merged.ends_with("\r\n")) merged.resize(merged.size() - 2);
  // With no line feed in the text, rfind gives npos and adding 1 wraps to 0, so the whole text is
  // returned.
  return merged.substr(merged.rfind('\n') + 1);
}

// The input's langidx is matched against the declared indexes, while the expected one is a
// position counted from 0 in file order. With streams declaring 0, 2, 2 and langidx 2, the first
// match is the second stream, hence "langidx: 1". When nothing matches, the result falls back to
// 0.
TEST(WriteIndexHeader, LanguageIndexNamesTheSameStreamAfterTheMerge) {
  struct Case {
    const char* name;
    std::string input;
    std::string last_line;
  };
  // Builds one stream per number, in the order given, so a case can make the declared index differ
  // from the position.
  const auto streams = [](std::vector<int> declared) {
    std::vector<IdxStream> idx_streams;
    for (const int index : declared) idx_streams.push_back(IdxStream("en").Index(index));
    return idx_streams;
  };
  // The handwritten inputs fix what counts as a langidx line. Blanks, tabs and leading zeros are
  // accepted, but ten digits match no stream even when their value is 1. A line with a sign,
  // leading text or trailing text is copied unchanged instead of being renumbered.
  const Case cases[] = {
      {"index 1 is the first stream", MakeIdx(streams({1}), 1), "langidx: 0"},
      {"index 0 is the second stream", MakeIdx(streams({1, 0}), 0), "langidx: 1"},
      {"two streams declare 2: the first", MakeIdx(streams({0, 2, 2}), 2), "langidx: 1"},
      {"no stream declares it", MakeIdx(streams({0, 1}), 5), "langidx: 0"},
      {"no stream at all", MakeIdx({}, 3), "langidx: 0"},
      {"blanks, tabs and leading zeros", "langidx:\t 001 \nid: en, index: 0\nid: it, index: 1\n",
       "langidx: 1"},
      {"no blank after the colon", "langidx:1\nid: en, index:1\n", "langidx: 0"},
      {"ten digits name no stream", "langidx: 0000000001\nid: en, index: 1\nid: it, index: 1\n",
       "langidx: 0"},
      {"an id line without index: in the header counts", "id: xx\nlangidx: 4\nid: en, index: 4\n",
       "langidx: 1"},
      {"the declared index follows blanks and tabs", "langidx: 7\nid: it, index: \t7\n",
       "langidx: 0"},
      {"any other form is copied", "langidx: 1 # second\nid: en, index: 0\nid: it, index: 1\n",
       "langidx: 1 # second"},
      {"a sign is another form", "langidx: +1\nid: en, index: 1\n", "langidx: +1"},
      {"text before it is another form", " langidx: 1\nid: en, index: 0\nid: it, index: 1\n",
       " langidx: 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HeaderEnd(c.input), c.last_line);
  }
}

struct Appended {
  std::string merged;
  std::vector<AppendedStream> streams;
};

// `streams_before` is the number the first appended stream gets, and `start` is added to each
// filepos. Both files live in a folder local to this call, so the results are read into memory
// before returning.
Appended Append(const std::string& input, int streams_before, std::int32_t start) {
  TempDir dir;
  testing::RecordingWindow window;
  WriteFile(dir.File("in.idx"), input);
  // The target starts out empty, so `merged` holds nothing but what the append wrote.
  WriteFile(dir.File("merged.idx"), "");
  Appended result;
  result.streams = testing::AppendStreamBlocksFile(dir.File("in.idx"), dir.File("merged.idx"),
                                                   streams_before, start, window);
  result.merged = ReadFile(dir.File("merged.idx"));
  return result;
}

// The timestamp lines of an appended text.
std::vector<std::string> TimestampLines(const std::string& merged) {
  std::vector<std::string> lines;
  // Each search resumes at the line break that ended the previous match. If the last line has no
  // break, `end` is npos: substr takes the rest of the text, and the next find from npos ends the
  // loop.
  for (std::size_t at = 0; (at = merged.find("timesta", at)) != std::string::npos;) {
    const std::size_t end = merged.find("\r\n", at);
    lines.push_back(merged.substr(at, end - at));
    at = end;
  }
  return lines;
}

// Each case appends at 0x800, so a filepos of 0x800 comes out as 0x1000 whether or not its stream
// is delayed. Delays are summed per stream before they are applied: +1:00:00:000 and -0:00:30:000
// give 59 min 30 s, which moves 00:00:01:000 to 00:59:31:000. A sum that would take a time below
// zero stops at zero: 1000 ms - 1500 ms becomes 0, while 2000 ms - 1500 ms becomes 500 ms.
TEST(AppendStreamBlocks, DelaysMoveTheTimesOfTheirStream) {
  struct Case {
    const char* name;
    std::vector<IdxStream> streams;
    std::vector<std::string> timestamps;  // after the append, start offset 0x800
  };
  const Case cases[] = {
      {"no delay: written as before",
       {IdxStream("en", {0, 0x800})},
       {"timestamp: 00:00:01:000, filepos: 000000800",
        "timestamp: 00:00:02:000, filepos: 000001000"}},
      {"positive",
       {IdxStream("en", {0, 0x800}).Lines({"delay: 0:00:01:500"})},
       {"timestamp: 00:00:02:500, filepos: 000000800",
        "timestamp: 00:00:03:500, filepos: 000001000"}},
      {"negative, below zero becomes zero",
       {IdxStream("en", {0, 0x800}).Lines({"delay: -00:00:01:500"})},
       {"timestamp: 00:00:00:000, filepos: 000000800",
        "timestamp: 00:00:00:500, filepos: 000001000"}},
      {"two in one stream add up",
       {IdxStream("en", {0}).Lines({"delay: +1:00:00:000", "delay:\t-0:00:30:000\t"})},
       {"timestamp: 00:59:31:000, filepos: 000000800"}},
      {"a zero delay switches to the written form: no change here",
       {IdxStream("en", {0}).Lines({"delay: 0:00:00:000"})},
       {"timestamp: 00:00:01:000, filepos: 000000800"}},
      {"hours past 99 take more digits",
       {IdxStream("en", {0}).Lines({"delay: 123456:00:00:000"})},
       {"timestamp: 123456:00:01:000, filepos: 000000800"}},
      {"unparsable delays change nothing",
       {IdxStream("en", {0}).Lines({"delay: 00:00:01:000 x", "delay: 1234567:00:00:000",
                                    "delay: 00:0:01:000", "delay:: 00:00:01:000",
                                    "delay: +-00:00:01:000", "Delay: 00:00:01:000"})},
       {"timestamp: 00:00:01:000, filepos: 000000800"}},
      {"a delay in the first stream only: the second unchanged",
       {IdxStream("en", {0}).Lines({"delay: 00:00:10:000"}), IdxStream("it", {0x800})},
       {"timestamp: 00:00:11:000, filepos: 000000800",
        "timestamp: 00:00:01:000, filepos: 000001000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TimestampLines(Append(MakeIdx(c.streams), 0, 0x800).merged), c.timestamps);
  }
}

TEST(AppendStreamBlocks, DelayedTimestampLinesOfOtherShapes) {
  struct Case {
    const char* name;
    std::string input;
    std::string merged;
  };
  // Ends without a timestamp line, so that each case can add the one whose shape it tests.
  const std::string delayed = "id: en, index: 0\ndelay: 00:00:01:000\n";
  // Holds no delay line: the delay is worked into the times and not copied to the merged index.
  const std::string id_lines = "\r\n# ENGLISH\r\nid: en, index: 0\r\n";
  // With the delay applied, 0:99:99:999 is 6039.999 s, plus 1 s gives 6040.999 s, written as
  // 01:40:40:999. A time that does not parse keeps the first 34 characters of its line and gets
  // nine new filepos digits after them. A line one character short therefore ends in ten zeros,
  // and one with an extra blank loses the blank before its filepos.
  const Case cases[] = {
      {"minutes and seconds past 59 are carried",
       delayed + "timestamp: 0:99:99:999, filepos: 000000000\n",
       id_lines + "timestamp: 01:40:40:999, filepos: 000000000\r\n"},
      {"a time that does not parse is written as before",
       delayed + "timestamp: 00:00:1:000, filepos: 000000000\n",
       id_lines + "timestamp: 00:00:1:000, filepos: 0000000000\r\n"},
      {"two blanks after the colon do not parse",
       delayed + "timestamp:  00:00:01:000, filepos: 000000000\n",
       id_lines + "timestamp:  00:00:01:000, filepos:000000000\r\n"},
      {"the filepos is still the last nine characters",
       delayed + "timestamp: 00:00:01:000, filepos: 10000000a\n",
       id_lines + "timestamp: 00:00:02:000, filepos: 00000000a\r\n"},
      {"a delay line in the header is dropped and changes nothing",
       "delay: 00:00:05:000\nid: en, index: 0\ntimestamp: 00:00:01:000, filepos: 000000000\n",
       id_lines + "timestamp: 00:00:01:000, filepos: 000000000\r\n"},
      {"a new id line starts with no delay",
       delayed + "id: en, index: 1\ntimestamp: 00:00:01:000, filepos: 000000000\n",
       id_lines + "\r\n# ENGLISH\r\nid: en, index: 1\r\n" +
           "timestamp: 00:00:01:000, filepos: 000000000\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Append(c.input, 0, 0).merged, c.merged);
  }
}

// Numbers run on from `streams_before`, whatever the streams declare; an id line with no index and
// no timestamps still takes one.
TEST(AppendStreamBlocks, ReportsEachStreamItWrote) {
  const std::string input =
      "timestamp: 00:00:01:000, filepos: 000000010\n"  // before any id line: no stream's
      "id: en, index: 3\n"
      "timestamp: 00:00:01:000, filepos: 000000000\n"
      "timestamp: 00:00:02:000, filepos: 0fffff800\n"
      "id: it\n"
      "id: el, index:\t12\n"
      "timestamp: 00:00:01:000, filepos: 000001000\n";
  const Appended appended = Append(input, 4, 0x1000);
  // Stops the test here on a wrong count, because the loop below indexes three entries.
  ASSERT_EQ(appended.streams.size(), 3u);
  struct Expected {
    int number;
    std::optional<std::uint32_t> declared;
    std::vector<std::uint32_t> fileposes;
  };
  // File positions are kept to 32 bits: 0x0fffff800 + 0x1000 stays below that limit only if it is
  // shorter, so the sum wraps to 0x800.
  const Expected expected[] = {{4, 3, {0x1000, 0x800}}, {5, std::nullopt, {}}, {6, 12, {0x2000}}};
  for (std::size_t s = 0; s < 3; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(appended.streams[s].number, expected[s].number);
    EXPECT_EQ(appended.streams[s].declared_index, expected[s].declared);
    EXPECT_EQ(appended.streams[s].fileposes, expected[s].fileposes);
  }
}

// At most nine digits are read, which always fit in 32 bits; a tenth makes the result empty, not a
// truncated number. Digits end at the first other character, so "5x" gives 5. Only the first
// "index:" is looked at, even if a later one has a valid number.
TEST(DeclaredIndex, DigitsAfterTheFirstIndexColon) {
  struct Case {
    const char* line;
    std::optional<std::uint32_t> index;
  };
  const Case cases[] = {
      {"id: en, index: 0", 0},
      {"id: en, index: 17", 17},
      {"id: en, index:5", 5},
      {"id: en, index: \t 5x", 5},
      {"id: en, index: 007", 7},
      {"id: en, index: 999999999", 999999999},
      {"id: en, index: 1000000000", std::nullopt},
      {"id: en, index: x1", std::nullopt},
      {"id: en, index: -1", std::nullopt},
      {"id: en", std::nullopt},
      {"id: en, index: a index: 1", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(vobsub::DeclaredIndex(c.line), c.index);
  }
}

// Settings are normalised so that two files can be compared directly: letters become lower case
// and the blanks between colours go. The first palette line wins over a later one.
TEST(ReadPictureSettings, ColoursAndFrameSizeOfTheHeader) {
  TempDir dir;
  testing::RecordingWindow window;
  WriteFile(dir.File("a.idx"),
            "size: 720x576\npalette: 000000, FFFFFF\npalette: 111111\nid: en, index: 0\n");
  WriteFile(dir.File("b.idx"), "size:720X576\npalette:\t000000,ffffff\n");
  WriteFile(dir.File("c.idx"), "id: en, index: 0\nsize: 720x480\n");
  const PictureSettings a = ReadPictureSettings(vobsub::ReadIndexText(dir.File("a.idx")), window);
  EXPECT_EQ(a.palette, "000000,ffffff");
  EXPECT_EQ(a.size, "720x576");
  // Differs from a.idx in case and spacing only, so it must compare equal.
  EXPECT_EQ(ReadPictureSettings(vobsub::ReadIndexText(dir.File("b.idx")), window), a);
  // The size line comes after the first id line, outside the header, so the settings stay at their
  // defaults.
  EXPECT_EQ(ReadPictureSettings(vobsub::ReadIndexText(dir.File("c.idx")), window),
            PictureSettings{});
}

}  // namespace
}  // namespace braidwell::index
