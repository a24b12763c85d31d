// Stream edits of a pair another tool wrote (ffmpeg's DVD subtitle encoder,
// then mkvextract), joined by braidwell-mux and read back by ffmpeg's readers,
// ffprobe and mkvmerge: the times, the language, the name and the default as
// the options set them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LibavReader.h"
#include "RunProgram.h"
#include "samples/SampleMaker.h"
#include "support/Fixtures.h"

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

}  // namespace
}  // namespace braidwell::interop
