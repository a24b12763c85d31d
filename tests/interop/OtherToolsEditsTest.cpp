// Stream edits of pairs other tools wrote (ffmpeg's DVD subtitle encoder then
// mkvextract; mencoder from a VOB), joined by braidwell-mux and read back by
// ffmpeg's readers, ffprobe and mkvmerge: the times, the language, the name,
// the default and the forced filter as the options set them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LibavReader.h"
#include "RunProgram.h"
#include "ToolPairs.h"
#include "samples/SampleMaker.h"
#include "support/Fixtures.h"
#include "support/PictureFixtures.h"

namespace braidwell::interop {
namespace {

constexpr double kDelayTickMs = 1024.0 / 90.0;
// Both tests edit the tool's pair alike: from 25 frames a second to
// 24000/1001, then 1.5 s later.
constexpr double kRate = 25.0 * 1001 / 24000;
constexpr double kShiftMs = 1500;

// What the joined pair must read back as: its first stream the first input's,
// unedited; its second the tool's pair, edited.
struct ReadBack {
  std::string merged;                // the joined pair's .idx
  std::string first;                 // the first input's .idx, joined with no time edit
  std::vector<DecodedSubtitle> was;  // the tool's subtitles that must stay, as ffmpeg read them
  // Texts ffprobe's compact output must hold, one a stream.
  std::vector<std::string> probe_lines;
  std::vector<std::string> mkvmerge_languages;  // each language mkvmerge must name
};

// Decodes `expected.merged` with libav and checks it against `expected`: the
// second stream has as many subtitles as `was`, each start through kRate and
// kShiftMs within 1 ms, each duration stretched alike within one delay tick,
// the same pixels and the same packet size; the first stream starts where the
// first input's subtitles do; then reads the tags back with ffprobe and
// mkvmerge. Fails the calling test on any difference.
void ExpectReadBack(const ReadBack& expected) {
  const std::vector<DecodedStream> after = DecodeSubtitleStreams(expected.merged);
  ASSERT_EQ(after.size(), 2U);
  ASSERT_EQ(after[1].subtitles.size(), expected.was.size());
  for (std::size_t i = 0; i < expected.was.size(); ++i) {
    SCOPED_TRACE("subtitle " + std::to_string(i + 1));
    const DecodedSubtitle& was = expected.was[i];
    const DecodedSubtitle& is = after[1].subtitles[i];
    EXPECT_LE(std::abs(static_cast<double>(is.time_ms) - (was.time_ms * kRate + kShiftMs)), 1.0);
    EXPECT_LE(std::abs(static_cast<double>(is.duration_ms) - was.duration_ms * kRate),
              kDelayTickMs);
    EXPECT_EQ(is.pixels, was.pixels);
    EXPECT_EQ(is.packet_size, was.packet_size);
  }
  // The first input is as it was: every subtitle, at its time.
  const std::vector<DecodedStream> first_before = DecodeSubtitleStreams(expected.first);
  ASSERT_EQ(first_before.size(), 1U);
  ASSERT_EQ(after[0].subtitles.size(), first_before[0].subtitles.size());
  for (std::size_t i = 0; i < after[0].subtitles.size(); ++i) {
    EXPECT_EQ(after[0].subtitles[i].time_ms, first_before[0].subtitles[i].time_ms);
  }

  const ProgramResult probe =
      RunProgram({"ffprobe", "-v", "error", "-show_entries",
                  "stream=index:stream_tags=language,title:stream_disposition=default", "-of",
                  "compact", expected.merged});
  ASSERT_EQ(probe.exit_code, 0);
  for (const std::string& line : expected.probe_lines) {
    EXPECT_NE(probe.output.find(line), std::string::npos) << line << " in:\n" << probe.output;
  }
  const ProgramResult identify = RunProgram({"mkvmerge", "-J", expected.merged});
  ASSERT_EQ(identify.exit_code, 0);
  for (const std::string& language : expected.mkvmerge_languages) {
    EXPECT_NE(identify.output.find("\"language\": \"" + language + "\""), std::string::npos)
        << language << " in:\n"
        << identify.output;
  }
}

TEST(OtherToolsEdits, APairWrittenByFfmpegAndMkvextractIsEditedAsTheOptionsSay) {
  for (const char* tool : {"ffmpeg", "ffprobe", "mkvextract", "mkvmerge"}) {
    if (!FindOnPath(tool))
      GTEST_SKIP() << tool << " is not installed (Debian's ffmpeg, mkvtoolnix)";
  }
  testing::TempDir dir;
  const auto folder = testing::FsPath(dir.path());
  const std::string first = testing::Utf8Of(samples::WriteSample(folder, "en"));
  const std::string source = testing::Utf8Of(samples::WriteSample(folder, "it"));
  const std::string mkv = dir.File("tool.mkv");
  const std::string tool_idx = dir.File("tool.it.idx");
  ASSERT_EQ(
      RunProgram({"ffmpeg", "-v", "error", "-y", "-i", source, "-map", "0", "-c:s", "dvdsub", mkv})
          .exit_code,
      0);
  ASSERT_EQ(RunProgram({"mkvextract", "-q", "tracks", mkv, "0:" + tool_idx}).exit_code, 0);
  const std::vector<DecodedStream> before = DecodeSubtitleStreams(tool_idx);
  ASSERT_EQ(before.size(), 1U);
  ASSERT_FALSE(before[0].subtitles.empty());

  const std::string merged = dir.File("Merged.idx");
  ASSERT_EQ(
      RunProgram({BRAIDWELL_MUX_PROGRAM, "-o", merged, "--language", "ger", "--name", "English SDH",
                  first, "--shift", "+1.5s", "--fps", "25:23.976", "--default", tool_idx})
          .exit_code,
      0);

  // Times: each start through 25 -> 24000/1001 and the shift, within 1 ms;
  // each duration stretched alike, within one delay tick. Languages, the name
  // and the default, as ffprobe and mkvmerge read them.
  ExpectReadBack(
      {.merged = merged,
       .first = first,
       .was = before[0].subtitles,
       .probe_lines = {"index=0|disposition:default=0|tag:language=de|tag:title=English SDH",
                       "index=1|disposition:default=1|tag:language=it"},
       .mkvmerge_languages = {"ger", "ita"}});
}

// mencoder writes a pair only from a stream of subpictures in the video it
// reads (a pair given to it with -vobsub is shown, never written out), so the
// pictures go into a VOB first. It copies each subtitle's packet as it is,
// forced start commands included, and restamps it on the video's clock.
TEST(OtherToolsEdits, APairWrittenByMencoderIsEditedAsTheOptionsSay) {
  for (const char* tool : {"ffmpeg", "ffprobe", "mencoder", "mkvmerge"}) {
    if (!FindOnPath(tool))
      GTEST_SKIP() << tool << " is not installed (Debian's ffmpeg, mencoder, mkvtoolnix)";
  }
  testing::TempDir dir;
  const auto folder = testing::FsPath(dir.path());
  const std::string first = testing::Utf8Of(samples::WriteSample(folder, "en"));
  testing::PlainPicture forced;
  forced.forced = true;
  forced.states = 3;           // its duration comes from its last sequence
  testing::PlainPicture tall;  // its unit runs into a second pack
  tall.y2 = 1988;
  testing::PlainPicture forced_tall = tall;
  forced_tall.forced = true;
  // One subtitle a second from second 0; the video runs past the last.
  const std::string source = testing::WritePictureStreams(
      dir, "Source", {{"it", {{}, forced, tall, forced_tall, {}, forced, tall}}});
  const std::string vob = dir.File("film.vob");
  ASSERT_EQ(MuxPairIntoVob(source, 10, vob), 0);
  const std::string tool_base = dir.File("tool.it");
  ASSERT_EQ(WriteMencoderPair(vob, tool_base, "it"), 0);
  const std::string tool_idx = tool_base + ".idx";
  const std::vector<DecodedStream> every = DecodeSubtitleStreams(tool_idx);
  ASSERT_EQ(every.size(), 1U);
  ASSERT_EQ(every[0].subtitles.size(), 7U);
  const std::vector<DecodedStream> before = DecodeSubtitleStreams(tool_idx, true);
  ASSERT_EQ(before.size(), 1U);
  ASSERT_EQ(before[0].subtitles.size(), 3U);  // mencoder kept the forced start commands

  const std::string merged = dir.File("Merged.idx");
  ASSERT_EQ(RunProgram({BRAIDWELL_MUX_PROGRAM, "-o", merged, first, "--language", "Italian",
                        "--name", "Italiano (forzati)", "--shift", "+1.5s", "--fps", "pal:film",
                        "--default", "--forced-only", tool_idx})
                .exit_code,
            0);

  // Only the forced subtitles stay, every one shown without ffmpeg's filter;
  // times through 25 -> 24000/1001 and the shift, within 1 ms; durations
  // stretched alike, within one delay tick. The first input is as it was. The
  // language, the name and the default, as ffprobe and mkvmerge read them.
  ExpectReadBack(
      {.merged = merged,
       .first = first,
       .was = before[0].subtitles,
       .probe_lines =
           {"index=0|disposition:default=0|tag:language=en",
            "index=1|disposition:default=1|tag:language=it|tag:title=Italiano (forzati)"},
       .mkvmerge_languages = {"eng", "ita"}});
}

}  // namespace
}  // namespace braidwell::interop
