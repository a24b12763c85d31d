// The pair check over fixture pairs: what each stream owns under the two
// ownership rules, every kind of problem at its line or offset, the header,
// the errors, and the exact text and JSON forms of a report.
#include <gtest/gtest.h>

#include <functional>

#include "check/CheckPair.h"
#include "check/CheckReportFormats.h"
#include "io/IoError.h"
#include "samples/SampleMaker.h"
#include "support/ExpectThrow.h"
#include "support/PairFixtures.h"
#include "support/PictureFixtures.h"
#include "vobsub/PairIndex.h"
#include "vobsub/SubFileLookup.h"

namespace braidwell::check {
namespace {

using testing::kPack;
using testing::MakePack;
using testing::PairBytes;
using testing::SubtitleStream;
using testing::TempDir;
using testing::WriteFile;

// Checks the pair checker from outside: the tests build a small pair in memory, change its index
// text or its packs, write both files to a temporary folder and compare the report that comes
// back. Most of them are tables whose rows start from a fresh pair, so one row's damage cannot
// reach the next. Expected line numbers are looked up in the changed index, not written down, and
// so follow the fixture. The last tests compare the text and JSON forms character by character.
// Every call writes both files anew, so one folder can serve a clean and a changed version in
// turn.
PairReport CheckBytes(const TempDir& dir, const PairBytes& pair) {
  WriteFile(dir.File("P.idx"), pair.idx);
  WriteFile(dir.File("P.sub"), pair.sub);
  return CheckPair(dir.File("P.idx"), dir.File("P.sub"));
}

// The line number (from 1) of the first line of `text` that contains `needle`.
int LineOf(const std::string& text, const std::string& needle) {
  // Counts the line feeds before the match: a needle in the third line has two before it and gives
  // 3. A needle that is missing gives -1, which no reported line equals, so the comparison fails
  // instead of passing by chance.
  const auto at = text.find(needle);
  if (at == std::string::npos) return -1;
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

// Changes the first occurrence alone, so callers put enough of the line into `from` to pick out
// the one they mean. The assertion stops a row from quietly testing an unchanged pair when the
// fixture's wording moves; it leaves this function, not the test that called it.
void Replace(std::string& text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

// Byte 22 of a pack holds the length of the packet's optional header data, and the substream
// number is the first byte after that data. With a length of 5 it sits at 23 + 5 = 28.
// `pack_start` must be the first byte of a pack, a multiple of 0x800.
void SetSubstream(std::string& sub, std::size_t pack_start, std::uint8_t number) {
  const auto length = static_cast<unsigned char>(sub[pack_start + 22]);
  sub[pack_start + 23 + length] = static_cast<char>(number);
}

TEST(CheckPair, WhatEachStreamOwns) {
  // Runs of en (3 subtitles of 2 packs), it (2 of 1) and el (1 of 3), or the
  // same interleaved subtitle by subtitle.
  const auto streams = [](std::uint8_t it_number, std::uint8_t el_number) {
    // The fields are the language, the number of subtitles, the packs in each and the substream
    // number written into the packs. Together they make 3 * 2 + 2 * 1 + 1 * 3 = 9 packs, which the
    // expected 6, 2 and 3 share out in full.
    return std::vector<SubtitleStream>{
        {"en", 3, 2, 0x20}, {"it", 2, 1, it_number}, {"el", 1, 3, el_number}};
  };
  struct Case {
    const char* name;
    PairBytes pair;
    // The rule the checker should settle on by itself: nothing passed to CheckPair asks for one,
    // so each row tests the choice as well as the counts.
    Ownership ownership;
    std::vector<std::int64_t> packs;  // per stream
  };
  // One more pack at the front moves everything behind it by 0x800, so filepos 0 becomes 800 and
  // 1000 becomes 1800. The stream then owns its own 4 packs and the one before its first filepos,
  // 5 in all.
  const auto with_leading_pack = [] {
    PairBytes pair = testing::MakeStreamPair({{"en", 2, 2}});
    pair.sub.insert(0, MakePack(0x20));
    Replace(pair.idx, "filepos: 000001000", "filepos: 000001800");
    Replace(pair.idx, "filepos: 000000000", "filepos: 000000800");
    return pair;
  };
  // The only filepos of the second stream is made unreadable. By position nothing then marks where
  // that stream begins, so its pack falls to the first stream, which gets 3, and the second is
  // left with 0.
  const auto without_filepos = [] {
    PairBytes pair = testing::MakeStreamPair({{"en", 2, 1}, {"it", 1, 1}});
    Replace(pair.idx, "filepos: 000001000", "filepos: 00000100x");
    return pair;
  };
  // Rows with the same streams differ in whether the packs carry distinct numbers and whether the
  // subtitles are interleaved. The counts must come out alike, while the rule that leads to them
  // changes.
  const Case cases[] = {
      {"one stream", testing::MakeStreamPair({{"en", 3, 2}}), Ownership::kRuns, {6}},
      {"tagged runs",
       testing::MakeStreamPair(streams(0x21, 0x22)),
       Ownership::kSubstream,
       {6, 2, 3}},
      {"tagged interleaved",
       testing::MakeStreamPair(streams(0x21, 0x22), true),
       Ownership::kSubstream,
       {6, 2, 3}},
      {"two streams tagged interleaved",
       testing::MakeStreamPair({{"en", 3, 2, 0x20}, {"it", 2, 1, 0x21}}, true),
       Ownership::kSubstream,
       {6, 2}},
      {"untagged runs", testing::MakeStreamPair(streams(0x20, 0x20)), Ownership::kRuns, {6, 2, 3}},
      // Only one number names a declared index: by position, whatever the packs say.
      {"two numbers, one naming a stream",
       testing::MakeStreamPair(streams(0x20, 0x30)),
       Ownership::kRuns,
       {6, 2, 3}},
      // Interleaved but untagged: each pack is the stream's whose filepos
      // comes last before it, as the mux numbers them.
      {"untagged interleaved",
       testing::MakeStreamPair(streams(0x20, 0x20), true),
       Ownership::kRuns,
       {6, 2, 3}},
      // Packs before the first filepos are its stream's.
      {"a pack before the first filepos", with_leading_pack(), Ownership::kRuns, {5}},
      {"a stream without a filepos that parses", without_filepos(), Ownership::kRuns, {3, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const PairReport report = CheckBytes(dir, c.pair);
    EXPECT_EQ(report.ownership, c.ownership);
    // Counted from the file's size, so this holds whichever stream the packs went to.
    EXPECT_EQ(report.packs, static_cast<std::int64_t>(c.pair.sub.size() / testing::kPack));
    // An assertion, not an expectation, since the loop below indexes the report's streams by the
    // row's.
    ASSERT_EQ(report.streams.size(), c.packs.size());
    for (std::size_t s = 0; s < c.packs.size(); ++s) {
      EXPECT_EQ(report.streams[s].packs, c.packs[s]) << "stream " << s;
    }
  }
}

TEST(CheckPair, StreamsOfACleanPair) {
  TempDir dir;
  // 3 * 2 + 2 * 1 = 8 packs. The second stream starts after six of them, at 6 * 0x800 = 0x3000,
  // the filepos by which the replacement below finds its first timestamp line.
  PairBytes pair = testing::MakeStreamPair({{"en", 3, 2, 0x20}, {"xx", 2, 1, 0x21}});
  // Puts two delay lines into the second stream, one negative and one that is no time at all. The
  // comment line they replace means nothing to the checker.
  Replace(pair.idx, "# Vob/Cell ID: 1, 1 (PTS: 0)\r\ntimestamp: 00:00:01:000, filepos: 000003000",
          "delay: -0:00:01:500\r\ndelay: soon\r\ntimestamp: 00:00:01:000, filepos: 000003000");
  const PairReport report = CheckBytes(dir, pair);
  // mplayer and VLC show a stream with a negative delay at other times.
  ASSERT_EQ(report.problems.size(), 1u) << ReportAsText(report);
  EXPECT_EQ(report.problems[0].kind, vobsub::ProblemKind::kDelayNegative);
  EXPECT_EQ(report.problems[0].line, LineOf(pair.idx, "delay: -0"));
  EXPECT_EQ(report.sub_bytes, 8 * 2048);
  EXPECT_EQ(report.subtitle_packs, 8);
  ASSERT_EQ(report.streams.size(), 2u);
  const StreamReport& en = report.streams[0];
  EXPECT_EQ(en.line, LineOf(pair.idx, "id: en"));
  EXPECT_EQ(en.language, "en");
  EXPECT_EQ(en.language_name, "ENGLISH");
  EXPECT_EQ(en.declared_index, 0u);
  EXPECT_EQ(en.subtitles, 3);
  // Times are in milliseconds: the subtitles stand at one, two and three seconds, so the first is
  // 1000 and the last 3000.
  EXPECT_EQ(en.first_time, 1000);
  EXPECT_EQ(en.last_time, 3000);
  EXPECT_TRUE(en.delays.empty());
  const StreamReport& xx = report.streams[1];
  // A code without a known name is still a stream like the others; only its name reads "Unknown".
  EXPECT_EQ(xx.language_name, "Unknown");
  EXPECT_EQ(xx.declared_index, 1u);
  // Both delay lines are kept in the order written, including the one that does not parse.
  ASSERT_EQ(xx.delays.size(), 2u);
  EXPECT_EQ(xx.delays[0].line, LineOf(pair.idx, "delay: -0"));
  EXPECT_EQ(xx.delays[0].text, "-0:00:01:500");
  // The sign applies to the whole time: one second and 500 milliseconds below zero, not -1000 +
  // 500.
  EXPECT_EQ(xx.delays[0].ms, -1500);
  // A delay that cannot be read has no value, which keeps it apart from a delay of zero. It adds
  // no problem either, as the single one asserted above shows.
  EXPECT_EQ(xx.delays[1].ms, std::nullopt);
}

TEST(CheckPair, EveryKindOfProblemAtItsPlace) {
  // The base pair: en (3 subtitles of 2 packs, fileposes 0, 1000, 2000) and
  // it (2 of 1, fileposes 3000, 3800); 8 packs, 0x4000 bytes.
  struct Expected {
    ProblemKind kind;
    std::string line_with;       // the problem's line contains this, or
    // A value of zero or more switches the comparison below from line to offset. -1 is free to
    // mean "compare the line", as no place in a file is negative.
    std::int64_t offset = -1;    // it has this offset and no line
    const char* says = nullptr;  // its text contains this, when given
  };
  struct Case {
    const char* name;
    // Changes the pair in place, before it is written to disk.
    std::function<void(PairBytes&)> spoil;
    std::vector<Expected> problems;
  };
  using K = ProblemKind;
  // Offsets to keep in mind: the .sub ends at 8 * 0x800 = 0x4000, so a filepos of 4000 is the
  // first one outside it. 1010 lies 16 bytes into a pack, behind its 14-byte header, while 1001
  // lies one byte in, still inside the header, and the two are told apart.
  const Case cases[] = {
      {"clean", [](PairBytes&) {}, {}},
      {"filepos past the end",
       [](PairBytes& p) { Replace(p.idx, "000003800", "000004000"); },
       {{K::kFileposPastEnd, "000004000"}}},
      // Players read "Palette:" as no palette at all; the line is the place to mend.
      {"palette key capitalised",
       [](PairBytes& p) { Replace(p.idx, "palette: ", "Palette: "); },
       {{K::kPaletteMissing, "Palette: "}}},
      // mplayer reads the key in any case, ffmpeg and VLC skip the line.
      {"timestamp key capitalised",
       [](PairBytes& p) { Replace(p.idx, "timestamp: 00:00:03:000", "Timestamp: 00:00:03:000"); },
       {{K::kTimestampKeyCase, "Timestamp: ", -1, "ffmpeg and VLC skip the line"}}},
      // scanf reads blanks before each number, not before the comma.
      {"a blank before a timestamp line's comma",
       [](PairBytes& p) {
         // The filepos is part of the needle because ":000, filepos: " alone occurs in other
         // timestamp lines before this one.
         Replace(p.idx, ":000, filepos: 000001000", ":000 , filepos: 000001000");
       },
       {{K::kTimestampUnparsable, "000001000", -1, "a blank where ffmpeg and VLC"}}},
      {"a blank before the timestamp key's colon",
       [](PairBytes& p) { Replace(p.idx, "timestamp: 00:00:03:000", "timestamp : 00:00:03:000"); },
       {{K::kTimestampKeyCase, "timestamp : "}}},
      {"a blank before the palette key's colon",
       [](PairBytes& p) { Replace(p.idx, "palette: ", "palette : "); },
       {{K::kPaletteMissing, "palette : "}}},
      // VLC reads the key in any case; ffmpeg and mplayer skip the line.
      {"delay key capitalised",
       [](PairBytes& p) {
         // The delay goes under the last stream on purpose: one that stands before another stream
         // is a finding of its own, kDelayCarriedOver, tested further down.
         Replace(p.idx, "id: it, index: 1\r\n", "id: it, index: 1\r\nDelay: 0:00:01:000\r\n");
       },
       {{K::kDelayKeyCase, "Delay: ", -1, "VLC applies the delay"}}},
      {"a blank before the delay key's colon",
       [](PairBytes& p) {
         // Differs from the row before in the blank alone, yet is another kind, because a
         // different set of players skips the line.
         Replace(p.idx, "id: it, index: 1\r\n", "id: it, index: 1\r\ndelay : 0:00:01:000\r\n");
       },
       {{K::kDelayKeySpaced, "delay : ", -1, "ffmpeg, mplayer and VLC skip"}}},
      {"filepos key capitalised",
       [](PairBytes& p) { Replace(p.idx, ":000, filepos: 000001000", ":000, Filepos: 000001000"); },
       {{K::kTimestampUnparsable, "Filepos: "}}},
      // ffmpeg reads "50" as 50 ms, mplayer not at all; VLC shows it at the meant time.
      {"milliseconds of two digits",
       [](PairBytes& p) {
         // Drops the last digit of the milliseconds and nothing else, so the line still reads as a
         // time, if a doubtful one.
         Replace(p.idx, "00:00:02:000, filepos: 000001000", "00:00:02:00, filepos: 000001000");
       },
       {{K::kMillisecondsShort, "02:00, filepos"}}},
      {"a filepos of ten digits",
       [](PairBytes& p) { Replace(p.idx, "filepos: 000003800", "filepos: 0000003800"); },
       {{K::kFileposWide, "0000003800", -1, "mplayer loses"}}},
      {"0x before a filepos",
       [](PairBytes& p) { Replace(p.idx, "filepos: 000003800", "filepos: 0x000003800"); },
       {{K::kFileposHexPrefix, "0x000003800"}}},
      // Players ignore what follows the digits; Braidwell's readers take no filepos then.
      {"a further field after the filepos",
       [](PairBytes& p) { Replace(p.idx, "filepos: 000003800", "filepos: 000003800, forced: 0"); },
       {{K::kTimestampTrailingText, "forced: 0"}}},
      {"filepos off the pack grid",
       [](PairBytes& p) { Replace(p.idx, "000001000", "000001010"); },
       {{K::kFileposOffPack, "000001010"}}},
      // Players read on from there to the subtitle packet: its packs are its own.
      {"filepos inside the pack header",
       [](PairBytes& p) { Replace(p.idx, "000001000", "000001001"); },
       {{K::kFileposInPackHeader, "000001001", -1, "ffmpeg and mplayer read on to the packet"}}},
      {"filepos into a torn end",
       [](PairBytes& p) {
         // 0x4000 was the end of the file. With 100 bytes added behind it, the filepos lies inside
         // the file but at less than a whole pack, so it is no longer past the end. The torn end
         // is reported as well, at the offset where the whole packs stop.
         Replace(p.idx, "000003800", "000004000");
         p.sub += std::string(100, '\0');
       },
       {{K::kFileposNotSubtitle, "000004000"}, {K::kSubSizeNotWholePacks, "", 0x4000}}},
      {"no subtitle pack at a filepos",
       [](PairBytes& p) { p.sub[0x2000 + 3] = '\xBB'; },
       {{K::kFileposNotSubtitle, "000002000"}}},
      {"substream of another stream",
       [](PairBytes& p) { SetSubstream(p.sub, 0x3000, 0x20); },
       {{K::kSubstreamMismatch, "000003000"}}},
      {"substream of no stream",
       [](PairBytes& p) {
         // 0x25 belongs to neither declared stream, whose numbers are 0x20 and 0x21. The pack at
         // 0x3800 has a filepos, so its fault is told at that line; the one at 0x800 has none and
         // is told by offset. Losing that second pack also cuts the first subtitle's picture
         // short, hence the third problem.
         SetSubstream(p.sub, 0x3800, 0x25);
         SetSubstream(p.sub, 0x800, 0x25);  // a second pack of a subtitle
       },
       {{K::kPictureCutShort, "000000000"},
        {K::kSubstreamMismatch, "000003800"},
        {K::kSubstreamNoStream, "", 0x800}}},
      {"size not whole packs",
       [](PairBytes& p) { p.sub += "12345"; },
       {{K::kSubSizeNotWholePacks, "", 0x4000}}},
      {"timestamp backwards",
       [](PairBytes& p) { Replace(p.idx, "00:00:03:000", "00:00:01:500"); },
       {{K::kTimestampBackwards, "00:00:01:500"}}},
      {"time does not parse",
       [](PairBytes& p) { Replace(p.idx, "00:00:02:000", "00:00:0x:000"); },
       {{K::kTimestampUnparsable, "00:00:0x:000"}}},
      // Players read digits however many there are; Braidwell's programs do not.
      {"time with a short field",
       [](PairBytes& p) { Replace(p.idx, "00:00:02:000", "00:00:2:000"); },
       {{K::kTimestampLoose, "00:00:2:000", -1, "read it as 00:00:02:000"}}},
      {"filepos does not parse",
       [](PairBytes& p) { Replace(p.idx, "000001000", "00000100g"); },
       {{K::kFileposUnparsable, "00000100g"}}},
      {"timestamp before the first id line",
       [](PairBytes& p) {
         // The line is put right after langidx, where no id line has opened a stream yet that it
         // could belong to.
         Replace(p.idx, "langidx: 0\r\n", "langidx: 0\r\ntimestamp: 00:00:09:000, filepos: 0\r\n");
       },
       {{K::kTimestampOutsideStream, "00:00:09:000"}}},
      // With one number naming a declared index, the packs go by position.
      {"no index",
       [](PairBytes& p) { Replace(p.idx, "id: it, index: 1", "id: it"); },
       {{K::kIndexMissing, "id: it"}}},
      {"index declared twice",
       [](PairBytes& p) {
         // The second stream's two packs are renumbered to 0x20 along with its index, so that they
         // agree with what is declared and the repeated index is the sole finding.
         Replace(p.idx, "id: it, index: 1", "id: it, index: 0");
         SetSubstream(p.sub, 0x3000, 0x20);
         SetSubstream(p.sub, 0x3800, 0x20);
       },
       {{K::kIndexDuplicate, "id: it"}}},
      {"index above 31",
       [](PairBytes& p) {
         // Index 40 is 0x28, and 0x20 + 0x28 = 0x48, so the packs again match the declaration and
         // just its range is at fault.
         Replace(p.idx, "id: it, index: 1", "id: it, index: 40");
         SetSubstream(p.sub, 0x3000, 0x48);
         SetSubstream(p.sub, 0x3800, 0x48);
       },
       {{K::kIndexAbove31, "id: it"}}},
      {"langidx names no stream",
       [](PairBytes& p) { Replace(p.idx, "langidx: 0", "langidx: 7"); },
       {{K::kLangIdxNoStream, "langidx: 7"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // Built anew for each row, since `spoil` changes it. Its packs are the ones the offsets in the
    // table refer to.
    PairBytes pair = testing::MakeStreamPair({{"en", 3, 2, 0x20}, {"it", 2, 1, 0x21}});
    c.spoil(pair);
    const PairReport report = CheckBytes(dir, pair);
    // The exact number matters: it proves that a single fault does not set off further reports. It
    // also makes indexing by i valid.
    ASSERT_EQ(report.problems.size(), c.problems.size()) << ReportAsText(report);
    for (std::size_t i = 0; i < c.problems.size(); ++i) {
      const Problem& problem = report.problems[i];
      const Expected& expected = c.problems[i];
      EXPECT_EQ(problem.kind, expected.kind) << problem.text;
      if (expected.says != nullptr) {
        EXPECT_NE(problem.text.find(expected.says), std::string::npos) << problem.text;
      }
      if (expected.offset >= 0) {
        // A problem told by offset must have no line, so that a report never sends the reader to
        // an unrelated one.
        EXPECT_EQ(problem.line, std::nullopt);
        EXPECT_EQ(problem.offset, expected.offset);
      } else {
        // Searched in the changed index, because the expected text is often what `spoil` has just
        // written and because added lines shift the ones below.
        EXPECT_EQ(problem.line, LineOf(pair.idx, expected.line_with)) << problem.text;
      }
    }
  }
}

// One row per kind of fault that players meet: the kinds of problem found,
// in report order, and the exit status the check program gives (1 for any).
TEST(CheckPair, WhatPlayersMeetInFaultyPairs) {
  // en: 2 subtitles of 2 packs (fileposes 0, 1000); it: 2 of 1 (2000, 2800).
  // A pack's payload starts at byte 29 (header data length 5).
  constexpr std::size_t kPayload = 29;
  using K = ProblemKind;
  struct Case {
    const char* name;
    std::function<void(PairBytes&)> spoil;
    // Compared as a whole list: an extra kind, a missing one or another order fails the row.
    std::vector<ProblemKind> kinds;
  };
  // The pair has 6 packs, 0x3000 bytes. In the row that removes one, 0x2800 bytes are left, so the
  // last filepos, 2800, then points exactly at the end; the pictures behind the gap have also
  // moved down by 0x800 while their lines have not.
  const Case cases[] = {
      {"a second pack carries another stream's number",
       [](PairBytes& p) { SetSubstream(p.sub, 0x800, 0x21); },
       {K::kPictureCutShort}},
      {"a pack zeroed mid-file",
       [](PairBytes& p) { std::fill_n(p.sub.begin() + 0x800, kPack, '\0'); },
       {K::kPictureCutShort}},
      {"a pack removed mid-file",
       [](PairBytes& p) { p.sub.erase(0x800, kPack); },
       {K::kPictureControl, K::kPictureCutShort, K::kFileposPastEnd}},
      {"a filepos on its subtitle's second pack",
       [](PairBytes& p) { Replace(p.idx, "filepos: 000001000", "filepos: 000001800"); },
       {K::kPictureCutShort}},
      {"two-pack subtitles interleaved with another stream's, as on a DVD",
       [](PairBytes& p) {
         // en0 en0 en1 en1 it0 it1 -> en0 it0 en0 en1 en1 it1
         const std::string it0 = p.sub.substr(4 * kPack, kPack);
         // Moves pack 4 to place 1. The second English subtitle slides from pack 2 to pack 3,
         // which is 0x1800, and the first Italian one now begins at 0x800; the last pack stays at
         // 0x2800, so its line needs no change.
         p.sub.erase(4 * kPack, kPack);
         p.sub.insert(kPack, it0);
         Replace(p.idx, "filepos: 000001000", "filepos: 000001800");
         Replace(p.idx, "filepos: 000002000", "filepos: 000000800");
       },
       {K::kPictureInterleaved}},
      {"two lines share one filepos",
       [](PairBytes& p) { Replace(p.idx, "filepos: 000002800", "filepos: 000002000"); },
       {K::kFileposShared}},
      {"a packet header with MPEG-1 flags",
       [](PairBytes& p) {
         // Overwrites bytes 20 to 27, flags, header length and header data, with seven stuffing
         // bytes and a closing 0F in the MPEG-1 manner. The substream number at byte 28 and the
         // picture after it stay where they were, so the header's form is the one thing wrong.
         std::fill_n(p.sub.begin() + 20, 7, '\xFF');
         p.sub[27] = '\x0F';
       },
       {K::kPacketHeaderMpeg1}},
      {"a packet length past its pack",
       [](PairBytes& p) { p.sub[0x2000 + 19] = '\xF8'; },
       {K::kPacketLength}},
      {"a subpicture size shorter than its packets",
       // Its control sequences past the size are the size's fault, told once.
       [](PairBytes& p) { p.sub[0x2000 + kPayload + 1] -= 2; },
       {K::kPictureSize}},
      {"a control sequence past the subpicture's end",
       [](PairBytes& p) { p.sub[0x2800 + kPayload + 2] = '\x7F'; },
       {K::kPictureControl}},
      {"a palette entry that is not hexadecimal",
       [](PairBytes& p) { Replace(p.idx, "palette: 000000, 828282", "palette: 000000, 8282zz"); },
       {K::kPaletteNotHex}},
      {"an empty language code",
       [](PairBytes& p) { Replace(p.idx, "id: it,", "id: ,"); },
       {K::kLanguageCodeUnreadable}},
      {"a language code with a region",
       [](PairBytes& p) { Replace(p.idx, "id: en,", "id: zh-TW,"); },
       {K::kLanguageCodeUnreadable}},
      {"a delay line before another stream",
       [](PairBytes& p) {
         // The same kind of delay line as elsewhere, but under the first stream, with another
         // stream still to follow; that position is the whole fault.
         Replace(p.idx, "id: en, index: 0\r\n", "id: en, index: 0\r\ndelay: 0:00:01:000\r\n");
       },
       {K::kDelayCarriedOver}},
      {"a line that begins with Ctrl-Z",
       [](PairBytes& p) { Replace(p.idx, "id: it,", "\x1Aid: it,"); },
       {K::kCtrlZLine}},
      {"two lines of one stream with one time",
       [](PairBytes& p) {
         // The two lines keep their different fileposes, so this is a repeated time and not a
         // shared filepos.
         Replace(p.idx, "timestamp: 00:00:02:000, filepos: 000001000",
                 "timestamp: 00:00:01:000, filepos: 000001000");
       },
       {K::kTimestampRepeated}},
      {"a negative delay",
       [](PairBytes& p) {
         // Placed under the last stream, so that the sign is the only thing to report and not a
         // delay running on into another stream.
         Replace(p.idx, "id: it, index: 1\r\n", "id: it, index: 1\r\ndelay: -0:00:00:500\r\n");
       },
       {K::kDelayNegative}},
      {"a langidx below zero",
       [](PairBytes& p) { Replace(p.idx, "langidx: 0", "langidx: -1"); },
       {K::kLangIdxNoStream}},
      {"a palette entry of three digits",
       [](PairBytes& p) { Replace(p.idx, "palette: 000000, 828282", "palette: 000000, 828"); },
       {K::kPaletteEntryShort}},
      {"a pack of private stream 2 before a stream's subtitles",
       [](PairBytes& p) {
         // Borrows the first pack's 14-byte header and adds a packet of 6 header bytes whose
         // length, 0x07EC, is 2028: 14 + 6 + 2028 = 2048, one whole pack. The explicit 6 is needed
         // because the literal begins with null bytes, at which the string would otherwise end.
         std::string pack = p.sub.substr(0, 14) + std::string("\x00\x00\x01\xBF\x07\xEC", 6);
         p.sub.insert(0x2000, pack + std::string(kPack - pack.size(), '\0'));
         // The later filepos has to be changed first. The other way round, 2000 would become 2800,
         // and the next replacement would find that line first and change it a second time.
         Replace(p.idx, "filepos: 000002800", "filepos: 000003000");
         Replace(p.idx, "filepos: 000002000", "filepos: 000002800");
       },
       {K::kPacketUnknownStream}},
      {"a picture's second pack with a broken pack start code",
       [](PairBytes& p) { p.sub[0x800 + 2] = '\x02'; },
       {K::kPackStartBroken}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // Two streams with 4 and 2 packs; the distinct numbers let the checker assign packs by
    // substream.
    PairBytes pair = testing::MakeStreamPair({{"en", 2, 2, 0x20}, {"it", 2, 1, 0x21}});
    c.spoil(pair);
    const PairReport report = CheckBytes(dir, pair);
    std::vector<ProblemKind> kinds;
    for (const Problem& problem : report.problems) kinds.push_back(problem.kind);
    EXPECT_EQ(kinds, c.kinds) << ReportAsText(report);
  }
}

// An index with a tab or nothing after a field's colon, where it has a blank:
// the check reads it as the players do, while what Braidwell's mux and split
// read stays as it was.
TEST(CheckPair, LooseSeparatorsAreReadAsPlayersReadThem) {
  using K = ProblemKind;
  struct Case {
    const char* name;
    std::function<void(std::string&)> loosen;
    std::vector<ProblemKind> kinds;  // a note at the first such line, then problems
  };
  // Both rows loosen the same clean pair, so what the streams hold must not change; only the
  // findings may.
  const Case cases[] = {
      // mplayer reads no palette after "palette:" and a tab.
      {"a tab after every colon",
       [](std::string& idx) {
         // Overwrites the blank after the colon with a tab, which keeps the text's length and its
         // line numbers. The next search starts at that tab and so cannot find the same separator
         // again.
         for (auto at = idx.find(": "); at != std::string::npos; at = idx.find(": ", at)) {
           idx[++at] = '\t';
         }
       },
       {K::kFieldSeparator, K::kPaletteNoBlank}},
      {"an id line without a blank after its colon",
       [](std::string& idx) { Replace(idx, "id: it,", "id:it,"); },
       {K::kFieldSeparator}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    PairBytes pair = testing::MakeStreamPair({{"en", 2, 2, 0x20}, {"it", 2, 1, 0x21}});
    // Taken before the change, from the same folder, so the loosened index is measured against
    // what the checker itself says of the clean one.
    const PairReport clean = CheckBytes(dir, pair);
    c.loosen(pair.idx);
    const PairReport report = CheckBytes(dir, pair);
    ASSERT_EQ(report.streams.size(), clean.streams.size()) << ReportAsText(report);
    for (std::size_t s = 0; s < clean.streams.size(); ++s) {
      EXPECT_EQ(report.streams[s].subtitles, clean.streams[s].subtitles);
      EXPECT_EQ(report.streams[s].packs, clean.streams[s].packs);
    }
    std::vector<ProblemKind> kinds;
    for (const Problem& problem : report.problems) kinds.push_back(problem.kind);
    EXPECT_EQ(kinds, c.kinds) << ReportAsText(report);
    ASSERT_FALSE(report.problems.empty());
    // A separator of this kind is a note, not a fault, and comes ahead of the palette problem in
    // the first row.
    EXPECT_TRUE(report.problems[0].IsNote());
    // Reads the very file the check has just read. Fewer streams here show that the leniency
    // belongs to the check and has not crept into the reader behind mux and split.
    EXPECT_LT(vobsub::ReadPairIndex(dir.File("P.idx")).streams.size(), clean.streams.size());
  }
}

// mplayer reads an id key in any case and with blanks before its colon; the
// check reads the streams as it does and tells ffmpeg and VLC at the line,
// while the mux and split read the index as before.
TEST(CheckPair, IdKeysWrittenOtherwiseAreReadAsMplayerReadsThem) {
  // Each second string serves twice: as the text written into the index and as the needle that
  // finds its line again.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"capitalised", "Id: it,"},
      {"upper case, a blank before the colon", "ID : it,"},
      {"capitalised, no blank after the colon", "Id:it,"}};
  for (const auto& [name, written] : cases) {
    SCOPED_TRACE(name);
    TempDir dir;
    PairBytes pair = testing::MakeStreamPair({{"en", 2, 2, 0x20}, {"it", 2, 1, 0x21}});
    const PairReport clean = CheckBytes(dir, pair);
    Replace(pair.idx, "id: it,", written);
    const PairReport report = CheckBytes(dir, pair);
    ASSERT_EQ(report.streams.size(), clean.streams.size()) << ReportAsText(report);
    EXPECT_EQ(report.streams[1].subtitles, clean.streams[1].subtitles);
    // The stream under the altered key must hold what it held before; lines credited to the stream
    // above it would change both figures.
    EXPECT_EQ(report.streams[1].packs, clean.streams[1].packs);
    ASSERT_EQ(report.problems.size(), 1u) << ReportAsText(report);
    EXPECT_EQ(report.problems[0].kind, ProblemKind::kIdKeyCase);
    EXPECT_EQ(report.problems[0].line, LineOf(pair.idx, written));
    // mplayer is absent from the list since it reads such a key. The other two lose the whole
    // stream, not single subtitles.
    EXPECT_EQ(report.problems[0].hits, (std::vector<vobsub::PlayerHit>{
                                           {vobsub::Player::kFfmpeg, vobsub::Effect::kNotOffered},
                                           {vobsub::Player::kVlc, vobsub::Effect::kNotOffered}}));
    // One of the two streams is left for the stricter reader, the one whose id line was not
    // touched.
    EXPECT_EQ(vobsub::ReadPairIndex(dir.File("P.idx")).streams.size(), 1u);
  }
}

// The .sub each player looks for beside the index, by letter case.
TEST(CheckPair, TheNamesEachPlayerLooksFor) {
  using K = ProblemKind;
  struct Case {
    const char* idx_name;
    const char* sub_name;
    std::vector<ProblemKind> kinds;  // where names differ by case
  };
  // The rows change the letter case of the two extensions and nothing in the files, so whatever is
  // found comes from the names.
  const Case cases[] = {
      {"P.idx", "P.sub", {}},
      {"P.idx", "P.SUB", {K::kSubNameCase}},
      // ffmpeg looks for P.SUB, VLC for P.sub, mplayer for P.idx itself.
      {"P.IDX", "P.sub", {K::kIdxNameCase, K::kSubNameNotUpper}},
      {"P.IDX", "P.SUB", {K::kIdxNameCase, K::kSubNameNotLower}},
      {"P.Idx", "P.sub", {K::kIdxNameCase}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.idx_name) + " " + c.sub_name);
    TempDir dir;
    const PairBytes pair = testing::MakeStreamPair({{"en", 2, 2, 0x20}});
    WriteFile(dir.File(c.idx_name), pair.idx);
    WriteFile(dir.File(c.sub_name), pair.sub);
    const std::string idx = dir.File(c.idx_name);
    // The .sub is looked up from the index's name, not passed as written, so the lookup has to
    // find it in spite of a different case.
    const PairReport report = CheckPair(idx, vobsub::FindSubPath(idx));
    std::vector<ProblemKind> kinds;
    for (const Problem& problem : report.problems) kinds.push_back(problem.kind);
    // Where the file system takes both spellings for one file, every player finds its .sub, and
    // each row then expects an empty list.
    EXPECT_EQ(kinds, testing::kNamesDifferByCase ? c.kinds : std::vector<ProblemKind>{})
        << ReportAsText(report);
  }
}

// Pairs that players read fine, though they depart from the usual layout.
TEST(CheckPair, UnusualButSoundPairsRaiseNoProblem) {
  // The counterpart of the two tables of faults: several rows sit right beside one that is
  // reported. A filepos of 100e is 0x1000 + 14, the first byte after the pack header, whereas 1001
  // falls inside it and is a problem.
  const std::vector<std::pair<const char*, std::function<void(PairBytes&)>>> cases = {
      // Players read a langidx that is no number as 0, the first stream.
      {"langidx not a number", [](PairBytes& p) { Replace(p.idx, "langidx: 0", "langidx: en"); }},
      {"a filepos at the subtitle packet inside its pack",
       [](PairBytes& p) { Replace(p.idx, "filepos: 000001000", "filepos: 00000100e"); }},
      {"timestamp lines without blanks",
       [](PairBytes& p) {
         // No blank after either colon nor after the comma. Unlike the id line without its blank,
         // this does not even raise a note.
         Replace(p.idx, "timestamp: 00:00:01:000, filepos: 000000000",
                 "timestamp:00:00:01:000,filepos:000000000");
       }},
      {"a delay line in the last stream",
       [](PairBytes& p) {
         // Nothing follows this stream that the delay could be carried into, unlike the same line
         // under the first stream.
         Replace(p.idx, "id: it, index: 1\r\n", "id: it, index: 1\r\ndelay: 0:00:01:000\r\n");
       }},
      {"a three-letter language code", [](PairBytes& p) { Replace(p.idx, "id: it,", "id: yue,"); }},
      // mplayer stops reading at it, but nothing is left to read.
      {"a pack of private stream 2 after the last subtitle",
       [](PairBytes& p) {
         // Builds the same 2048-byte pack that is a problem in front of a stream's subtitles. Here
         // it goes at the very end: no filepos moves, and the file still consists of whole packs.
         std::string pack = p.sub.substr(0, 14) + std::string("\x00\x00\x01\xBF\x07\xEC", 6);
         p.sub += pack + std::string(kPack - pack.size(), '\0');
       }},
      // mplayer takes custom colours only when switched on in capitals.
      {"custom colours switched on in lower case",
       [](PairBytes& p) {
         // The tridx value changes together with the switch, so the row also shows that colours
         // left unused raise nothing.
         Replace(p.idx, "custom colors: OFF, tridx: 0000", "custom colors: on, tridx: 1000");
       }},
      {"0x before palette entries",
       [](PairBytes& p) { Replace(p.idx, "palette: 000000, ", "palette: 0x000000, 0X"); }},
      // Players stop at the end of the line: no 17th entry, nothing unreadable.
      {"a comma after the palette's last entry",
       [](PairBytes& p) {
         // The search for the line end starts at the palette's key, so the comma lands behind the
         // sixteenth entry and not on an earlier line.
         const auto from = p.idx.find("palette: ");
         p.idx.insert(p.idx.find("\r\n", from), ",");
       }},
      // scanf skips blanks before each number; mplayer reads blanks after the colons.
      {"extra blanks after a timestamp line's colons",
       [](PairBytes& p) {
         // Adds blanks after the colons, after the comma and at the end of the line; the digits
         // themselves stay as they were.
         Replace(p.idx, "timestamp: 00:00:01:000, filepos: 000000000",
                 "timestamp:  00:00:01:000,  filepos:   000000000  ");
       }},

  };
  for (const auto& [name, adjust] : cases) {
    SCOPED_TRACE(name);
    TempDir dir;
    PairBytes pair = testing::MakeStreamPair({{"en", 2, 2, 0x20}, {"it", 2, 1, 0x21}});
    adjust(pair);
    const PairReport report = CheckBytes(dir, pair);
    EXPECT_TRUE(report.problems.empty()) << ReportAsText(report);
    // 2 * 2 + 2 * 1 = 6 in every row. With the extra pack at the end the file has seven, so this
    // also shows that it is credited to neither stream.
    EXPECT_EQ(report.streams[0].packs + report.streams[1].packs, 6);
  }
}

TEST(CheckPair, LanguagesAsWritten) {
  TempDir dir;
  PairBytes pair = testing::MakeStreamPair({{"yue", 1, 1, 0x20}, {"en", 1, 1, 0x21}});
  // The code comes back in full: it is neither cut to two letters nor swapped for another.
  EXPECT_EQ(CheckBytes(dir, pair).streams[0].language, "yue");
}

TEST(CheckPair, WhereAMisnumberedPackLands) {
  TempDir dir;
  PairBytes pair = testing::MakeStreamPair({{"en", 1, 1, 0x20}, {"it", 1, 1, 0x21}});
  // The pack at 0 belongs to the first stream by its filepos but now bears the second stream's
  // number.
  SetSubstream(pair.sub, 0, 0x21);
  const PairReport report = CheckBytes(dir, pair);
  ASSERT_EQ(report.problems.size(), 1u);
  // Compared in full because the message has to name both numbers and the stream where the
  // subtitle turns up.
  EXPECT_EQ(report.problems[0].text,
            "the pack at filepos 000000000 carries substream 0x21, not 0x20: players that pick "
            "packs by that number show this subtitle in stream 1 (it) instead, and ffmpeg shows "
            "nothing for it");
  // The problem is filed under the stream whose line points at the pack, not under stream 1, where
  // players would show it.
  EXPECT_EQ(report.problems[0].stream, 0);
}

TEST(CheckPair, MoreThan32Streams) {
  TempDir dir;
  std::vector<SubtitleStream> streams;
  // Gives the numbers 0x20 to 0x41. The last two, 0x40 and 0x41, lie beyond the 32 numbers from
  // 0x20 to 0x3F that a subtitle stream can have.
  for (int s = 0; s < 34; ++s) {
    streams.push_back({"en", 1, 1, static_cast<std::uint8_t>(0x20 + s)});
  }
  const PairBytes pair = testing::MakeStreamPair(streams);
  const PairReport report = CheckBytes(dir, pair);
  // One problem stands for both surplus streams, and neither is reported for its index as well.
  ASSERT_EQ(report.problems.size(), 1u) << ReportAsText(report);
  EXPECT_EQ(report.problems[0].kind, ProblemKind::kTooManyStreams);
  // Index 32 is the 33rd stream, the first one too many.
  EXPECT_EQ(report.problems[0].line, LineOf(pair.idx, "index: 32"));
  EXPECT_EQ(report.ownership, Ownership::kSubstream);
}

TEST(CheckPair, HeaderSettings) {
  TempDir dir;
  PairBytes pair = testing::MakeStreamPair({{"en", 1, 1}});
  Replace(pair.idx, "size: 720x576", "size: 720x480");
  Replace(pair.idx, "forced subs: OFF", "forced subs: ON");
  // Switch and tridx change in one go, so that neither can be mistaken for a default.
  Replace(pair.idx, "custom colors: OFF, tridx: 0000", "custom colors: ON, tridx: 0100");
  const PairReport report = CheckBytes(dir, pair);
  const Header& header = report.header;
  ASSERT_TRUE(header.frame_size);
  EXPECT_EQ(header.frame_size->height, 480u);
  ASSERT_TRUE(header.palette);
  EXPECT_EQ(header.palette->size(), 16u);
  // Entries count from 0, so this is the tenth. It differs from its neighbours, so a palette
  // shifted by one would be noticed.
  EXPECT_EQ(header.palette->at(9), "bababa");
  ASSERT_TRUE(header.custom_colours);
  EXPECT_EQ(header.custom_colours->tridx, "0100");
  EXPECT_EQ(header.custom_colours->colours.size(), 4u);
  EXPECT_EQ(header.forced_subs, true);
  EXPECT_EQ(header.langidx, 0u);

  // An index with no header at all.
  pair.idx = "id: en, index: 0\r\ntimestamp: 00:00:01:000, filepos: 000000000\r\n";
  // Settings that are missing stay empty and are not filled in with usual values, so a report can
  // tell "not written" from "written as off".
  const PairReport bare = CheckBytes(dir, pair);
  EXPECT_FALSE(bare.header.frame_size || bare.header.palette || bare.header.langidx ||
               bare.header.forced_subs || bare.header.custom_colours);
  ASSERT_EQ(bare.problems.size(), 1u) << ReportAsText(bare);
  EXPECT_EQ(bare.problems[0].kind, ProblemKind::kPaletteMissing);
  // There is no palette line to point at, so the problem has no line, whereas a misspelt key gives
  // the line to mend.
  EXPECT_EQ(bare.problems[0].line, std::nullopt);
}

TEST(CheckPair, FilesThatCannotBeRead) {
  TempDir dir;
  const std::string idx = testing::WriteStreamPair(dir, "P", {{"en", 1, 1}});
  EXPECT_THROW_MSG((void)CheckPair(dir.File("none.idx"), dir.File("P.sub")), IoError,
                   "File not found");
  EXPECT_THROW_MSG((void)CheckPair(idx, dir.File("none.sub")), IoError, "File not found");
  // Caught by hand because the path is tested besides the message: it must name the .sub and not
  // the index, which could be read.
  try {
    (void)CheckPair(idx, dir.path());
    // Reached only when nothing was thrown; without it the test would then pass.
    ADD_FAILURE() << "a folder was read as a .sub";
  } catch (const IoError& failure) {
    EXPECT_EQ(failure.path(), dir.path());
    EXPECT_STREQ(failure.what(), "File access denied");
  }
}

TEST(CheckPair, EachStreamListsTheColoursItsPicturesShow) {
  testing::TempDir dir;
  samples::SampleLook look = samples::DefaultLook();
  // Gives picture value 1 a colour of its own, so that the list expected below can come only from
  // this palette and in the order of the values.
  look.palette[1] = 0xffff00;
  const std::string idx =
      testing::Utf8Of(samples::WriteSample(testing::FsPath(dir.path()), "de", look));
  // The .sub is named by hand, since WriteSample hands back the path of the index.
  const PairReport report = CheckPair(idx, dir.File("Sample.de.sub"));
  ASSERT_EQ(report.streams.size(), 1U);
  // Value 0 is transparent: its colour is not shown.
  EXPECT_EQ(report.streams[0].colours_shown,
            (std::vector<std::uint32_t>{0xffff00, 0x202020, 0x808080}));
  EXPECT_NE(ReportAsText(report).find("    colours shown: ffff00 202020 808080\n"),
            std::string::npos);
}

TEST(CheckPair, EachStreamCountsItsForcedSubtitles) {
  testing::PlainPicture forced;
  // A plain picture is not forced unless told to be, as the rows written {} rely on.
  forced.forced = true;
  struct Case {
    const char* name;
    std::vector<testing::PlainPicture> pictures;
    int forced;             // how many the check counts
    const char* text_line;  // in the text report
  };
  // The counts 0, 1 and 2 also cover the wording: the text says "subtitle" for one and "subtitles"
  // for none or several.
  const Case cases[] = {
      {"none forced", {{}, {}}, 0, "    0 forced subtitles\n"},
      {"one of three", {{}, forced, {}}, 1, "    1 forced subtitle\n"},
      {"all", {forced, forced}, 2, "    2 forced subtitles\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const PairReport report =
        CheckPair(testing::WritePicturePair(dir, "P", c.pictures), dir.File("P.sub"));
    ASSERT_EQ(report.streams.size(), 1U);
    EXPECT_EQ(report.streams[0].forced, c.forced);
    EXPECT_NE(ReportAsText(report).find(c.text_line), std::string::npos);
    // The comma belongs to the needle: without it, a count of 1 would also be found in 10 or 12.
    EXPECT_NE(ReportAsJson(report).find("\"forced\":" + std::to_string(c.forced) + ","),
              std::string::npos);
  }
}

TEST(CheckPair, TextAndJsonForms) {
  TempDir dir;
  PairBytes pair = testing::MakeStreamPair({{"en", 2, 1}});
  // The pair has 2 packs, 4096 bytes, which is 0x1000. The second filepos therefore points at the
  // first byte past the end, the smallest value that is out of range.
  Replace(pair.idx, "000000800", "000001000");
  // Goes in before the first comment line, inside the stream. The lines below move down by one,
  // which the line numbers expected in both forms already include.
  Replace(pair.idx, "# Vob/Cell", "delay: 0:00:00:100\r\n# Vob/Cell");
  Replace(pair.idx, "id: en,", "id: --,");  // a note: players show it all the same
  WriteFile(dir.File("P.idx"), pair.idx);
  WriteFile(dir.File("P.sub"), pair.sub);
  const PairReport report = CheckPair(dir.File("P.idx"), dir.File("P.sub"));
  // The folder's name changes from run to run, so a copy with bare file names is what gets
  // compared.
  PairReport named = report;
  named.idx_path = "P.idx";
  named.sub_path = "P.sub";
  // Shows how the parts fit together: problems come before notes, the players' line follows a
  // problem that has hits, and the stream still owns 2 packs by position although its second
  // filepos points outside.
  EXPECT_EQ(ReportAsText(named),
            "P.idx\n"
            "  sub: P.sub, 4096 bytes, 2 packs (2 with a subtitle packet)\n"
            "  frame size: 720x576\n"
            "  palette: 000000 828282 828282 828282 828282 828282 828282 ffffff 828282 bababa "
            "828282 828282 828282 828282 828282 828282 (16 colours)\n"
            "  custom colours: off\n"
            "  langidx: 0\n"
            "  forced subtitles: off\n"
            "  packs belong to streams by position: each pack is the stream's whose filepos comes "
            "last before it\n"
            "  stream 0: -- (Unknown), index 0, line 19\n"
            "    2 subtitles, 00:00:01:000 to 00:00:02:000\n"
            "    0 forced subtitles\n"
            "    colours shown: none\n"
            "    2 packs, 4096 bytes\n"
            "    delay: 0:00:00:100 (line 22)\n"
            "  1 problem:\n"
            "    line 25: filepos 000001000 lies past the end of the .sub (4096 bytes): ffmpeg "
            "shows nothing for this subtitle and stops reading every stream when it gets there, "
            "VLC shows the subtitle before it until then, mplayer finds the picture by the order "
            "of the packets.\n"
            "      ffmpeg: lost; vlc: lost, wrong time\n"
            "  1 note (players show the pair right):\n"
            "    line 19: the language code \"--\" is not letters alone: ffmpeg, mplayer and VLC "
            "show the stream all the same (mplayer prints an error for it), but tools that map "
            "codes to languages find none in it.\n");
  // The same report for programs: custom colours that are off become null, and a value that is
  // missing, such as the note's offset, is written as null and not left out. A player hit in two
  // ways appears twice.
  EXPECT_EQ(
      ReportAsJson(named),
      R"({"idx":"P.idx","sub":"P.sub","sub_bytes":4096,"packs":2,"subtitle_packs":2,)"
      R"("header":{"frame_size":{"width":720,"height":576},"palette":["000000","828282",)"
      R"("828282","828282","828282","828282","828282","ffffff","828282","bababa","828282",)"
      R"("828282","828282","828282","828282","828282"],"custom_colors":null,"langidx":0,)"
      R"("forced_subs":false},"ownership":"runs","streams":[{"number":0,"line":19,)"
      R"("language":"--","language_name":"Unknown","index":0,"subtitles":2,"forced":0,)"
      R"("first_timestamp":"00:00:01:000","last_timestamp":"00:00:02:000","packs":2,)"
      R"("bytes":4096,"delays":[{"line":22,"text":"0:00:00:100","ms":100}],"colours_shown":[]}],)"
      R"("problems":[{"kind":"filepos-past-end","line":25,"offset":4096,"stream":0,)"
      R"("text":"filepos 000001000 lies past the end of the .sub (4096 bytes): ffmpeg shows )"
      R"(nothing for this subtitle and stops reading every stream when it gets there, VLC )"
      R"(shows the subtitle before it until then, mplayer finds the picture by the order of )"
      R"(the packets","players":[{"player":"ffmpeg","effect":"lost"},)"
      R"({"player":"vlc","effect":"lost"},{"player":"vlc","effect":"wrong-time"}]}],)"
      R"("notes":[{"kind":"language-code-unreadable","line":19,"offset":null,"stream":0,)"
      R"("text":"the language code \"--\" is not letters alone: ffmpeg, mplayer and VLC show )"
      R"(the stream all the same (mplayer prints an error for it), but tools that map codes )"
      R"(to languages find none in it","players":[]}]})"
      "\n");
  // Quotes inside file names must be escaped here too, or the line would not be valid JSON.
  EXPECT_EQ(ErrorAsJson("a\"b.idx", "a\"b.sub", "File not found."),
            R"({"idx":"a\"b.idx","sub":"a\"b.sub","error":"File not found."})"
            "\n");
}

TEST(CheckPair, JsonStringsAreValidUtf8) {
  struct Case {
    const char* name;
    std::string text;
    std::string json;
  };
  // The invalid rows escape byte by byte: the two bytes of an overlong form give two escapes, the
  // three of a surrogate give three. In the last row the text's own backslash becomes two and the
  // escape for FF brings two more, so four stand side by side before xFF.
  const Case cases[] = {
      {"quotes, backslash, controls", "a\"b\\c\r\n\x1F\x7F",
       R"("a\"b\\c\u000d\u000a\u001f\u007f")"},
      {"UTF-8 kept", "Caf\xC3\xA9 \xE2\x82\xAC", "\"Caf\xC3\xA9 \xE2\x82\xAC\""},
      // A byte that is not UTF-8 holds the four characters \xNN, as in the
      // text report: in the JSON text its backslash is escaped.
      {"Latin-1 byte", "Caf\xE9", R"("Caf\\xE9")"},
      {"overlong form", "\xC0\xAF", R"("\\xC0\\xAF")"},
      {"cut sequence", "\xE2\x82", R"("\\xE2\\x82")"},
      {"surrogate", "\xED\xA0\x80", R"("\\xED\\xA0\\x80")"},
      {"beside UTF-8 and a backslash", "\\\xFF\xC3\xA9", "\"\\\\\\\\xFF\xC3\xA9\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(JsonString(c.text), c.json);
  }
}

TEST(CheckPair, TextReportEscapesBytesThatAreNotUtf8) {
  TempDir dir;
  PairBytes pair = testing::MakeStreamPair({{"en", 1, 1, 0x20}, {"it", 1, 1, 0x21}});
  // E9 would open a sequence of three bytes, but C3 cannot continue it. So E9 is escaped by
  // itself, and C3 A9 after it is kept as the valid letter it is.
  Replace(pair.idx, "id: it,", "id: \xE9\xC3\xA9,");
  const std::string text = ReportAsText(CheckBytes(dir, pair));
  // In the text form the escape has a single backslash; doubling it is the JSON form's affair.
  EXPECT_NE(text.find("stream 1: \\xE9\xC3\xA9 (Unknown)"), std::string::npos) << text;
}

}  // namespace
}  // namespace braidwell::check
