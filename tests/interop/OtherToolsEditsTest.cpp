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
#include "samples/SampleMaker.h"
#include "support/Fixtures.h"
#include "support/PictureFixtures.h"

namespace braidwell::interop {
namespace {

constexpr double kDelayTickMs = 1024.0 / 90.0;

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
  // each duration stretched alike, within one delay tick.
  const std::vector<DecodedStream> after = DecodeSubtitleStreams(merged);
  ASSERT_EQ(after.size(), 2U);
  ASSERT_EQ(after[1].subtitles.size(), before[0].subtitles.size());
  const double rate = 25.0 * 1001 / 24000;
  for (std::size_t i = 0; i < before[0].subtitles.size(); ++i) {
    SCOPED_TRACE("subtitle " + std::to_string(i + 1));
    const DecodedSubtitle& was = before[0].subtitles[i];
    const DecodedSubtitle& is = after[1].subtitles[i];
    EXPECT_LE(std::abs(static_cast<double>(is.time_ms) - (was.time_ms * rate + 1500)), 1.0);
    EXPECT_LE(std::abs(static_cast<double>(is.duration_ms) - was.duration_ms * rate), kDelayTickMs);
    EXPECT_EQ(is.pixels, was.pixels);
  }

  // Languages, the name and the default, as ffprobe and mkvmerge read them.
  const ProgramResult probe =
      RunProgram({"ffprobe", "-v", "error", "-show_entries",
                  "stream=index:stream_tags=language,title:stream_disposition=default", "-of",
                  "compact", merged});
  ASSERT_EQ(probe.exit_code, 0);
  EXPECT_NE(
      probe.output.find("index=0|disposition:default=0|tag:language=de|tag:title=English SDH"),
      std::string::npos)
      << probe.output;
  EXPECT_NE(probe.output.find("index=1|disposition:default=1|tag:language=it"), std::string::npos)
      << probe.output;
  const ProgramResult identify = RunProgram({"mkvmerge", "-J", merged});
  ASSERT_EQ(identify.exit_code, 0);
  EXPECT_NE(identify.output.find("\"language\": \"ger\""), std::string::npos) << identify.output;
  EXPECT_NE(identify.output.find("\"language\": \"ita\""), std::string::npos) << identify.output;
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
  ASSERT_EQ(RunProgram({"ffmpeg", "-v",    "error", "-y",
                        "-f",     "lavfi", "-i",    "color=black:s=720x576:r=25:d=10",
                        "-i",     source,  "-map",  "0:v",
                        "-map",   "1:s",   "-c:v",  "mpeg2video",
                        "-c:s",   "copy",  "-f",    "vob",
                        vob})
                .exit_code,
            0);
  const std::string tool_base = dir.File("tool.it");
  ASSERT_EQ(RunProgram({"mencoder", "-really-quiet", vob, "-sid", "0", "-vobsubout", tool_base,
                        "-vobsuboutindex", "0", "-vobsuboutid", "it", "-ovc", "copy", "-nosound",
                        "-o", dir.File("film.avi")})
                .exit_code,
            0);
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
  // stretched alike, within one delay tick.
  const std::vector<DecodedStream> after = DecodeSubtitleStreams(merged);
  ASSERT_EQ(after.size(), 2U);
  ASSERT_EQ(after[1].subtitles.size(), before[0].subtitles.size());
  const double rate = 25.0 * 1001 / 24000;
  for (std::size_t i = 0; i < before[0].subtitles.size(); ++i) {
    SCOPED_TRACE("forced subtitle " + std::to_string(i + 1));
    const DecodedSubtitle& was = before[0].subtitles[i];
    const DecodedSubtitle& is = after[1].subtitles[i];
    EXPECT_LE(std::abs(static_cast<double>(is.time_ms) - (was.time_ms * rate + 1500)), 1.0);
    EXPECT_LE(std::abs(static_cast<double>(is.duration_ms) - was.duration_ms * rate), kDelayTickMs);
    EXPECT_EQ(is.pixels, was.pixels);
    EXPECT_EQ(is.packet_size, was.packet_size);
  }
  // The first input is as it was: every subtitle, no edit.
  const std::vector<DecodedStream> first_before = DecodeSubtitleStreams(first);
  ASSERT_EQ(first_before.size(), 1U);
  ASSERT_EQ(after[0].subtitles.size(), first_before[0].subtitles.size());
  for (std::size_t i = 0; i < after[0].subtitles.size(); ++i) {
    EXPECT_EQ(after[0].subtitles[i].time_ms, first_before[0].subtitles[i].time_ms);
  }

  // The language, the name and the default, as ffprobe and mkvmerge read them.
  const ProgramResult probe =
      RunProgram({"ffprobe", "-v", "error", "-show_entries",
                  "stream=index:stream_tags=language,title:stream_disposition=default", "-of",
                  "compact", merged});
  ASSERT_EQ(probe.exit_code, 0);
  EXPECT_NE(probe.output.find("index=0|disposition:default=0|tag:language=en"), std::string::npos)
      << probe.output;
  EXPECT_NE(probe.output.find(
                "index=1|disposition:default=1|tag:language=it|tag:title=Italiano (forzati)"),
            std::string::npos)
      << probe.output;
  const ProgramResult identify = RunProgram({"mkvmerge", "-J", merged});
  ASSERT_EQ(identify.exit_code, 0);
  EXPECT_NE(identify.output.find("\"language\": \"eng\""), std::string::npos) << identify.output;
  EXPECT_NE(identify.output.find("\"language\": \"ita\""), std::string::npos) << identify.output;
}

}  // namespace
}  // namespace braidwell::interop
