// The sample pairs: index lines in the VobSub layout, packs on the grid that the index points
// at, pictures that decode to what the maker drew, and the same output on every run.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "samples/GlyphFont.h"
#include "samples/ProgramStream.h"
#include "samples/SampleError.h"
#include "samples/SampleMaker.h"
#include "samples/SpuDecoder.h"
#include "support/Fixtures.h"

namespace braidwell::samples {
namespace {

// Splits at CR LF only, so a lone CR or LF stays inside its line. A final CR LF adds no empty
// line: "a\r\nb\r\n" gives "a" and "b", while text after the last CR LF is kept as a line.
std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The name is the one expected in the stream section's comments and in the subtitle texts.
struct Language {
  const char* code;
  const char* name;
};
constexpr Language kLanguages[] = {{"en", "English"}, {"it", "Italian"}, {"el", "Greek"}};

TEST(SampleIndex, HasTheVobSubHeaderAndOneStreamSection) {
  for (const Language& language : kLanguages) {
    SCOPED_TRACE(language.code);
    const std::string idx = MakeSample(language.code).idx;
    ASSERT_TRUE(idx.ends_with("\r\n"));
    // Every CR is followed by LF and every LF follows a CR.
    for (std::size_t i = 0; i < idx.size(); ++i) {
      if (idx[i] == '\r') {
        EXPECT_TRUE(i + 1 < idx.size() && idx[i + 1] == '\n') << "at " << i;
      }
      if (idx[i] == '\n') {
        EXPECT_TRUE(i > 0 && idx[i - 1] == '\r') << "at " << i;
      }
    }

    const std::vector<std::string> lines = SplitCrLf(idx);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "# VobSub index file, v7 (do not modify this line!)");
    // Whole lines are looked up, so a setting with anything added to it fails, while the order of
    // the settings is left open.
    const std::set<std::string> all(lines.begin(), lines.end());
    for (const char* setting :
         {"size: 720x576", "org: 0, 0", "scale: 100%, 100%", "alpha: 100%", "smooth: OFF",
          "fadein/out: 0, 0", "align: OFF at LEFT TOP", "time offset: 0", "forced subs: OFF",
          "palette: 000000, ffffff, 202020, 808080, ff0000, 00ff00, 0000ff, ffff00, ff00ff, "
          "00ffff, 800000, 008000, 000080, 808000, 800080, 008080",
          "custom colors: OFF, tridx: 0000, colors: 000000, 000000, 000000, 000000"}) {
      EXPECT_TRUE(all.contains(setting)) << setting;
    }

    // The header ends at the one language index line; the stream section follows.
    std::size_t langidx = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const bool stream_line = lines[i] == "id: " + std::string(language.code) + ", index: 0";
      // Checked in both directions: the stream line must contain "index:" and no other line may,
      // which rules out a second stream. "langidx:" does not contain "index:", so that line does
      // not count.
      EXPECT_EQ(lines[i].find("index:") != std::string::npos, stream_line) << lines[i];
      if (lines[i].find("langidx:") != std::string::npos) {
        // Zero stands for "none seen yet". If no line matches, langidx stays 0 and the assertion
        // after the loop fails on the file's first line.
        EXPECT_EQ(langidx, 0u) << "second language index line";
        langidx = i;
      }
    }
    ASSERT_EQ(lines[langidx], "langidx: 0");
    const std::vector<std::string> section(lines.begin() + static_cast<std::ptrdiff_t>(langidx) + 1,
                                           lines.end());
    // Six fixed lines, then one timestamp for each subtitle: 30 lines with 24 subtitles. Asserted,
    // because the code below indexes the section without further checks.
    ASSERT_EQ(section.size(), 6u + kSubtitlesPerLanguage);
    const std::string name = language.name;
    EXPECT_EQ(section[0], "");
    EXPECT_EQ(section[1], "# " + name);
    EXPECT_EQ(section[2], "id: " + std::string(language.code) + ", index: 0");
    EXPECT_TRUE(section[3].starts_with("# Decomment ")) << section[3];
    EXPECT_EQ(section[4], "# alt: " + name);
    EXPECT_EQ(section[5], "# Vob/Cell ID: 1, 1 (PTS: 0)");

    // Milliseconds follow a colon, not a point, and the filepos is nine lower-case hex digits.
    const std::regex timestamp(
        R"(timestamp: (\d\d):(\d\d):(\d\d):(\d\d\d), filepos: ([0-9a-f]{9}))");
    // Starts below zero so that the first filepos, 0, passes the strict comparison.
    long previous_filepos = -1;
    for (int i = 0; i < kSubtitlesPerLanguage; ++i) {
      const std::string& line = section[6 + static_cast<std::size_t>(i)];
      SCOPED_TRACE(line);
      std::smatch match;
      ASSERT_TRUE(std::regex_match(line, match, timestamp));
      // 11 characters up to the time, 12 for the time, 11 up to the filepos and 9 digits make 43.
      EXPECT_EQ(line.size(), 43u);
      // 01:02:03:004 would give 3600000 + 120000 + 3000 + 4 = 3723004.
      const long ms = std::stol(match[1]) * 3600000 + std::stol(match[2]) * 60000 +
                      std::stol(match[3]) * 1000 + std::stol(match[4]);
      EXPECT_EQ(ms, static_cast<long>(SampleTimeMs(i)));
      const long filepos = std::stol(match[5], nullptr, 16);
      EXPECT_GT(filepos, previous_filepos);
      previous_filepos = filepos;
    }
  }
}

// Fileposes of the timestamp lines, in order.
std::vector<std::size_t> Fileposes(const std::string& idx) {
  std::vector<std::size_t> result;
  for (const std::string& line : SplitCrLf(idx)) {
    if (line.starts_with("timestamp:")) {
      // The filepos is the last nine characters of the line, read as hex: 000001800 gives 6144. A
      // shorter line would make the unsigned subtraction wrap and substr throw.
      result.push_back(std::stoul(line.substr(line.size() - 9), nullptr, 16));
    }
  }
  return result;
}

// Ties the two halves of a pair together: the fileposes come from the index, the units they lead
// to are read from the .sub, and each decoded unit must equal the subpicture drawn for the same
// index.
TEST(SampleSub, EveryFileposStartsAUnitThatDecodesToTheDrawnSubtitle) {
  for (const Language& language : kLanguages) {
    SCOPED_TRACE(language.code);
    const SamplePair pair = MakeSample(language.code);
    // Asserted, because the loop below reads fixed offsets in each pack and a partial last pack
    // could take it past the end.
    ASSERT_EQ(pair.sub.size() % kPackSize, 0u);
    ASSERT_FALSE(pair.sub.empty());

    // Every pack: pack header without stuffing, private stream 1, substream 0x20 at 23 + L.
    for (std::size_t at = 0; at < pair.sub.size(); at += kPackSize) {
      SCOPED_TRACE("pack at " + std::to_string(at));
      EXPECT_EQ(pair.sub[at + 3], 0xBA);
      EXPECT_EQ(pair.sub[at + 13], 0xF8);
      EXPECT_EQ(pair.sub[at + 17], 0xBD);
      // The header length differs between packs, with the PTS and with stuffing, so the place of
      // the substream byte is computed for each one.
      EXPECT_EQ(pair.sub[at + 23 + pair.sub[at + kPesHeaderLengthOffset]], kFirstSubstream);
    }

    const std::vector<std::size_t> fileposes = Fileposes(pair.idx);
    ASSERT_EQ(fileposes.size(), static_cast<std::size_t>(kSubtitlesPerLanguage));
    std::size_t expected_start = 0;
    // The split over packs is only tested if the samples contain a unit longer than one pack, so
    // the test insists on at least one.
    bool some_unit_spans_packs = false;
    for (int i = 0; i < kSubtitlesPerLanguage; ++i) {
      SCOPED_TRACE("subtitle " + std::to_string(i));
      const std::size_t filepos = fileposes[static_cast<std::size_t>(i)];
      // Units follow each other without gaps, so the last one ends the file.
      EXPECT_EQ(filepos, expected_start);
      const PackedUnit unit = ReadSubpictureUnit(pair.sub, filepos);
      // A first unit of two packs puts the next one at 4096, which the index must write as
      // 000001000.
      expected_start = filepos + unit.packs * kPackSize;
      some_unit_spans_packs = some_unit_spans_packs || unit.packs > 1;
      EXPECT_EQ(unit.substream, kFirstSubstream);
      // The PTS runs at 90 kHz, 90 ticks a millisecond: 6000 ms is 540000.
      EXPECT_EQ(unit.pts, std::uint64_t{SampleTimeMs(i)} * 90);
      EXPECT_EQ(DecodeSubpictureUnit(unit.unit), SampleSubpicture(language.code, i));
    }
    // Finds packs after the last unit that no timestamp points at.
    EXPECT_EQ(expected_start, pair.sub.size());
    EXPECT_TRUE(some_unit_spans_packs) << "no unit exercises the split over packs";
  }
}

TEST(SampleSubpicture, IsTheLanguagesTextCentredNearTheBottom) {
  for (const Language& language : kLanguages) {
    // The first and last index, and 9, whose text is the first with a number of two digits, since
    // the texts count from 1.
    for (int i : {0, 9, kSubtitlesPerLanguage - 1}) {
      SCOPED_TRACE(std::string(language.code) + " " + std::to_string(i));
      EXPECT_EQ(SampleText(language.code, i),
                std::string(language.name) + " subtitle " + std::to_string(i + 1));
      const Subpicture subpicture = SampleSubpicture(language.code, i);
      EXPECT_EQ(subpicture.bitmap, RenderText(SampleText(language.code, i)));
      const int left_gap = subpicture.x;
      const int right_gap = kScreenWidth - subpicture.x - subpicture.bitmap.width;
      // An odd remainder cannot be halved: 419 free pixels leave 209 on one side and 210 on the
      // other.
      EXPECT_LE(std::abs(left_gap - right_gap), 1);
      // The top edge must already lie in the lower half, and the next check keeps the bottom edge
      // on the screen.
      EXPECT_GT(subpicture.y, kScreenHeight / 2);
      EXPECT_LE(subpicture.y + subpicture.bitmap.height, kScreenHeight);
      EXPECT_EQ(subpicture.alpha[kBackgroundPixel], 0) << "background must be transparent";
      EXPECT_EQ(subpicture.alpha[kFillPixel], 15);
      // Colour takes two steps: the pixel value picks an entry of colors, and that entry picks one
      // of the palette's 16 colours.
      EXPECT_EQ(SamplePalette()[subpicture.colors[kFillPixel]], 0xffffffu);
    }
  }
}

TEST(RenderText, DrawsEachCharacterDifferentlyWithOutlineAndShadow) {
  const std::string characters =
      " .,-:?!'0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  // Holds the pixels of each character drawn so far, so every new one is compared with all before
  // it, including the two cases of a letter.
  std::set<std::string> seen;
  for (char c : characters) {
    SCOPED_TRACE(std::string(1, c));
    const Bitmap bitmap = RenderText(std::string(1, c));
    // Compares the pixel values row after row; width and height are not part of the key.
    const std::string pixels(bitmap.pixels.begin(), bitmap.pixels.end());
    EXPECT_TRUE(seen.insert(pixels).second) << "drawn like an earlier character";
  }
  // The hyphen is row 3 of the 5x7 cell, four pixels per font pixel, inside a 2-pixel margin.
  const Bitmap hyphen = RenderText("-");
  for (int y = 0; y < hyphen.height; ++y) {
    for (int x = 0; x < hyphen.width; ++x) {
      // The cell is 5 * 4 = 20 pixels wide, and row 3 starts 3 * 4 = 12 pixels down, so the fill
      // covers x 2 to 21 and y 14 to 17. Outside it other values are allowed, for outline and
      // shadow, but no fill.
      const bool ink = x >= 2 && x < 2 + 20 && y >= 2 + 12 && y < 2 + 16;
      EXPECT_EQ(hyphen.At(x, y) == kFillPixel, ink) << x << "," << y;
    }
  }
  const Bitmap line = RenderText("Greek subtitle 7");
  const std::set<std::uint8_t> values(line.pixels.begin(), line.pixels.end());
  // A whole line must use each of the four values that two bits can hold, and nothing else.
  EXPECT_EQ(values, (std::set<std::uint8_t>{0, 1, 2, 3}));
  // Unknown characters are drawn as a question mark.
  EXPECT_EQ(RenderText("\xE9"), RenderText("?"));
}

// Both runs happen in one process, so this also shows that the first call leaves nothing behind
// that changes the second.
TEST(MakeSample, IsTheSameOnEveryRunAndDiffersBetweenLanguages) {
  const SamplePair first = MakeSample("it");
  const SamplePair again = MakeSample("it");
  EXPECT_EQ(first.idx, again.idx);
  EXPECT_EQ(first.sub, again.sub);
  EXPECT_NE(MakeSample("en").sub, first.sub);
}

TEST(WriteSample, WritesTheNamedPairAndReportsAFolderThatIsMissing) {
  const testing::TempDir dir;
  const std::filesystem::path idx = WriteSample(dir.path(), "el");
  EXPECT_EQ(idx, std::filesystem::path(dir.path()) / "Sample.el.idx");
  const SamplePair expected = MakeSample("el");
  EXPECT_EQ(testing::ReadFile(idx.string()), expected.idx);
  // Built from the byte range, since the .sub contains zero bytes that would end a C string.
  EXPECT_EQ(testing::ReadFile(dir.File("Sample.el.sub")),
            std::string(expected.sub.begin(), expected.sub.end()));

  const std::string missing = dir.File("missing");
  try {
    (void)WriteSample(missing, "en");
    ADD_FAILURE() << "no error";
  } catch (const SampleError& error) {
    // Neither file can be created in the missing folder; the error names the .sub, so that is the
    // one reported first.
    EXPECT_EQ(std::string(error.what()),
              "Cannot write " + (std::filesystem::path(missing) / "Sample.en.sub").string());
  }
}

TEST(SampleMaker, RefusesBadLanguageCodesAndIndexes) {
  struct Case {
    const char* name;
    // Wrapped in a function so that the call throws inside the try below and not while the table
    // is being built.
    std::function<void()> call;
    const char* message;
  };
  const Case cases[] = {
      {"upper case", [] { (void)MakeSample("EN"); },
       "Language code must be two lower-case letters: EN"},
      {"three letters", [] { (void)SampleLanguageName("eng"); },
       "Language code must be two lower-case letters: eng"},
      {"index past the last", [] { (void)SampleSubpicture("en", kSubtitlesPerLanguage); },
       "Subtitle index must be 0 to 23: 24"},
      {"negative index", [] { (void)SampleSubpicture("en", -1); },
       "Subtitle index must be 0 to 23: -1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.call();
      ADD_FAILURE() << "no error";
    } catch (const SampleError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
  // Two lower-case letters are enough to be accepted: a code without a known name gets a name made
  // from the code.
  EXPECT_EQ(SampleLanguageName("xq"), "Language xq");
}

TEST(BitmapToPgm, WritesPixelValuesAsGreyLevels) {
  Bitmap bitmap(3, 2);
  bitmap.pixels = {0, 1, 2, 3, 2, 1};
  // The length is given because the first pixel is a zero byte, where a plain C string would end:
  // 9 header bytes and 6 pixels make 15. The 3 in the header is the highest grey level.
  EXPECT_EQ(BitmapToPgm(bitmap), std::string("P5\n3 2\n3\n\x00\x01\x02\x03\x02\x01", 15));
}

}  // namespace
}  // namespace braidwell::samples
