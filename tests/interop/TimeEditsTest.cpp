// A sample pair moved in time as ffmpeg's readers see it: each kept subtitle
// starts where the edit puts it, in the index and in its packs' time stamps,
// and lasts as long as its stretched delays say.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "LibavReader.h"
#include "mux/Engine.h"
#include "samples/SampleMaker.h"
#include "support/Fixtures.h"
#include "support/RecordingWindow.h"
#include "vobsub/IndexFields.h"
#include "vobsub/PairIndex.h"

namespace braidwell::interop {
namespace {

// The sample's pictures last 2000 ms, written as 176 delay ticks of 1024/90 ms.
constexpr double kTickMs = 1024.0 / 90.0;
constexpr double kSampleShowTicks = 176;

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

  // Joined after a pair left as it is, as braidwell-mux joins them.
  const std::filesystem::path first_path =
      samples::WriteSample(testing::FsPath(dir.path()), "it", samples::DefaultLook());
  testing::RecordingWindow window;
  Engine engine(window);
  engine.SetInputs({testing::Utf8Of(first_path), testing::Utf8Of(idx_path)});
  edits::InputEdits moved;
  moved.time = time;
  engine.SetInputEdits({{}, moved});
  engine.SetOutputPath(dir.File("Edited.idx"));
  const MuxOutcome outcome = engine.ButtonMuxClick();
  ASSERT_EQ(outcome.kind, MuxOutcome::Kind::kDone) << outcome.text;
  ASSERT_EQ(outcome.edits.size(), 1U);
  EXPECT_NE(outcome.edits[0].find(": " + std::to_string(refs.size() - 1) +
                                  " subtitles fitted from 25 to 23.976 fps and stretched"),
            std::string::npos)
      << outcome.edits[0];
  EXPECT_NE(outcome.edits[0].find("; 1 subtitle moved before 00:00:00 and left out"),
            std::string::npos)
      << outcome.edits[0];

  const std::vector<DecodedStream> merged = DecodeSubtitleStreams(dir.File("Edited.idx"));
  ASSERT_EQ(merged.size(), 2U);
  // The first input's subtitles are as they were.
  ASSERT_EQ(merged[0].subtitles.size(), refs.size());
  for (std::size_t i = 0; i < refs.size(); ++i) {
    EXPECT_EQ(merged[0].subtitles[i].time_ms, samples::SampleTimeMs(static_cast<int>(i)));
  }
  const std::vector<DecodedStream> streams = {merged[1]};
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
  // stamps: the kept pictures' moved ones; the dropped picture's packs are left out.
  const std::vector<DecodedStream> alone = DecodeSubtitleStreams(dir.File("Edited.sub"));
  ASSERT_EQ(alone.size(), 2U);
  const DecodedSubtitle* const second = alone[1].subtitles.data();
  ASSERT_EQ(alone[1].subtitles.size(), refs.size() - 1);
  for (std::size_t i = 0; i + 1 < refs.size(); ++i) {
    SCOPED_TRACE("time stamp of subtitle " + std::to_string(i + 1));
    const double start = expected_ms(samples::SampleTimeMs(static_cast<int>(i + 1)));
    EXPECT_LE(std::abs(static_cast<double>(second[i].time_ms) - start), 1.0);
  }
}

}  // namespace
}  // namespace braidwell::interop
