// ffmpeg on a merge that keeps only an input's forced subtitles: the same
// subtitles its forced_subs_only option shows in the input, each handed over
// in a packet of its own picture's packs only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LibavReader.h"
#include "edits/InputEdits.h"
#include "mux/Engine.h"
#include "support/Fixtures.h"
#include "support/PictureFixtures.h"
#include "support/RecordingWindow.h"

namespace braidwell::interop {
namespace {

TEST(LeftOutPacks, FfmpegShowsTheForcedSubtitlesOfTheInputInPacketsOfTheirOwn) {
  testing::PlainPicture forced;
  forced.forced = true;
  testing::PlainPicture forced_tall = forced;  // its unit runs into a second pack
  forced_tall.y2 = 1988;
  testing::PlainPicture tall;
  tall.y2 = 1988;
  testing::TempDir dir;
  const std::string a =
      testing::WritePicturePair(dir, "A", {{}, forced, tall, forced_tall, {}, {}, forced, tall});
  const std::string b = testing::WritePicturePair(dir, "B", {{}, {}});
  const std::vector<DecodedStream> original = DecodeSubtitleStreams(a, true);
  ASSERT_EQ(original.size(), 1U);
  ASSERT_EQ(original[0].subtitles.size(), 3U);

  testing::RecordingWindow window;
  Engine engine(window);
  engine.SetInputs({a, b});
  edits::InputEdits forced_only;
  forced_only.forced = edits::ForcedSubtitles::kForcedOnly;
  engine.SetInputEdits({forced_only, {}});
  const MuxOutcome outcome = engine.ButtonMuxClick();
  ASSERT_EQ(outcome.kind, MuxOutcome::Kind::kDone) << outcome.text;
  // Each kept picture's packs only: one, two and one.
  EXPECT_EQ(testing::ReadFile(engine.MergedSubPath()).size(), 6 * testing::kPack);

  for (const bool forced_subs_only : {false, true}) {
    SCOPED_TRACE(forced_subs_only ? "forced_subs_only" : "every subtitle");
    const std::vector<DecodedStream> merged =
        DecodeSubtitleStreams(engine.MergedIdxPath(), forced_subs_only);
    ASSERT_EQ(merged.size(), 2U);
    const std::vector<DecodedSubtitle>& kept = merged[0].subtitles;
    ASSERT_EQ(kept.size(), original[0].subtitles.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
      SCOPED_TRACE("subtitle " + std::to_string(i + 1));
      const DecodedSubtitle& want = original[0].subtitles[i];
      EXPECT_EQ(kept[i].time_ms, want.time_ms);
      EXPECT_EQ(kept[i].duration_ms, want.duration_ms);
      EXPECT_EQ(kept[i].pixels, want.pixels);
      EXPECT_EQ(kept[i].packet_size, want.packet_size);
    }
    EXPECT_EQ(merged[1].subtitles.size(), forced_subs_only ? 0U : 2U);
  }
}

}  // namespace
}  // namespace braidwell::interop
