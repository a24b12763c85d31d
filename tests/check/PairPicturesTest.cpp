// What drawing a subtitle may cost, whatever its unit claims: a check's
// pictures cut its area to the frame and draw a bounded number of its display
// states, and the report says what was left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include "check/CheckPair.h"
#include "check/PairPictures.h"
#include "support/PictureFixtures.h"

namespace braidwell::check {
namespace {

using testing::PlainPicture;
using testing::TempDir;

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

// Reads the dimensions through stbi_info, which parses the header without decoding the pixels, so
// even a 4096x4096 picture is cheap to check. A file that can't be read as a PNG gives 0x0, which
// equals no size expected of a drawn picture, so the comparison fails.
Size PngSize(const std::string& path) {
  Size size;
  int channels = 0;
  if (stbi_info(path.c_str(), &size.width, &size.height, &channels) == 0) return {};
  return size;
}

TEST(PairPictures, WhatASubtitleMayCostToDraw) {
  struct Case {
    const char* name;
    // First and last column, first and last row, both ends inclusive, then the number of display
    // states: {100, 199, 400, 419, 3} is 100x20 with 3 states.
    PlainPicture picture;
    bool size_line;                     // the index says 720x576; without, the frame is 4096x4096
    int pictures;                       // PNG files of the subtitle
    Size size;                          // of each
    std::vector<std::string> problems;  // their kinds
  };
  // Expected sizes are the area cut to the frame: columns 600 to 1023 of 720 leave 120, rows 500
  // to 1023 of 576 leave 76. Without a size line the pixel bound decides: 64 * 720 * 576 is
  // 26,542,080, which holds one picture of 4096x4096 (16,777,216 pixels) but not two.
  const Case cases[] = {
      {"inside the frame", {100, 199, 400, 419, 3}, true, 3, {100, 20}, {}},
      {"past the frame's corner",
       {600, 1023, 500, 1023, 2},
       true,
       2,
       {120, 76},
       {"picture-outside-frame"}},
      {"wholly outside the frame", {800, 900, 0, 9, 1}, true, 0, {}, {"picture-outside-frame"}},
      {"more states than are drawn",
       {0, 99, 0, 9, 70},
       true,
       64,
       {100, 10},
       {"picture-many-states"}},
      // 64 states of a whole DVD frame are as many pixels as one subtitle may fill.
      {"the whole frame in many states",
       {0, 719, 0, 575, 70},
       true,
       64,
       {720, 576},
       {"picture-many-states"}},
      {"the largest area in thousands of states",
       {0, 4095, 0, 4095, 7000},
       true,
       64,
       {720, 576},
       {"picture-outside-frame", "picture-many-states"}},
      {"the largest area without a frame",
       {0, 4095, 0, 4095, 3},
       false,
       1,
       {4096, 4096},
       {"picture-many-states"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string idx = testing::WritePicturePair(dir, "P", {c.picture});
    if (!c.size_line) {
      std::string text = testing::ReadFile(idx);
      // The 15 characters are the whole line with its CR LF. Were the line not there, find would
      // return npos and erase would throw, so the case cannot silently run with a frame.
      text.erase(text.find("size: 720x576\r\n"), 15);
      testing::WriteFile(idx, text);
    }
    const PairReport report = CheckPair(idx, dir.File("P.sub"));
    std::vector<std::string> kinds;
    for (const Problem& problem : report.problems) {
      kinds.emplace_back(vobsub::ProblemKindName(problem.kind));
      EXPECT_TRUE(problem.line.has_value()) << problem.text;
    }
    // Compares order and repeats too: the frame problem comes before the one about states, and
    // each kind is reported once.
    EXPECT_EQ(kinds, c.problems);

    const auto streams = WritePairPictures(idx, dir.File("pictures"));
    ASSERT_EQ(streams.size(), 1U);
    EXPECT_EQ(streams[0].pictures, c.pictures);
    // A subtitle with nothing inside the frame counts as unreadable and leaves no file.
    EXPECT_EQ(streams[0].unreadable, c.pictures == 0 ? 1 : 0);
    std::vector<std::string> files = testing::FolderEntries(dir.File("pictures/0-en"));
    EXPECT_EQ(files.size(), static_cast<std::size_t>(c.pictures));
    for (const std::string& file : files) {
      EXPECT_EQ(PngSize(dir.File("pictures/0-en/" + file)), c.size) << file;
    }
  }
}

TEST(PairPictures, TheReportSaysWhatIsLeftOut) {
  TempDir dir;
  const std::string idx = testing::WritePicturePair(dir, "P", {{0, 4095, 0, 4095, 7000}});
  const PairReport report = CheckPair(idx, dir.File("P.sub"));
  // Stops the test here on any other count, since both entries are indexed below.
  ASSERT_EQ(report.problems.size(), 2U);
  EXPECT_EQ(report.problems[0].text,
            "the picture at filepos 000000000 covers columns 0 to 4095 and rows 0 to 4095, past "
            "the 720x576 frame of the index's size line: ffmpeg shows nothing for it, mplayer and "
            "VLC show it moved or cut, and braidwell-check --pictures draws only the part inside "
            "it");
  EXPECT_EQ(report.problems[1].text,
            "the picture at filepos 000000000 has 7000 display states: ffmpeg shows one picture "
            "for it, mplayer each state in turn, decoding the picture anew for each; "
            "braidwell-check --pictures draws the first 64");
}

}  // namespace
}  // namespace braidwell::check
