// The merged pair as general tools of the field see it: ffprobe, libavformat/libavcodec,
// mkvmerge and mkvextract. Each check is a function that can fail, and the last test shows
// that it does on damaged pairs.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "LibavReader.h"
#include "RunProgram.h"
#include "samples/GlyphFont.h"
#include "samples/ProgramStream.h"
#include "samples/SampleMaker.h"
#include "support/Fixtures.h"

namespace braidwell::interop {
namespace {

using samples::kSubtitlesPerLanguage;

const std::vector<std::string> kInputLanguages = {"en", "it", "el"};
// How Matroska names them (ISO 639-2/B).
const std::vector<std::string> kMatroskaLanguages = {"eng", "ita", "gre"};

// Starts with a space because the tool's name is streamed in front of it.
constexpr const char* kMissingTools =
    " is not installed; install Debian's ffmpeg and mkvtoolnix packages to run this test";

// Declares the variable in the calling scope, so the test can dereference it afterwards.
// GTEST_SKIP returns from the enclosing function, so the macro belongs in a test body; in a helper
// it would leave only the helper. It expands to two statements and can't be the body of an if
// without braces.
#define REQUIRE_TOOL(variable, name)                            \
  const std::optional<std::string> variable = FindOnPath(name); \
  if (!variable) GTEST_SKIP() << name << kMissingTools

// Serves both index files and the output of tools, so it takes LF and CRLF endings alike. A last
// line without a line break is still returned, a final line break adds no empty line, and empty
// text gives an empty list.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The streams of an index: the language of each id line and the fileposes under it.
struct IndexStream {
  std::string language;
  std::vector<std::size_t> fileposes;
};

// An id line opens a stream, and the timestamp lines after it belong to that stream until the next
// id line; timestamps before the first id line are ignored. "id: en, index: 0" gives "en", and a
// line ending in "00001a000" gives 106496. If the last nine characters don't start with a hex
// number, std::stoul throws and the test fails.
std::vector<IndexStream> ReadIndexStreams(const std::string& idx_path) {
  std::vector<IndexStream> streams;
  for (const std::string& line : Lines(testing::ReadFile(idx_path))) {
    if (line.starts_with("id: ")) streams.push_back({line.substr(4, 2), {}});
    if (line.starts_with("timestamp:") && !streams.empty() && line.size() >= 9) {
      streams.back().fileposes.push_back(std::stoul(line.substr(line.size() - 9), nullptr, 16));
    }
  }
  return streams;
}

// Places a picture, stored row by row, on a screen filled with pixel value 0, so two crops of the
// same picture compare equal if what was cut away is 0. Parts off the screen are skipped: with x =
// -1 and a width of 3, column 0 is lost and columns 1 and 2 land at 0 and 1.
std::vector<std::uint8_t> Screen(int x, int y, int width, int height,
                                 const std::vector<std::uint8_t>& pixels) {
  std::vector<std::uint8_t> screen(samples::kScreenWidth * samples::kScreenHeight, 0);
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      const int sx = x + column;
      const int sy = y + row;
      if (sx < 0 || sy < 0 || sx >= samples::kScreenWidth || sy >= samples::kScreenHeight) {
        continue;
      }
      screen[static_cast<std::size_t>(sy * samples::kScreenWidth + sx)] =
          pixels[static_cast<std::size_t>(row * width + column)];
    }
  }
  return screen;
}

// Whether ffprobe lists exactly these DVD subtitle streams with these languages.
::testing::AssertionResult FfprobeLists(const std::string& ffprobe, const std::string& path,
                                        const std::vector<std::string>& languages) {
  // The csv writer with p=0 leaves out the section name, so each stream is one line such as
  // "dvd_subtitle,subtitle,en".
  const ProgramResult probe =
      RunProgram({ffprobe, "-v", "error", "-show_entries",
                  "stream=codec_name,codec_type:stream_tags=language", "-of", "csv=p=0", path});
  if (probe.exit_code != 0) {
    return ::testing::AssertionFailure() << "ffprobe exit code " << probe.exit_code;
  }
  std::vector<std::string> expected;
  for (const std::string& language : languages) {
    expected.push_back("dvd_subtitle,subtitle," + language);
  }
  const std::vector<std::string> listed = Lines(probe.output);
  // Comparing whole lists makes a missing stream, an extra one or a changed order fail, as well as
  // a wrong language.
  if (listed != expected) {
    return ::testing::AssertionFailure() << "ffprobe listed:\n" << probe.output;
  }
  return ::testing::AssertionSuccess();
}

// Whether libavcodec decodes each stream to the pictures the sample maker drew for its
// language: as many as `counts` says, at the sample times, pixel for pixel on the screen.
::testing::AssertionResult DecodesLikeSamples(const std::string& path,
                                              const std::vector<std::string>& sample_languages,
                                              const std::vector<std::string>& tagged_languages,
                                              const std::vector<std::size_t>& counts) {
  const std::vector<DecodedStream> streams = DecodeSubtitleStreams(path);
  // Has to come before the loop, which uses the stream number as index into all the lists. The
  // caller must give tagged_languages and counts at least as many entries as sample_languages.
  if (streams.size() != sample_languages.size()) {
    return ::testing::AssertionFailure() << streams.size() << " subtitle streams decoded";
  }
  for (std::size_t s = 0; s < streams.size(); ++s) {
    const DecodedStream& stream = streams[s];
    // The sample language picks the expected pictures, while the tag is the name the container
    // gives it: the same stream is "el" in an index and "gre" in Matroska.
    if (stream.codec != "dvd_subtitle" || stream.language != tagged_languages[s]) {
      return ::testing::AssertionFailure()
             << "stream " << s << " is " << stream.codec << " in '" << stream.language << "'";
    }
    if (stream.subtitles.size() != counts[s]) {
      return ::testing::AssertionFailure() << "stream " << s << ": " << stream.subtitles.size()
                                           << " subtitles decoded, index lists " << counts[s];
    }
    for (std::size_t i = 0; i < stream.subtitles.size(); ++i) {
      const DecodedSubtitle& got = stream.subtitles[i];
      // The drawing depends on the position in the stream, so subtitles decoded in another order
      // fail even if every picture is there.
      const samples::Subpicture drawn =
          samples::SampleSubpicture(sample_languages[s], static_cast<int>(i));
      if (got.time_ms != samples::SampleTimeMs(static_cast<int>(i))) {
        return ::testing::AssertionFailure()
               << "stream " << s << " subtitle " << i << " at " << got.time_ms << " ms";
      }
      // The decoder crops away transparent edges, so compare whole screens.
      const auto decoded = Screen(got.x, got.y, got.width, got.height, got.pixels);
      const auto expected =
          Screen(drawn.x, drawn.y, drawn.bitmap.width, drawn.bitmap.height, drawn.bitmap.pixels);
      if (decoded != expected) {
        std::size_t differing = 0;
        // Each comparison adds 0 or 1; the total is only for the failure message.
        for (std::size_t p = 0; p < decoded.size(); ++p) differing += decoded[p] != expected[p];
        return ::testing::AssertionFailure()
               << "stream " << s << " subtitle " << i << ": " << differing
               << " pixels differ from the " << sample_languages[s] << " sample picture";
      }
      // Pixels are palette indices, so equal pixels say nothing about the colours, and the fill
      // colour needs its own check. All bits set is opaque white whatever the order of the
      // channels.
      if (got.rgba[samples::kFillPixel] != 0xFFFFFFFFu) {
        return ::testing::AssertionFailure()
               << "stream " << s << " subtitle " << i << ": text colour " << std::hex
               << got.rgba[samples::kFillPixel];
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Whether mkvmerge identifies exactly these VobSub tracks with these languages.
::testing::AssertionResult MkvmergeIdentifies(const std::string& mkvmerge, const std::string& path,
                                              const std::vector<std::string>& languages) {
  const ProgramResult identify = RunProgram({mkvmerge, "-J", path});
  if (identify.exit_code != 0) {
    return ::testing::AssertionFailure() << "mkvmerge -J exit code " << identify.exit_code;
  }
  // Tracks are the only objects that carry "codec" and "language" keys.
  const std::regex track_key(R"re("(codec|language)": "([^"]*)")re");
  // The pattern sorts each match by its key: "codec": "VobSub" goes to codecs and "language":
  // "eng" to found_languages, both in the order of the tracks. The raw string needs its own
  // delimiter because the pattern itself contains a parenthesis followed by a quote.
  std::vector<std::string> codecs;
  std::vector<std::string> found_languages;
  // The iterator refers to the regex and to the output text, so both have to be named objects that
  // outlive the loop.
  for (auto it = std::sregex_iterator(identify.output.begin(), identify.output.end(), track_key);
       it != std::sregex_iterator(); ++it) {
    ((*it)[1] == "codec" ? codecs : found_languages).push_back((*it)[2]);
  }
  // Expects one "VobSub" per language, so three languages need exactly three codecs, and a track
  // of another kind fails the check.
  if (codecs != std::vector<std::string>(languages.size(), "VobSub") ||
      found_languages != languages) {
    return ::testing::AssertionFailure() << "mkvmerge identified:\n" << identify.output;
  }
  return ::testing::AssertionSuccess();
}

// Whether the pair survives Matroska: mkvmerge muxes it, libavcodec decodes the Matroska file
// like the samples, and each track that mkvextract gives back as a VobSub pair does too.
::testing::AssertionResult SurvivesMatroska(const std::string& mkvmerge,
                                            const std::string& mkvextract,
                                            const std::string& idx_path,
                                            const std::string& work_folder) {
  // The Matroska file and the extracted tracks get fixed names in the work folder, so callers that
  // must not overwrite each other's files need separate folders.
  const std::string mkv = work_folder + "/Merged.mkv";
  const ProgramResult mux = RunProgram({mkvmerge, "-q", "-o", mkv, idx_path});
  // mkvmerge exits with 1 for mere warnings, so a pair it muxes with complaints also counts as
  // failed.
  if (mux.exit_code != 0) {
    return ::testing::AssertionFailure() << "mkvmerge exit code " << mux.exit_code << "\n"
                                         << mux.output;
  }
  // The counts come from the samples and not from the index, so subtitles lost on the way into
  // Matroska show up as a wrong count.
  const std::vector<std::size_t> counts(kInputLanguages.size(), kSubtitlesPerLanguage);
  if (auto result = DecodesLikeSamples(mkv, kInputLanguages, kMatroskaLanguages, counts); !result) {
    return result << " (Matroska file)";
  }
  std::vector<std::string> extract = {mkvextract, "-q", mkv, "tracks"};
  // mkvextract takes track number and output name as one argument, such as "1:" followed by the
  // path of Track1.idx. Track numbers follow the order of kInputLanguages, because the streams
  // were muxed in that order.
  for (std::size_t t = 0; t < kInputLanguages.size(); ++t) {
    extract.push_back(std::to_string(t) + ":" + work_folder + "/Track" + std::to_string(t) +
                      ".idx");
  }
  const ProgramResult extracted = RunProgram(extract);
  if (extracted.exit_code != 0) {
    return ::testing::AssertionFailure() << "mkvextract exit code " << extracted.exit_code;
  }
  for (std::size_t t = 0; t < kInputLanguages.size(); ++t) {
    const std::string track = work_folder + "/Track" + std::to_string(t) + ".idx";
    const auto& language = kInputLanguages[t];
    // Each extracted index holds a single stream under its two-letter code again, hence lists of
    // one entry and no Matroska names.
    if (auto result = DecodesLikeSamples(track, {language}, {language},
                                         {static_cast<std::size_t>(kSubtitlesPerLanguage)});
        !result) {
      return result << " (extracted track " << t << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

// Runs braidwell-mux anew for each test, on one sample pair per language in the order of
// kInputLanguages, so stream numbers in the tests are positions in that list. A test may change
// files in dir_ without touching another test's pair.
class MergedPair : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> command = {BRAIDWELL_MUX_PROGRAM};
    for (const std::string& language : kInputLanguages) {
      command.push_back(samples::WriteSample(dir_.path(), language).string());
    }
    mux_ = RunProgram(command);
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
    // finished merge. It also means that a missing tool can only skip a test after the muxing has
    // succeeded.
    ASSERT_EQ(mux_.exit_code, 0) << mux_.output;
    // The output is named after the first input, here the English sample.
    idx_ = dir_.File("Sample.en.Muxed.idx");
    sub_ = dir_.File("Sample.en.Muxed.sub");
  }

  // The timestamp lines of each stream of an index.
  static std::vector<std::size_t> TimestampCounts(const std::string& idx_path) {
    // The result has one entry per id line, and a stream without timestamps counts as 0.
    std::vector<std::size_t> counts;
    for (const IndexStream& stream : ReadIndexStreams(idx_path)) {
      counts.push_back(stream.fileposes.size());
    }
    return counts;
  }

  testing::TempDir dir_;
  ProgramResult mux_;
  std::string idx_;
  std::string sub_;
};

TEST_F(MergedPair, BraidwellMuxNamesBothOutputsAndKeepsEveryTimestamp) {
  const std::vector<std::string> printed = Lines(mux_.output);
  // Looks for an entire line equal to the path, so the program has to print each output path on a
  // line by itself.
  EXPECT_NE(std::find(printed.begin(), printed.end(), idx_), printed.end()) << mux_.output;
  EXPECT_NE(std::find(printed.begin(), printed.end(), sub_), printed.end()) << mux_.output;
  const std::vector<IndexStream> streams = ReadIndexStreams(idx_);
  // Stops here on a wrong count, since the loop uses the stream number as index into
  // kInputLanguages.
  ASSERT_EQ(streams.size(), 3u);
  for (std::size_t s = 0; s < streams.size(); ++s) {
    SCOPED_TRACE("stream " + std::to_string(s));
    EXPECT_EQ(streams[s].language, kInputLanguages[s]);
    EXPECT_EQ(streams[s].fileposes.size(), static_cast<std::size_t>(kSubtitlesPerLanguage));
  }
}

TEST_F(MergedPair, FfprobeListsThreeStreamsWithTheirLanguages) {
  REQUIRE_TOOL(ffprobe, "ffprobe");
  EXPECT_TRUE(FfprobeLists(*ffprobe, idx_, kInputLanguages));
}

TEST_F(MergedPair, LibavDecodesEverySubtitleOfEveryStreamAsDrawn) {
  const std::vector<std::size_t> counts = TimestampCounts(idx_);
  // Fixes the counts first; otherwise an index that had lost timestamps would be compared only
  // with its own shorter list.
  ASSERT_EQ(counts, std::vector<std::size_t>(3, kSubtitlesPerLanguage));
  EXPECT_TRUE(DecodesLikeSamples(idx_, kInputLanguages, kInputLanguages, counts));
}

TEST_F(MergedPair, MkvmergeIdentifiesThreeVobSubTracks) {
  REQUIRE_TOOL(mkvmerge, "mkvmerge");
  // mkvmerge reports three-letter codes even when it reads an index with two-letter ones.
  EXPECT_TRUE(MkvmergeIdentifies(*mkvmerge, idx_, kMatroskaLanguages));
}

TEST_F(MergedPair, SurvivesMatroskaAndExtraction) {
  REQUIRE_TOOL(mkvmerge, "mkvmerge");
  REQUIRE_TOOL(mkvextract, "mkvextract");
  EXPECT_TRUE(SurvivesMatroska(*mkvmerge, *mkvextract, idx_, dir_.path()));
}

// Damage done to a copy of the merged pair, in place.
using Damage = std::function<void(std::string& idx, std::string& sub)>;

// The third stream's packs carry 0x20 like the first stream's, as if not renumbered.
void KeepSubstream20InStream2(std::string& idx, std::string& sub) {
  // Finds where the third stream begins from its first timestamp line. The counter starts at -1,
  // so the third id line brings it to 2.
  std::size_t stream2_start = std::string::npos;
  int stream = -1;
  for (const std::string& line : Lines(idx)) {
    if (line.starts_with("id: ")) ++stream;
    if (stream == 2 && line.starts_with("timestamp:")) {
      stream2_start = std::stoul(line.substr(line.size() - 9), nullptr, 16);
      break;
    }
  }
  // A fatal assertion in a helper returns only from the helper: the calling test goes on, but is
  // marked as failed.
  ASSERT_NE(stream2_start, std::string::npos);
  // The third input was appended last, so every whole pack from its first filepos to the end of
  // the file belongs to it.
  for (std::size_t at = stream2_start; at + samples::kPackSize <= sub.size();
       at += samples::kPackSize) {
    // The cast matters where char is signed: a length of 0x80 or more would turn negative and move
    // the write to the wrong place. The substream number stands right behind the variable part of
    // the header, so a length of 5 puts it at byte 28 of the pack.
    const auto length = static_cast<std::uint8_t>(sub[at + samples::kPesHeaderLengthOffset]);
    sub[at + 23 + length] = static_cast<char>(samples::kFirstSubstream);
  }
}

// The third stream's fileposes point at the start of the merged file, as if not moved.
void LeaveStream2FileposesUnmoved(std::string& idx, std::string&) {
  std::string result;
  int stream = -1;
  // Remembers the third stream's first filepos, which the later ones are measured from. If it is
  // 0x1a000, then 0x1a000 becomes 000000000 and 0x1b000 becomes 000001000.
  std::size_t first = std::string::npos;
  for (const std::string& line : Lines(idx)) {
    std::string copy = line;
    if (line.starts_with("id: ")) ++stream;
    if (stream == 2 && line.starts_with("timestamp:")) {
      const std::size_t filepos = std::stoul(line.substr(line.size() - 9), nullptr, 16);
      if (first == std::string::npos) first = filepos;
      char digits[16];
      // Nine padded digits keep the line's length and the field width that readers of the index
      // expect.
      std::snprintf(digits, sizeof digits, "%09zx", filepos - first);
      copy = line.substr(0, line.size() - 9) + digits;
    }
    // Lines removed the line endings, so each line gets its CRLF back.
    result += copy + "\r\n";
  }
  idx = result;
}

// The third stream's id line names English.
void LabelStream2English(std::string& idx, std::string&) {
  // Relies on Greek being the third input in SetUp. The replacement has the same length and
  // changes just the language code, so the number, the timestamps and the packs stay correct.
  const std::string from = "id: el, index: 2";
  const std::size_t at = idx.find(from);
  ASSERT_NE(at, std::string::npos);
  idx.replace(at, from.size(), "id: en, index: 2");
}

TEST_F(MergedPair, ChecksFailOnDamagedPairs) {
  // Looks up all the tools before the first case, because the table needs every check; with one
  // missing the whole test is skipped.
  const std::optional<std::string> ffprobe = FindOnPath("ffprobe");
  const std::optional<std::string> mkvmerge = FindOnPath("mkvmerge");
  const std::optional<std::string> mkvextract = FindOnPath("mkvextract");
  if (!ffprobe || !mkvmerge || !mkvextract) {
    GTEST_SKIP() << "ffprobe, mkvmerge or mkvextract" << kMissingTools;
  }
  struct Case {
    const char* name;
    // Works on strings in memory, so each case starts again from the intact merged pair.
    Damage damage;
    // The checks that must notice.
    bool ffprobe_fails;
    // A false flag only means that the check isn't run for this damage, not that it is expected to
    // pass.
    bool libav_fails;
    bool mkvmerge_identify_fails;
    bool matroska_fails;
  };
  // ffprobe lists only codecs and languages, so neither wrong substream numbers nor wrong
  // fileposes disturb it. A wrong language in the id line reaches every check, because each one
  // compares languages.
  const Case cases[] = {
      // mkvmerge takes the packs an index line points at whatever their substream number,
      // so only the players' demuxer notices this one.
      {"stream 2 keeps substream 0x20", KeepSubstream20InStream2, false, true, false, false},
      {"stream 2 fileposes not moved", LeaveStream2FileposesUnmoved, false, true, false, true},
      {"stream 2 labelled English", LabelStream2English, true, true, true, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Gives damaged0, damaged1 and so on, since SurvivesMatroska writes files with the same names
    // for every case.
    const std::string folder = dir_.File("damaged" + std::to_string(n++));
    std::filesystem::create_directory(folder);
    std::string idx = testing::ReadFile(idx_);
    std::string sub = testing::ReadFile(sub_);
    c.damage(idx, sub);
    const std::string idx_path = folder + "/Damaged.idx";
    testing::WriteFile(idx_path, idx);
    // The .sub needs the same base name as the .idx, because that is how readers find it.
    testing::WriteFile(folder + "/Damaged.sub", sub);

    if (c.ffprobe_fails) {
      EXPECT_FALSE(FfprobeLists(*ffprobe, idx_path, kInputLanguages));
    }
    if (c.libav_fails) {
      // Counts are taken from the damaged index, so decoding is held against what that index
      // itself lists.
      EXPECT_FALSE(DecodesLikeSamples(idx_path, kInputLanguages, kInputLanguages,
                                      TimestampCounts(idx_path)));
    }
    if (c.mkvmerge_identify_fails) {
      EXPECT_FALSE(MkvmergeIdentifies(*mkvmerge, idx_path, kMatroskaLanguages));
    }
    if (c.matroska_fails) {
      EXPECT_FALSE(SurvivesMatroska(*mkvmerge, *mkvextract, idx_path, folder));
    }
  }
}

// Pairs as users have them: several languages in one pair written by mkvextract, a merge fed
// back with one more language, a pair resynced by hand with a delay line. Each is muxed with
// braidwell-mux and read back through ffmpeg's libraries.
class RealWorldPairs : public ::testing::Test {
 protected:
  // Writes the sample pair of a language into the test's folder.
  std::string Sample(const std::string& language) {
    return samples::WriteSample(dir_.path(), language).string();
  }

  // Muxes the pairs into <first>.Muxed.idx and returns that path.
  std::string Mux(const std::vector<std::string>& idx_paths) {
    std::vector<std::string> command = {BRAIDWELL_MUX_PROGRAM};
    command.insert(command.end(), idx_paths.begin(), idx_paths.end());
    const ProgramResult mux = RunProgram(command);
    EXPECT_EQ(mux.exit_code, 0) << mux.output;
    // Cuts the four characters of ".idx", so Film.idx gives Film.Muxed.idx beside it. The list
    // must not be empty, and its first path must end in that extension.
    return idx_paths.front().substr(0, idx_paths.front().size() - 4) + ".Muxed.idx";
  }

  // en, it and el through Matroska and back into one pair, as mkvextract writes several tracks
  // given the same output name: one index of three streams, their packs interleaved.
  std::string ExtractedThreeLanguages(const std::string& mkvmerge, const std::string& mkvextract) {
    // Failures are reported with EXPECT here, because fatal assertions can't be used in a function
    // that returns a value. The path is returned even then, so callers check the pair before they
    // rely on it.
    const std::string mkv = dir_.File("Film.mkv");
    std::vector<std::string> merge = {mkvmerge, "-q", "-o", mkv};
    for (const std::string& language : kInputLanguages) merge.push_back(Sample(language));
    EXPECT_EQ(RunProgram(merge).exit_code, 0);
    const std::string idx = dir_.File("Film.idx");
    std::vector<std::string> extract = {mkvextract, "-q", mkv, "tracks"};
    for (std::size_t t = 0; t < kInputLanguages.size(); ++t) {
      // Every track gets the same output name, which makes mkvextract collect them in one pair
      // instead of three.
      extract.push_back(std::to_string(t) + ":" + idx);
    }
    EXPECT_EQ(RunProgram(extract).exit_code, 0);
    return idx;
  }

  testing::TempDir dir_;
};

const std::vector<std::string> kFourLanguages = {"en", "it", "el", "de"};
// Parentheses, not braces: four entries, each the sample count.
const std::vector<std::size_t> kFourCounts(4, kSubtitlesPerLanguage);

TEST_F(RealWorldPairs, EveryTrackOfAnMkvextractPairKeepsItsPictures) {
  REQUIRE_TOOL(mkvmerge, "mkvmerge");
  REQUIRE_TOOL(mkvextract, "mkvextract");
  const std::string extracted = ExtractedThreeLanguages(*mkvmerge, *mkvextract);
  // The pair as it comes: three streams, packs interleaved, each with its own number.
  ASSERT_EQ(ReadIndexStreams(extracted).size(), 3u);
  // The input must decode correctly before it is muxed, so that a failure further down points at
  // braidwell-mux and not at the extraction.
  ASSERT_TRUE(DecodesLikeSamples(extracted, kInputLanguages, kInputLanguages,
                                 std::vector<std::size_t>(3, kSubtitlesPerLanguage)));

  // The German sample comes last, so it has to become the fourth stream, behind the three that the
  // first pair already holds.
  const std::string merged = Mux({extracted, Sample("de")});
  EXPECT_TRUE(DecodesLikeSamples(merged, kFourLanguages, kFourLanguages, kFourCounts));
}

TEST_F(RealWorldPairs, AnInterleavedPairWhosePacksAllCarryOneNumberIsRepaired) {
  REQUIRE_TOOL(mkvmerge, "mkvmerge");
  REQUIRE_TOOL(mkvextract, "mkvextract");
  const std::string extracted = ExtractedThreeLanguages(*mkvmerge, *mkvextract);
  const std::string sub_path = dir_.File("Film.sub");
  std::string sub = testing::ReadFile(sub_path);
  // Gives every whole pack in the file the first substream number, by the same byte arithmetic as
  // KeepSubstream20InStream2 but from the start. The numbers no longer tell the interleaved
  // streams apart, so the merge has to rely on the index.
  for (std::size_t at = 0; at + samples::kPackSize <= sub.size(); at += samples::kPackSize) {
    const auto length = static_cast<std::uint8_t>(sub[at + samples::kPesHeaderLengthOffset]);
    sub[at + 23 + length] = static_cast<char>(samples::kFirstSubstream);
  }
  testing::WriteFile(sub_path, sub);
  // As it comes, players read every picture as the first language's.
  ASSERT_FALSE(DecodesLikeSamples(extracted, kInputLanguages, kInputLanguages,
                                  std::vector<std::size_t>(3, kSubtitlesPerLanguage)));

  const std::string merged = Mux({extracted, Sample("de")});
  EXPECT_TRUE(DecodesLikeSamples(merged, kFourLanguages, kFourLanguages, kFourCounts));
}

TEST_F(RealWorldPairs, AMergedPairFedBackWithAFourthLanguage) {
  // Pairs without "# alt" and "# Vob/Cell" lines, as mkvextract writes them.
  std::vector<std::string> three;
  for (const std::string& language : kInputLanguages) {
    three.push_back(Sample(language));
    std::string kept;
    for (const std::string& line : Lines(testing::ReadFile(three.back()))) {
      // Lines stripped the line endings, so kept lines get CRLF again; apart from the two dropped
      // kinds the index stays the same.
      if (!line.starts_with("# alt") && !line.starts_with("# Vob/Cell")) kept += line + "\r\n";
    }
    testing::WriteFile(three.back(), kept);
  }
  const std::string first = Mux(three);
  // The second run takes the first run's output as its first input, so ".Muxed" is added to the
  // name twice and the earlier merge isn't overwritten.
  const std::string merged = Mux({first, Sample("de")});
  EXPECT_TRUE(DecodesLikeSamples(merged, kFourLanguages, kFourLanguages, kFourCounts));
  // Placed after the decoding check, so without ffprobe only the listing is left out.
  REQUIRE_TOOL(ffprobe, "ffprobe");
  EXPECT_TRUE(FfprobeLists(*ffprobe, merged, kFourLanguages));
}

TEST_F(RealWorldPairs, ADelayLineKeepsItsStreamsTimesAndNoOthers) {
  // it resynced by hand: every subtitle 2.5 s later.
  const std::string it = Sample("it");
  std::string idx = testing::ReadFile(it);
  const std::string id_line = "id: it, index: 0\r\n";
  const std::size_t at = idx.find(id_line);
  ASSERT_NE(at, std::string::npos);
  // The delay goes directly below the id line, ahead of the timestamps, so that it applies to all
  // of this stream's subtitles.
  idx.insert(at + id_line.size(), "delay: 00:00:02:500\r\n");
  testing::WriteFile(it, idx);
  // The times and pictures read here, before muxing, are what the merged stream is compared with
  // below.
  const std::vector<DecodedStream> as_read = DecodeSubtitleStreams(it);
  ASSERT_EQ(as_read.size(), 1u);
  ASSERT_EQ(as_read[0].subtitles.size(), static_cast<std::size_t>(kSubtitlesPerLanguage));
  // Confirms that the libraries apply the delay at all: the first subtitle must come 2500 ms after
  // its sample time. If they ignored the line, the comparison below would hold without testing it.
  ASSERT_EQ(as_read[0].subtitles[0].time_ms, samples::SampleTimeMs(0) + 2500);

  // The delayed pair sits in the middle, so a delay that leaked into a neighbouring stream would
  // show on either side.
  const std::string merged = Mux({Sample("en"), it, Sample("el")});
  const std::vector<DecodedStream> streams = DecodeSubtitleStreams(merged);
  ASSERT_EQ(streams.size(), 3u);
  // Equal lengths are required before the loop, which indexes both lists with the same number.
  ASSERT_EQ(streams[1].subtitles.size(), as_read[0].subtitles.size());
  for (std::size_t i = 0; i < as_read[0].subtitles.size(); ++i) {
    SCOPED_TRACE("subtitle " + std::to_string(i));
    EXPECT_EQ(streams[1].subtitles[i].time_ms, as_read[0].subtitles[i].time_ms);
    EXPECT_EQ(streams[1].subtitles[i].pixels, as_read[0].subtitles[i].pixels);
  }
  // The streams before and after it keep the sample times.
  for (const std::size_t s : {0u, 2u}) {
    ASSERT_EQ(streams[s].subtitles.size(), static_cast<std::size_t>(kSubtitlesPerLanguage));
    for (int i = 0; i < kSubtitlesPerLanguage; ++i) {
      EXPECT_EQ(streams[s].subtitles[static_cast<std::size_t>(i)].time_ms, samples::SampleTimeMs(i))
          << "stream " << s << " subtitle " << i;
    }
  }
}

}  // namespace
}  // namespace braidwell::interop
