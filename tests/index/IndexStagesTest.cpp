// The index stages: header copy and stream block append, and
// the helpers they share.
#include <gtest/gtest.h>

#include "core/Errors.h"
#include "index/AppendStreamBlocks.h"
#include "index/WriteIndexHeader.h"
#include "io/IoError.h"
#include "support/ExpectThrow.h"
#include "support/Fixtures.h"
#include "support/RecordingWindow.h"
#include "support/StagedMux.h"
#include "vobsub/IndexFields.h"
#include "vobsub/Languages.h"

namespace braidwell::index {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Checks the two stages that build a merged index, byte for byte, with tables of small inputs.
// Header cases run through a file helper or append straight to a string, while stream block cases
// go through Append, which hands back what one call wrote to an empty file. The tables in between
// pin the hex parser and the language names that the stream blocks depend on. Lines go in ending
// in LF or CRLF, and the expected output ends each in CRLF.
TEST(WriteIndexHeader, CopiesUpToTheHeadersEnd) {
  struct Case {
    const char* name;
    std::string input;
    std::string merged;
  };
  // Copying stops at the first line holding either key: a langidx: line is still written, a
  // stream's index: line is not, and a line with both counts as the former. In the last case the
  // \r after \xE9 also ends the hex escape; a hex digit placed there would be read as part of it.
  const Case cases[] = {
      {"language index line ends the header", "a\nb\nlangidx: 0\nc\nid: en, index: 0\n",
       "a\r\nb\r\nlangidx: 0\r\n"},
      {"a stream line first: no language index line", "a\nid: en, index: 0\nlangidx: 0\n", "a\r\n"},
      {"a line with both is written", "a\r\nlangidx: 0 index: 1\r\nb\r\n",
       "a\r\nlangidx: 0 index: 1\r\n"},
      {"neither: the whole file", "a\nb", "a\r\nb\r\n"},
      {"empty input", "", ""},
      {"bytes kept, lone CR dropped", "x\xE9\ry\nlangidx: 0\n", "x\xE9y\r\nlangidx: 0\r\n"},
  };
  TempDir dir;
  testing::RecordingWindow window;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir.File("in.idx"), c.input);
    // Longer than some of the expected results, so leftover bytes would show if the file were not
    // emptied first.
    WriteFile(dir.File("out.idx"), "old content that must go");
    testing::WriteIndexHeaderFile(dir.File("in.idx"), dir.File("out.idx"), window);
    EXPECT_EQ(ReadFile(dir.File("out.idx")), c.merged);
  }
}

TEST(WriteIndexHeader, TheMergedPaletteTakesTheFirstPaletteLineBeforeAnyIdLine) {
  struct Case {
    const char* name;
    std::string input;
    std::string merged;
  };
  // Only the first palette line can be replaced, and only while no line starting with "id:" has
  // gone by; "id:x" is enough to block it. Other palette lines in the header are copied as they
  // are, so a blocked one stays and the new one is added after it.
  const Case cases[] = {
      {"the first palette line", "a\npalette: 1, 2\npalette: 3\nlangidx: 0\n",
       "a\r\npalette: new\r\npalette: 3\r\nlangidx: 0\r\n"},
      // Without one before any id line, it comes last but the language index.
      {"none", "a\nlangidx: 0\n", "a\r\npalette: new\r\nlangidx: 0\r\n"},
      {"one after the language index", "a\nlangidx: 0\npalette: 1\n",
       "a\r\npalette: new\r\nlangidx: 0\r\n"},
      {"none, the header ended by a stream", "a\nid: en, index: 0\n", "a\r\npalette: new\r\n"},
      {"none, no header end", "a\n", "a\r\npalette: new\r\n"},
      {"an id line without an index before it", "id: en\npalette: 1\n",
       "id: en\r\npalette: 1\r\npalette: new\r\n"},
      {"a line that only begins like one", "id:x\npalette: 1\nlangidx: 0\n",
       "id:x\r\npalette: 1\r\npalette: new\r\nlangidx: 0\r\n"},
  };
  testing::RecordingWindow window;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Text already in the string must survive, since the stage appends to it.
    std::string merged = "before\r\n";
    WriteIndexHeader({"in.idx", c.input}, merged, "new", window);
    EXPECT_EQ(merged, "before\r\n" + c.merged);
  }
}

// A default the user chose replaces the header's langidx: line, whatever it
// holds, or ends a header that has none.
TEST(WriteIndexHeader, DefaultChosenByTheUser) {
  struct Case {
    const char* name;
    const char* input;
    const char* merged;
  };
  const Case cases[] = {
      {"a language index", "a\nlangidx: 0\nid: en, index: 0\nid: it, index: 1\n",
       "a\r\nlangidx: 3\r\n"},
      {"one that is no number", "a\nlangidx: x\n", "a\r\nlangidx: 3\r\n"},
      {"none, the header ended by a stream", "a\nid: en, index: 0\n", "a\r\nlangidx: 3\r\n"},
      {"none, no header end", "a\n", "a\r\nlangidx: 3\r\n"},
  };
  testing::RecordingWindow window;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string merged;
    // With std::nullopt no palette line is put in, so the 3 is the sole change to the header.
    WriteIndexHeader({"in.idx", c.input}, merged, std::nullopt, window, 3);
    EXPECT_EQ(merged, c.merged);
  }
}

TEST(HexToInt, Values) {
  struct Case {
    const char* text;
    std::int32_t value;
  };
  // The value is taken modulo 2^32 and read as signed: "100000000" leaves 0, and "f7fffffff" loses
  // its leading f. Empty text gives 0 and does not throw.
  const Case cases[] = {
      {"00001a000", 106496}, {"00001A000", 106496},     {"FFFFFFFF", -1},        {"", 0},
      {"100000000", 0},      {"f7fffffff", 0x7fffffff}, {"80000000", INT32_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(vobsub::HexToInt(c.text), c.value);
  }
  // Signs, prefixes and blanks on either side are refused, unlike with strtol.
  for (const char* bad : {"x1", " 1", "-1", "0x1", "1g", "00000000 "}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW_MSG((void)vobsub::HexToInt(bad), IoError, "No Hex-Number");
  }
}

TEST(LanguageName, OddEntriesAndUnknownCodes) {
  struct Case {
    const char* code;
    const char* name;
  };
  // Codes match exactly, in lower case and with no trailing blank. The names are written into the
  // merged index, so odd spellings are pinned as they stand.
  const Case cases[] = {
      {"en", "ENGLISH"},        {"EN", "Unknown"},        {"eN", "Unknown"},
      {"iw", "HEBREW"},         {"he", "HEBREW"},         {"in", "INDONESIAN"},
      {"id", "INDONESIAN"},     {"aa", "AFAR AA"},        {"fj", "FIJI FJ"},
      {"th", "THAI TH"},        {"mk", "FUROM"},          {"fa", "PERSIAN (farsi)"},
      {"bz", "BHUTANI"},        {"gb", "SCOTS"},          {"dz", "Unknown"},
      {"gd", "Unknown"},        {"", "Unknown"},          {"e", "Unknown"},
      {"e1", "Unknown"},        {"bn", "BENGALI,BANGLA"}, {"rm", "RHAETO-ROMANCE"},
      {"sh", "SERBO-CROATIAN"}, {"zu", "ZULU"},           {"ab", "ABKHAZIAN"},
      {"el", "GREEK"},          {"it", "ITALIAN"},        {"en ", "Unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(vobsub::LanguageName(c.code), c.name);
  }
}

// Appends `input` to an empty merged index and returns what was written.
std::string Append(const std::string& input, int streams_before, std::int32_t start) {
  TempDir dir;
  testing::RecordingWindow window;
  WriteFile(dir.File("in.idx"), input);
  // The merged index starts out empty, so all that is read back comes from this one call.
  WriteFile(dir.File("merged.idx"), "");
  (void)testing::AppendStreamBlocksFile(dir.File("in.idx"), dir.File("merged.idx"), streams_before,
                                        start, window);
  return ReadFile(dir.File("merged.idx"));
}

TEST(AppendStreamBlocks, WorkedExampleOfASecondInput) {
  const std::string input =
      "langidx: 0\r\n"
      "\r\n"
      "# English\r\n"
      "id: en, index: 0\r\n"
      "# Decomment next line\r\n"
      "# alt: English\r\n"
      "# Vob/Cell ID: 1, 1 (PTS: 0)\r\n"
      "timestamp: 00:00:01:000, filepos: 000000000\r\n"
      "timestamp: 00:00:04:500, filepos: 000001000\r\n";
  // The input's header, blank line and "# English" are dropped; the id line brings its own blank
  // line and name. One stream came before, so index 0 becomes 1, and filepos 0x1000 + 0x1a000
  // gives 00001b000.
  EXPECT_EQ(Append(input, 1, 0x1A000),
            "\r\n"
            "# ENGLISH\r\n"
            "id: en, index: 1\r\n"
            "# Decomment next line\r\n"
            "# alt: English\r\n"
            "# Vob/Cell ID: 1, 1 (PTS: 0)\r\n"
            "timestamp: 00:00:01:000, filepos: 00001a000\r\n"
            "timestamp: 00:00:04:500, filepos: 00001b000\r\n");
}

TEST(AppendStreamBlocks, LineRules) {
  struct Case {
    const char* name;
    std::string input;
    // The nth id line, counted from 0, gets streams_before + n, whatever number it had. The number
    // goes behind the line's first 15 characters, the length of "id: en, index: ", so the shorter
    // "id: de" becomes "id: de2".
    int streams_before;
    // Added to the hex number in a timestamp line's last nine characters. The sum is written as
    // nine lower-case digits behind the line's first 34 characters, where a normal filepos begins.
    // With ten digits the first is thus cut off, and a 20-character line is kept whole with the
    // sum added: 1 + 1 gives 000000002 at its end.
    std::int32_t start;
    std::string merged;
  };
  // In the last case "alt: " needs its blank, so "alt:d" is dropped, while " alt: b" passes with a
  // blank in front.
  const Case cases[] = {
      {"upper-case fileposes come out lower-case", "timestamp: 00:00:01:000, filepos: 00000ABCD\n",
       0, 0, "timestamp: 00:00:01:000, filepos: 00000abcd\r\n"},
      {"three id lines after four streams",
       "id: en, index: 0\nid: it, index: 1\nid: xx, index: 2\n", 4, 0,
       "\r\n# ENGLISH\r\nid: en, index: 4\r\n\r\n# ITALIAN\r\nid: it, index: 5\r\n"
       "\r\n# Unknown\r\nid: xx, index: 6\r\n"},
      {"two-digit own number replaced", "id: el, index: 17\n", 0, 0,
       "\r\n# GREEK\r\nid: el, index: 0\r\n"},
      {"short id line gets the number right behind it", "id: de\n", 2, 0,
       "\r\n# GERMAN\r\nid: de2\r\n"},
      {"bare id line", "id: \n", 0, 0, "\r\n# Unknown\r\nid: 0\r\n"},
      {"ten digits: the tenth from the end is lost",
       "timestamp: 00:00:01:000, filepos: 1000000010\n", 0, 0x10,
       "timestamp: 00:00:01:000, filepos: 000000020\r\n"},
      {"short timestamp line written whole", "timestamp: 000000001\n", 0, 1,
       "timestamp: 000000001000000002\r\n"},
      {"timesta is enough", "timestaMP: 00:00:01:000, filepos: 000000001\n", 0, 1,
       "timestaMP: 00:00:01:000, filepos: 000000002\r\n"},
      {"offsets wrap modulo 2^32", "timestamp: 00:00:01:000, filepos: 0ffffffff\n", 0, 2,
       "timestamp: 00:00:01:000, filepos: 000000001\r\n"},
      {"negative start offset", "timestamp: 00:00:01:000, filepos: 000000000\n", 0, -2048,
       "timestamp: 00:00:01:000, filepos: 0fffff800\r\n"},
      {"kept kinds and dropped kinds",
       "langidx: 0\n# Decomment\n# Vob/C x\n# alt: a\n alt: b\nalt: c\nalt:d\n# English\n"
       "size: 720x576\n",
       0, 0, "# Decomment\r\n# Vob/C x\r\n# alt: a\r\n alt: b\r\nalt: c\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Append(c.input, c.streams_before, c.start), c.merged);
  }
}

// The last nine characters must all be hex digits. Eight digits pull in the blank before them, a
// trailing blank shifts the window by one, and a bare "timestamp" is itself nine characters long
// and gets parsed as the number.
TEST(AppendStreamBlocks, BadFileposFailsWithNoHexNumber) {
  for (const char* line : {"timestamp: 00:00:01:000, filepos: 00000000\n",
                           "timestamp: 00:00:01:000, filepos: 000000000 \n", "timestamp\n"}) {
    SCOPED_TRACE(line);
    EXPECT_THROW_MSG((void)Append(line, 0, 0), IoError, "No Hex-Number");
  }
}

}  // namespace
}  // namespace braidwell::index
