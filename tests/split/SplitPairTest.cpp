// The split: a mux of one-language pairs taken apart gives back the inputs;
// which packs each output gets; its index; names, refusals and warnings; and
// nothing left behind when it cannot finish.
#include <gtest/gtest.h>

#include <sstream>

#include "check/CheckPair.h"
#include "cli/ConsoleProgram.h"
#include "io/IoError.h"
#include "samples/SampleMaker.h"
#include "split/SplitPair.h"
#include "support/ExpectThrow.h"
#include "support/PairFixtures.h"

namespace braidwell::split {
namespace {

using testing::kPack;
using testing::PairBytes;
using testing::ReadFile;
using testing::StreamSections;
using testing::SubtitleStream;
using testing::TempDir;
using testing::WriteFile;

SplitRequest Request(const std::string& idx_path) {
  SplitRequest request;
  request.idx_path = idx_path;
  request.sub_path = idx_path.substr(0, idx_path.size() - 4) + ".sub";
  return request;
}

// Muxes the inputs with braidwell-mux's own code and returns the merged index.
std::string Mux(const std::vector<std::string>& inputs) {
  std::ostringstream out, err;
  EXPECT_EQ(cli::RunConsole(inputs, out, err, false), 0) << err.str();
  return inputs.front().substr(0, inputs.front().size() - 4) + ".Muxed.idx";
}

// The pack of `sub` that starts at pack number `p`, its substream number set to 0x20.
std::string PackOnFirstSubstream(const std::string& sub, std::size_t p) {
  std::string pack = sub.substr(p * kPack, kPack);
  pack[23 + static_cast<unsigned char>(pack[22])] = '\x20';
  return pack;
}

void ExpectRoundTrip(const TempDir& dir, const std::vector<std::string>& inputs,
                     const std::vector<std::string>& languages) {
  const std::string merged = Mux(inputs);
  SplitRequest request = Request(merged);
  request.folder = dir.File("out");
  const SplitResult result = SplitPair(request);
  EXPECT_TRUE(result.warnings.empty());
  ASSERT_EQ(result.written.size(), 2 * inputs.size());
  const std::string merged_name = merged.substr(dir.path().size() + 1);
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    SCOPED_TRACE(inputs[i]);
    const std::string stem =
        dir.File("out/" + merged_name.substr(0, merged_name.size() - 4) + "." + languages[i]);
    EXPECT_EQ(result.written[2 * i], stem + ".sub");
    EXPECT_EQ(result.written[2 * i + 1], stem + ".idx");
    const std::string input_stem = inputs[i].substr(0, inputs[i].size() - 4);
    EXPECT_TRUE(ReadFile(stem + ".sub") == ReadFile(input_stem + ".sub")) << ".sub differs";
    EXPECT_EQ(StreamSections(ReadFile(stem + ".idx")), StreamSections(ReadFile(inputs[i])));
  }
}

TEST(SplitPair, RoundTripOfTheSamplePairs) {
  TempDir dir;
  testing::MakeFolder(dir.File("out"));
  std::vector<std::string> inputs;
  for (const char* language : {"en", "it", "el"}) {
    inputs.push_back(samples::WriteSample(dir.path(), language).string());
  }
  ExpectRoundTrip(dir, inputs, {"en", "it", "el"});
}

TEST(SplitPair, RoundTripOfPairsWithSeveralPacksPerSubtitle) {
  TempDir dir;
  testing::MakeFolder(dir.File("out"));
  const std::vector<std::string> inputs = {
      testing::WriteStreamPair(dir, "A", {{"en", 4, 3}}),
      testing::WriteStreamPair(dir, "B", {{"it", 3, 2, 0x20, 0}}),
      testing::WriteStreamPair(dir, "C", {{"el", 2, 5, 0x20, 12}}),
      testing::WriteStreamPair(dir, "D", {{"de", 5, 1}}),
  };
  ExpectRoundTrip(dir, inputs, {"en", "it", "el", "de"});
}

// A large pair is read and copied on two threads: the outputs are the same.
TEST(SplitPair, RoundTripOfALargePair) {
  TempDir dir;
  testing::MakeFolder(dir.File("out"));
  const std::vector<std::string> inputs = {
      testing::WriteStreamPair(dir, "A", {{"en", 3000, 2}}),
      testing::WriteStreamPair(dir, "B", {{"it", 2500, 1}}),
  };
  ExpectRoundTrip(dir, inputs, {"en", "it"});
}

TEST(SplitPair, WhichPacksEachOutputGets) {
  struct Case {
    const char* name;
    PairBytes pair;
    std::vector<std::vector<std::size_t>> packs;  // per stream, the input's pack numbers
  };
  const auto leading_pack = [] {
    PairBytes pair = testing::MakeStreamPair({{"en", 1, 2}, {"it", 1, 1}});
    pair.sub.insert(0, testing::MakePack(0x20, 5, 'z'));
    pair.idx.replace(pair.idx.find("filepos: 000001000"), 18, "filepos: 000001800");
    pair.idx.replace(pair.idx.find("filepos: 000000000"), 18, "filepos: 000000800");
    return pair;
  };
  const auto stray_number = [] {
    PairBytes pair = testing::MakeStreamPair({{"en", 2, 1, 0x20}, {"it", 1, 2, 0x21}});
    pair.sub[2 * kPack + 28] = '\x29';  // the first pack of it's subtitle
    return pair;
  };
  const auto no_subtitle_pack = [] {
    PairBytes pair = testing::MakeStreamPair({{"en", 2, 1, 0x20}, {"it", 2, 1, 0x20}});
    pair.sub[kPack] = 'x';  // en's second pack has no pack header
    return pair;
  };
  // Large enough to be copied on two threads, and once more when its numbers
  // are learned: the pack without a header lies where the fileposes suggest en.
  const auto large = [] {
    PairBytes pair = testing::MakeStreamPair({{"en", 3000, 2, 0x20}, {"it", 2500, 1, 0x21}}, true);
    pair.sub[kPack] = 'x';
    return pair;
  };
  // Each stream's packs in a tagged pair: those that carry its number.
  const auto numbered = [](const PairBytes& pair, char number) {
    std::vector<std::size_t> packs;
    for (std::size_t p = 0; p * kPack < pair.sub.size(); ++p) {
      const std::size_t at = p * kPack;
      if (pair.sub[at] == '\0' && pair.sub[at + 23 + pair.sub[at + 22]] == number) {
        packs.push_back(p);
      }
    }
    return packs;
  };
  const Case cases[] = {
      // Interleaved and numbered: en0 en0 it0 en1 en1 it1 en2 en2.
      {"tagged interleaved",
       testing::MakeStreamPair({{"en", 3, 2, 0x20}, {"it", 2, 1, 0x21}}, true),
       {{0, 1, 3, 4, 6, 7}, {2, 5}}},
      {"untagged runs",
       testing::MakeStreamPair({{"en", 2, 2, 0x20}, {"it", 2, 1, 0x20}}),
       {{0, 1, 2, 3}, {4, 5}}},
      {"the packs before the first filepos are its stream's", leading_pack(), {{0, 1, 2}, {3}}},
      {"a pack whose number names no stream goes nowhere", stray_number(), {{0, 1}, {3}}},
      // No player reads a pack without a pack header.
      {"a pack that is no subtitle pack goes nowhere", no_subtitle_pack(), {{0}, {2, 3}}},
      {"large, the same", large(), {numbered(large(), '\x20'), numbered(large(), '\x21')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir.File("P.idx"), c.pair.idx);
    WriteFile(dir.File("P.sub"), c.pair.sub);
    const SplitResult result = SplitPair(Request(dir.File("P.idx")));
    ASSERT_EQ(result.written.size(), 2 * c.packs.size());
    for (std::size_t s = 0; s < c.packs.size(); ++s) {
      std::string expected;
      for (const std::size_t p : c.packs[s]) {
        const bool subtitle_pack = c.pair.sub[p * kPack] == '\0';
        expected += subtitle_pack ? PackOnFirstSubstream(c.pair.sub, p)
                                  : c.pair.sub.substr(p * kPack, kPack);
      }
      EXPECT_TRUE(ReadFile(result.written[2 * s]) == expected) << "stream " << s;
    }
  }
}

TEST(SplitPair, TheIndexOfAnOutput) {
  TempDir dir;
  // it's fileposes 1000 and 1800 in the pair become 0 and 800 in its output,
  // where the header is the pair's and the section is it's, declaring index 0.
  testing::WriteFile(dir.File("P.idx"),
                     testing::MakeIdx({{"en", {0, 0x800}}, {"it", {0x1000, 0x1800}}}));
  testing::WriteFile(dir.File("P.sub"), testing::MakePacks(4, 0x20));
  SplitRequest request = Request(dir.File("P.idx"));
  request.stream = 1;
  const SplitResult result = SplitPair(request);
  ASSERT_EQ(result.written, (std::vector<std::string>{dir.File("P.it.sub"), dir.File("P.it.idx")}));
  EXPECT_EQ(ReadFile(dir.File("P.it.idx")), testing::MakeIdx({{"it", {0, 0x800}}}));

  // Without a langidx line, one is added at the header's end; LF lines come
  // out CR LF, and lines of every kind in the section stay.
  testing::WriteFile(dir.File("Q.idx"),
                     "size: 720x576\n\n# Deutsch\nid: de, index: 3\ndelay: 0:00:01:000\n"
                     "# a note\ntimestamp: 00:00:01:000, filepos: 000000000\n");
  testing::WriteFile(dir.File("Q.sub"), testing::MakePacks(1, 0x23));
  (void)SplitPair(Request(dir.File("Q.idx")));
  EXPECT_EQ(ReadFile(dir.File("Q.de.idx")),
            "size: 720x576\r\nlangidx: 0\r\n\r\n# Deutsch\r\nid: de, index: 0\r\n"
            "delay: 0:00:01:000\r\n# a note\r\ntimestamp: 00:00:01:000, filepos: 000000000\r\n");
  EXPECT_EQ(testing::SubstreamNumbers(ReadFile(dir.File("Q.de.sub"))), std::vector<int>{0x20});

  // A Ctrl-Z after a CR (lines end at LF, every CR is dropped) does not end
  // the pair, and must not end an output, whose line would begin with it.
  testing::WriteFile(dir.File("Z.idx"),
                     "size: 720x576\n\r\x1A header note\nid: de, index: 0\n\r\x1A section note\n"
                     "timestamp: 00:00:01:000, filepos: 000000000\n");
  testing::WriteFile(dir.File("Z.sub"), testing::MakePacks(1, 0x20));
  (void)SplitPair(Request(dir.File("Z.idx")));
  const check::PairReport output = check::CheckPair(dir.File("Z.de.idx"), dir.File("Z.de.sub"));
  ASSERT_EQ(output.streams.size(), 1u);
  EXPECT_EQ(output.streams[0].subtitles, 1);
  EXPECT_EQ(ReadFile(dir.File("Z.de.idx")),
            "size: 720x576\r\n\r\x1A header note\r\nlangidx: 0\r\nid: de, index: 0\r\n"
            "\r\x1A section note\r\ntimestamp: 00:00:01:000, filepos: 000000000\r\n");
}

TEST(SplitPair, ChoiceNamesAndRefusals) {
  struct Case {
    const char* name;
    std::optional<int> stream;
    std::optional<std::string> language;
    std::vector<std::string> written;  // names in the folder, .sub then .idx
    std::string refusal;               // the message when refused
  };
  // Streams: en, it, en, and one whose code is no name.
  const Case cases[] = {
      {"every stream",
       {},
       {},
       {"P.en.0.sub", "P.en.0.idx", "P.it.sub", "P.it.idx", "P.en.2.sub", "P.en.2.idx", "P.und.sub",
        "P.und.idx"},
       ""},
      {"one stream", 1, {}, {"P.it.sub", "P.it.idx"}, ""},
      {"one language", {}, "en", {"P.en.0.sub", "P.en.0.idx", "P.en.2.sub", "P.en.2.idx"}, ""},
      {"no such stream", 4, {}, {}, "P.idx has no stream 4; its streams are numbered 0 to 3"},
      {"no such language",
       {},
       "de",
       {},
       "P.idx has no stream of language \"de\"; its languages are en, it, ./"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string idx = testing::WriteStreamPair(
        dir, "P", {{"en"}, {"it", 2, 1, 0x21}, {"en", 2, 1, 0x22}, {"./", 1, 1, 0x23}});
    SplitRequest request = Request(idx);
    request.stream = c.stream;
    request.language = c.language;
    if (!c.refusal.empty()) {
      const auto before = dir.Entries();
      EXPECT_THROW_MSG((void)SplitPair(request), SplitRefusal, dir.File("") + c.refusal);
      EXPECT_EQ(dir.Entries(), before);
      continue;
    }
    std::vector<std::string> expected;
    for (const auto& name : c.written) expected.push_back(dir.File(name));
    EXPECT_EQ(SplitPair(request).written, expected);
  }
}

// A code is read as written, whatever its length; one too long to be a
// language code must not make a name the file system refuses.
TEST(SplitPair, ACodeTooLongForANameIsWrittenUnd) {
  TempDir dir;
  const std::string idx =
      testing::WriteStreamPair(dir, "P", {{"en"}, {std::string(300, 'x'), 1, 1, 0x21}});
  EXPECT_EQ(SplitPair(Request(idx)).written,
            (std::vector<std::string>{dir.File("P.en.sub"), dir.File("P.en.idx"),
                                      dir.File("P.und.sub"), dir.File("P.und.idx")}));
}

TEST(SplitPair, NothingIsOverwrittenOrLeftBehind) {
  TempDir dir;
  const std::string idx = testing::WriteStreamPair(dir, "P", {{"en"}, {"it", 2, 1, 0x21}});
  testing::WriteFile(dir.File("P.it.idx"), "mine");
  const auto before = dir.Entries();
  EXPECT_THROW_MSG((void)SplitPair(Request(idx)), SplitRefusal,
                   "The file " + dir.File("P.it.idx") + " already exists");
  EXPECT_EQ(dir.Entries(), before);
  EXPECT_EQ(ReadFile(dir.File("P.it.idx")), "mine");

  // A folder that does not exist: the first output cannot be created, and
  // the failure names the folder.
  SplitRequest request = Request(idx);
  request.folder = dir.File("missing");
  try {
    (void)SplitPair(request);
    ADD_FAILURE() << "the split wrote into a missing folder";
  } catch (const IoError& failure) {
    EXPECT_EQ(failure.path(), dir.File("missing"));
    EXPECT_STREQ(failure.what(), "Folder not found");
  }
  EXPECT_EQ(dir.Entries(), before);

  // The .sub cannot be read.
  testing::RemoveFile(dir.File("P.sub"));
  testing::RemoveFile(dir.File("P.it.idx"));
  EXPECT_THROW_MSG((void)SplitPair(Request(idx)), IoError, "File not found");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"P.idx"});
}

TEST(SplitPair, LinesThatCannotBeMovedAreKeptWithAWarning) {
  TempDir dir;
  PairBytes pair = testing::MakeStreamPair({{"en", 2, 1, 0x20}, {"it", 2, 1, 0x21}});
  // it's second filepos points past the end, the first does not parse.
  pair.idx.replace(pair.idx.find("filepos: 000001800"), 18, "filepos: 000004000");
  pair.idx.replace(pair.idx.find("filepos: 000001000"), 18, "filepos: 00000100x");
  WriteFile(dir.File("P.idx"), pair.idx);
  WriteFile(dir.File("P.sub"), pair.sub);
  SplitRequest request = Request(dir.File("P.idx"));
  request.language = "it";
  const SplitResult result = SplitPair(request);
  EXPECT_EQ(
      result.warnings,
      (std::vector<std::string>{
          dir.File("P.idx") + ": line 31: the filepos does not parse; the line is kept as it was",
          dir.File("P.idx") +
              ": line 32: the filepos points at no pack of stream 1; the line is kept as it was"}));
  const std::string it_idx = ReadFile(dir.File("P.it.idx"));
  EXPECT_NE(it_idx.find("timestamp: 00:00:01:000, filepos: 00000100x\r\n"), std::string::npos);
  EXPECT_NE(it_idx.find("timestamp: 00:00:02:000, filepos: 000004000\r\n"), std::string::npos);
  EXPECT_EQ(ReadFile(dir.File("P.it.sub")).size(), 2 * kPack);
}

// Every byte a player reads for a stream goes into its pair: a padding
// packet before the subtitle packet, an MPEG-1 pack header, a last pack the
// file cuts short. Only each subtitle pack's number changes.
TEST(SplitPair, EveryByteAPlayerReadsGoesIntoItsPair) {
  TempDir dir;
  PairBytes pair = testing::MakeStreamPair({{"en", 2, 1, 0x20}, {"it", 2, 1, 0x21}});
  // en's second pack: a padding packet of 10 bytes before its subtitle packet.
  std::string padded = pair.sub.substr(0, 14) + std::string("\0\0\1\xBE\0\x04", 6) + "pad!" +
                       pair.sub.substr(kPack + 14, kPack - 24);
  padded[24 + 4] = '\x07';
  padded[24 + 5] = static_cast<char>(0xEC - 10);
  pair.sub.replace(kPack, kPack, padded);
  // it's first pack: a 12-byte MPEG-1 pack header, its packet 2 bytes longer.
  std::string mpeg1 = std::string("\0\0\1\xBA\x21\0\x01\0\x01\x80\0\x01", 12) +
                      pair.sub.substr(2 * kPack + 14).substr(0, kPack - 14) + "++";
  mpeg1[12 + 5] = static_cast<char>(0xEE);
  pair.sub.replace(2 * kPack, kPack, mpeg1);
  // it's second pack, cut short.
  pair.sub.resize(pair.sub.size() - 100);
  WriteFile(dir.File("P.idx"), pair.idx);
  WriteFile(dir.File("P.sub"), pair.sub);

  const SplitResult result = SplitPair(Request(dir.File("P.idx")));
  ASSERT_EQ(result.written.size(), 4u);
  EXPECT_TRUE(ReadFile(result.written[0]) == pair.sub.substr(0, 2 * kPack));
  std::string it = pair.sub.substr(2 * kPack);
  it[12 + 9 + 5] = '\x20';      // behind the MPEG-1 pack header
  it[kPack + 23 + 5] = '\x20';  // in the pack cut short
  EXPECT_TRUE(ReadFile(result.written[2]) == it);
  EXPECT_NE(ReadFile(result.written[3]).find("filepos: 000000800"), std::string::npos);
}

TEST(SplitPair, ALineThatBeginsWithCtrlZIsRefused) {
  TempDir dir;
  PairBytes pair = testing::MakeStreamPair({{"en", 2, 1, 0x20}, {"it", 2, 1, 0x21}});
  pair.idx.replace(pair.idx.find("id: en"), 0, "\x1A\r\n");
  WriteFile(dir.File("P.idx"), pair.idx);
  WriteFile(dir.File("P.sub"), pair.sub);
  EXPECT_THROW((void)SplitPair(Request(dir.File("P.idx"))), SplitRefusal);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"P.idx", "P.sub"}));
}

TEST(SplitPair, APictureInAnotherStreamsPackIsRefused) {
  TempDir dir;
  PairBytes pair = testing::MakeStreamPair({{"en", 2, 1, 0x20}, {"it", 2, 1, 0x21}});
  pair.idx.replace(pair.idx.find("filepos: 000001800"), 18, "filepos: 000000800");
  WriteFile(dir.File("P.idx"), pair.idx);
  WriteFile(dir.File("P.sub"), pair.sub);
  EXPECT_THROW_MSG((void)SplitPair(Request(dir.File("P.idx"))), SplitRefusal,
                   dir.File("P.idx") +
                       ": line 32: the picture at filepos 000000800 lies in a pack of stream 0 by "
                       "its substream number, not of stream 1, so no split pair would show it as "
                       "players show it now; braidwell-check tells more");
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"P.idx", "P.sub"}));
}

// The mux, the check and the split follow one rule for which stream owns each
// pack: over every layout the fixture writer makes, the packs the mux numbers
// for stream s, the packs the check counts for s and the packs the split gives
// s's pair are the same number.
TEST(SplitPair, MuxCheckAndSplitAgreeOnWhoOwnsEachPack) {
  struct Case {
    const char* name;
    std::vector<SubtitleStream> streams;
    bool interleaved;
  };
  const Case cases[] = {
      {"tagged runs", {{"en", 3, 2, 0x20}, {"it", 2, 1, 0x21}, {"el", 1, 3, 0x22}}, false},
      {"tagged interleaved", {{"en", 3, 2, 0x20}, {"it", 2, 1, 0x21}, {"el", 1, 3, 0x22}}, true},
      {"untagged one stream", {{"en", 3, 2, 0x20}}, false},
      {"untagged runs", {{"en", 3, 2, 0x20}, {"it", 2, 1, 0x20}, {"el", 1, 3, 0x20}}, false},
      {"untagged interleaved", {{"en", 3, 2, 0x20}, {"it", 2, 1, 0x20}, {"el", 1, 3, 0x20}}, true},
      {"one number naming a stream", {{"en", 2, 1, 0x20}, {"it", 2, 2, 0x30}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    testing::MakeFolder(dir.File("out"));
    const std::string pair = testing::WriteStreamPair(dir, "P", c.streams, c.interleaved);
    const std::string other = testing::WriteStreamPair(dir, "Q", {{"de", 1, 1}});
    const std::size_t streams = c.streams.size();

    // The mux: P's packs come first in the merged .sub, numbered 0x20 + s.
    const std::string merged = Mux({pair, other});
    const std::string merged_sub = ReadFile(merged.substr(0, merged.size() - 4) + ".sub");
    const std::vector<int> numbers = testing::SubstreamNumbers(merged_sub);
    std::vector<std::int64_t> by_mux(streams, 0);
    for (std::size_t p = 0; p + 1 < numbers.size(); ++p) {
      const int s = numbers[p] - 0x20;
      if (s >= 0 && static_cast<std::size_t>(s) < streams) ++by_mux[static_cast<std::size_t>(s)];
    }

    const check::PairReport report = check::CheckPair(pair, dir.File("P.sub"));
    SplitRequest request = Request(pair);
    request.folder = dir.File("out");
    const SplitResult result = SplitPair(request);
    ASSERT_EQ(result.written.size(), 2 * streams);
    for (std::size_t s = 0; s < streams; ++s) {
      EXPECT_EQ(report.streams[s].packs, by_mux[s]) << "check, stream " << s;
      const auto split_packs =
          static_cast<std::int64_t>(ReadFile(result.written[2 * s]).size() / kPack);
      EXPECT_EQ(split_packs, by_mux[s]) << "split, stream " << s;
    }
  }
}

}  // namespace
}  // namespace braidwell::split
