// ffmpeg on the pairs of braidwell-split --forced-only: each shows the same
// subtitles that its forced_subs_only option shows in the stream of the input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LibavReader.h"
#include "split/SplitPair.h"
#include "support/Fixtures.h"
#include "support/PictureFixtures.h"

namespace braidwell::interop {
namespace {

TEST(SplitForced, FfmpegShowsTheForcedSubtitlesOfEachStreamOfTheInput) {
  testing::PlainPicture forced;
  forced.forced = true;
  forced.states = 3;                  // its duration comes from its last sequence
  testing::PlainPicture forced_tall;  // its unit runs into a second pack
  forced_tall.forced = true;
  forced_tall.y2 = 1988;
  testing::PlainPicture tall;
  tall.y2 = 1988;
  testing::TempDir dir;
  // Interleaved, so that each output's fileposes move down past the other
  // stream's packs as well as its own dropped ones.
  const std::string idx = testing::WritePictureStreams(
      dir, "P", {{"en", {forced, tall, forced_tall, {}, forced}}, {"it", {{}, forced_tall, tall}}},
      true);
  const std::vector<DecodedStream> original = DecodeSubtitleStreams(idx, true);
  ASSERT_EQ(original.size(), 2U);
  ASSERT_EQ(original[0].subtitles.size(), 3U);
  ASSERT_EQ(original[1].subtitles.size(), 1U);

  split::SplitRequest request;
  request.idx_path = idx;
  request.sub_path = dir.File("P.sub");
  request.forced_only = true;
  const split::SplitResult result = split::SplitPair(request);
  ASSERT_EQ(result.written,
            (std::vector<std::string>{dir.File("P.en.forced.sub"), dir.File("P.en.forced.idx"),
                                      dir.File("P.it.forced.sub"), dir.File("P.it.forced.idx")}));

  for (std::size_t s = 0; s < original.size(); ++s) {
    for (const bool forced_subs_only : {false, true}) {
      SCOPED_TRACE("stream " + std::to_string(s) +
                   (forced_subs_only ? ", forced_subs_only" : ", every subtitle"));
      const std::vector<DecodedStream> split =
          DecodeSubtitleStreams(result.written[2 * s + 1], forced_subs_only);
      ASSERT_EQ(split.size(), 1U);
      EXPECT_EQ(split[0].language, original[s].language);
      const std::vector<DecodedSubtitle>& shown = split[0].subtitles;
      ASSERT_EQ(shown.size(), original[s].subtitles.size());
      for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE("subtitle " + std::to_string(i + 1));
        const DecodedSubtitle& want = original[s].subtitles[i];
        EXPECT_EQ(shown[i].time_ms, want.time_ms);
        EXPECT_EQ(shown[i].duration_ms, want.duration_ms);
        EXPECT_EQ(shown[i].pixels, want.pixels);
        EXPECT_EQ(shown[i].packet_size, want.packet_size);
      }
    }
  }
}

}  // namespace
}  // namespace braidwell::interop
