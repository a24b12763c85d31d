// A pair read for the preview: its streams, its subtitles' times and lines, and
// each picture painted in its own colours, checked against the sample maker's
// own knowledge of what it drew.
#include <gtest/gtest.h>

#include "picture/Drawing.h"
#include "picture/PairPreview.h"
#include "samples/SampleMaker.h"
#include "support/Fixtures.h"
#include "support/PictureFixtures.h"

namespace braidwell::picture {
namespace {

TEST(PairPreview, ShowsEveryStreamAndPaintsEachSubtitleInItsColours) {
  testing::TempDir dir;
  samples::SampleLook look = samples::DefaultLook();
  look.palette[1] = 0xffff00;
  const std::string idx =
      testing::Utf8Of(samples::WriteSample(testing::FsPath(dir.path()), "it", look));
  const PairPreview pair = ReadPairPreview(idx);
  ASSERT_EQ(pair.streams.size(), 1U);
  EXPECT_EQ(StreamSummary(pair, 0), "0  it Italian  24 subtitles  00:00:01.000 to 00:00:58.500");
  // The end is the sample maker's own stop delay, in ticks of 1024/90000 s.
  const samples::Subpicture third = samples::SampleSubpicture("it", 2, look);
  const std::int64_t end = 6000 + (std::int64_t{third.stop_delay} * 1024 + 45) / 90;
  EXPECT_EQ(SubtitleCaption(pair, 0, 2), "3 of 24  00:00:06.000 to " + TimeText(end) + "  line 50");
  EXPECT_GT(end, 6000);

  for (const int index : {0, 23}) {
    SCOPED_TRACE(index);
    const samples::Subpicture drawn = samples::SampleSubpicture("it", index, look);
    const RgbaImage shown = PreviewPicture(pair, 0, static_cast<std::size_t>(index));
    constexpr int kMargin = 8;
    ASSERT_EQ(shown.width, drawn.bitmap.width + 2 * kMargin);
    ASSERT_EQ(shown.height, drawn.bitmap.height + 2 * kMargin);
    // Every text pixel (value 1, opaque) shows the look's yellow.
    int text_pixels = 0;
    for (int y = 0; y < drawn.bitmap.height; ++y) {
      for (int x = 0; x < drawn.bitmap.width; ++x) {
        if (drawn.bitmap.At(x, y) != 1) continue;
        RgbaImage copy = shown;
        const std::uint8_t* pixel = copy.At(x + kMargin, y + kMargin);
        EXPECT_EQ((pixel[0] << 16) | (pixel[1] << 8) | pixel[2], 0xffff00) << x << "," << y;
        ++text_pixels;
      }
    }
    EXPECT_GT(text_pixels, 100);
  }
}

// The preview paints one state of a subtitle, cut to the frame, whatever the
// unit claims: its memory is bounded by the frame.
TEST(PairPreview, APictureIsCutToTheFrame) {
  struct Case {
    const char* name;
    testing::PlainPicture picture;
    int width;  // of the preview, its margins included
    int height;
  };
  const Case cases[] = {
      {"inside the frame", {100, 199, 400, 419, 2}, 116, 36},
      {"past the frame's corner", {600, 1023, 500, 1023, 2}, 136, 92},
      {"the largest area in thousands of states", {0, 4095, 0, 4095, 7000}, 736, 592},
      {"wholly outside the frame",
       {800, 900, 0, 9, 1},
       LabelWidth("no picture") + 16,
       LabelHeight() + 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const PairPreview pair = ReadPairPreview(testing::WritePicturePair(dir, "P", {c.picture}));
    const RgbaImage shown = PreviewPicture(pair, 0, 0);
    EXPECT_EQ(shown.width, c.width);
    EXPECT_EQ(shown.height, c.height);
  }
}

// What the preview says of each subtitle and stream: the language's name, each
// subtitle's end from its stop command, and a mark on forced ones.
TEST(PairPreview, NamesTheLanguageAndMarksEndsAndForcedSubtitles) {
  struct Case {
    const char* name;
    std::vector<testing::PictureStream> streams;
    std::size_t stream;   // the stream looked at
    std::string summary;  // StreamSummary of it
    std::string caption;  // SubtitleCaption of its second subtitle
  };
  // MakePlainUnit stops a one-state picture after 101 ticks: 1.149 s.
  const testing::PlainPicture plain{};
  const testing::PlainPicture forced{.forced = true};
  const testing::PlainPicture three_states{.states = 3};  // stops after 103 ticks: 1.172 s
  const Case cases[] = {
      {"a known language, no forced",
       {{"de", {plain, plain}}},
       0,
       "0  de German  2 subtitles  00:00:01.000 to 00:00:02.000",
       "2 of 2  00:00:02.000 to 00:00:03.149  line 24"},
      {"forced subtitles counted and marked",
       {{"en", {plain, forced, forced}}},
       0,
       "0  en English  3 subtitles, 2 forced  00:00:01.000 to 00:00:03.000",
       "2 of 3  00:00:02.000 to 00:00:03.149  forced  line 24"},
      {"a later stop, a code with no name",
       {{"en", {plain}}, {"xx", {three_states, three_states}}},
       1,
       "1  xx  2 subtitles  00:00:01.000 to 00:00:02.000",
       "2 of 2  00:00:02.000 to 00:00:03.172  line 31"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const PairPreview pair = ReadPairPreview(testing::WritePictureStreams(dir, "P", c.streams));
    EXPECT_EQ(StreamSummary(pair, c.stream), c.summary);
    EXPECT_EQ(SubtitleCaption(pair, c.stream, 1), c.caption);
  }
}

}  // namespace
}  // namespace braidwell::picture
