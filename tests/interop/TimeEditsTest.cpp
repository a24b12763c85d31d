// A sample pair moved in time as ffmpeg's readers see it: each kept subtitle
// starts where the edit puts it, in the index and in its packs' time stamps,
// and lasts as long as its stretched delays say.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "LibavReader.h"
#include "edits/SubtitleTimes.h"
#include "samples/SampleMaker.h"
#include "support/Fixtures.h"
#include "vobsub/IndexFields.h"
#include "vobsub/PairIndex.h"

namespace braidwell::interop {
namespace {

// The sample's pictures last 2000 ms, written as 176 delay ticks of 1024/90 ms.
constexpr double kTickMs = 1024.0 / 90.0;
constexpr double kSampleShowTicks = 176;

// `idx` with each timestamp line's time rewritten as `times` say, and the
// dropped lines left out: what the index editor does, for this test only.
std::string WithTimes(const std::string& idx, const std::vector<edits::LineTime>& times) {
  std::istringstream in(idx);
  std::string out;
  std::size_t next = 0;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (next < times.size() && times[next].line == number) {
      const edits::LineTime& time = times[next++];
      if (time.fate != edits::LineFate::kKept) continue;
      const std::string prefix = "timestamp: ";
      line.replace(prefix.size(), 12, vobsub::FormatTime(*time.ms));
    }
    out += line + "\n";
  }
  return out;
}

TEST(TimeEdits, FfmpegSeesTheMovedStartsAndTheStretchedDurations) {
  testing::TempDir dir;
  const std::filesystem::path idx_path =
      samples::WriteSample(testing::FsPath(dir.path()), "en", samples::DefaultLook());
  const std::string sub_path = dir.File("Sample.en.sub");
  // From 25 to 23.976 frames per second, then through two sync points that
  // take the first subtitle before zero.
  edits::TimeEdits time;
  time.frame_rate = edits::FrameRateChange{25, 23.976};
  time.sync = {{3128, 0}, {50000, 75000}};
  const double rate = 25 / (24000.0 / 1001);
  const double stretch = 75000.0 / (50000 - 3128);
  const auto expected_ms = [&](double ms) { return (ms * rate - 3128) * stretch; };

  const std::vector<vobsub::TimestampRef> refs =
      vobsub::ReadPairIndex(testing::Utf8Of(idx_path)).timestamps;
  ASSERT_EQ(refs.size(), static_cast<std::size_t>(samples::kSubtitlesPerLanguage));
  const edits::SubtitleTimes times =
      edits::PlanSubtitleTimes(sub_path, refs, edits::TimeMap(time), edits::ForcedSubtitles::kAll);
  EXPECT_EQ(times.counts.dropped_before_zero, 1);

  std::string sub = testing::ReadFile(sub_path);
  for (const subdata::BytePatch& patch : times.patches) {
    sub[static_cast<std::size_t>(patch.offset)] = static_cast<char>(patch.value);
  }
  testing::WriteFile(dir.File("Edited.sub"), sub);
  testing::WriteFile(dir.File("Edited.idx"),
                     WithTimes(testing::ReadFile(testing::Utf8Of(idx_path)), times.lines));

  const std::vector<DecodedStream> streams = DecodeSubtitleStreams(dir.File("Edited.idx"));
  ASSERT_EQ(streams.size(), 1U);
  const std::vector<DecodedSubtitle>& decoded = streams[0].subtitles;
  ASSERT_EQ(decoded.size(), refs.size() - 1);
  const double duration = kSampleShowTicks * rate * stretch * kTickMs;
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    SCOPED_TRACE("subtitle " + std::to_string(i + 1));
    const double start = expected_ms(samples::SampleTimeMs(static_cast<int>(i + 1)));
    EXPECT_LE(std::abs(static_cast<double>(decoded[i].time_ms) - start), 1.0);
    EXPECT_LE(std::abs(static_cast<double>(decoded[i].duration_ms) - duration), kTickMs);
  }

  // Read alone, as a program stream, the .sub is timed by its packs' own time
  // stamps: the kept pictures' moved ones, and the dropped picture's as it was.
  const std::vector<DecodedStream> alone = DecodeSubtitleStreams(dir.File("Edited.sub"));
  ASSERT_EQ(alone.size(), 1U);
  ASSERT_EQ(alone[0].subtitles.size(), refs.size());
  EXPECT_EQ(alone[0].subtitles[0].time_ms, samples::SampleTimeMs(0));
  for (std::size_t i = 1; i < refs.size(); ++i) {
    SCOPED_TRACE("time stamp of subtitle " + std::to_string(i));
    const double start = expected_ms(samples::SampleTimeMs(static_cast<int>(i)));
    EXPECT_LE(std::abs(static_cast<double>(alone[0].subtitles[i].time_ms) - start), 1.0);
  }
}

}  // namespace
}  // namespace braidwell::interop
