// The words of each warning after a mux: every one names the input it
// concerns, by the path of its index.
#include <gtest/gtest.h>

#include <string>

#include "mux/MuxWarnings.h"

namespace braidwell {
namespace {

// Each case fills a MuxWarning by hand and compares the complete text, so a change of wording has
// to be made here too. The brace lists go by position: a field added or moved in MuxWarning shifts
// the values of the cases.
TEST(MuxWarningText, EachWarningNamesItsInput) {
  // Inputs count from 0, so a warning with input 1 must name B.idx, and one with input 2 C.idx.
  PathTable paths;
  paths[0] = "/films/A.idx";
  paths[1] = "/films/B.idx";
  paths[2] = "/films/C.idx";
  using Kind = MuxWarning::Kind;
  struct Case {
    const char* name;
    MuxWarning warning;
    std::string text;
  };
  const Case cases[] = {
      {"a palette that differs",
       {Kind::kPictureSettings, 1, true, false, false, 0, 0, {}, {}, {}, {}},
       "/films/B.idx: its palette differs from the first input's; the merged pair shows it with "
       "the first input's colours and frame size"},
      {"custom colours",
       {Kind::kCustomColours, 2, false, false, false, 0, 0, {}, {}, {}, {}},
       "/films/C.idx: its custom colours are on and differ from the first input's; a pair holds "
       "one \"custom colors:\" line, so the merged pair has the first input's"},
      {"colours beyond a palette, by input",
       {Kind::kColoursNotFitted, 0, false, false, false, 19, 3, {}, {0, 1, 2}, {}, {}},
       "the inputs show 19 colours and a pair holds 16: 3 are shown in the nearest of them "
       "(/films/B.idx: 1, /films/C.idx: 2)"},
      {"pictures not retimed",
       {Kind::kPicturesNotRetimed, 1, false, false, false, 0, 0, {12, 30}, {}, {}, {}},
       "/films/B.idx line 12: its picture cannot be read, so its time stamps and durations are "
       "left as they are (the same holds for 1 more)"},
      {"areas not fitted",
       {Kind::kAreasNotFitted, 2, false, false, true, 0, 1, {}, {}, {}, {}},
       "/films/C.idx: 1 picture does not fit whole into the first input's frame and is placed as "
       "far inside it as it goes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MuxWarningText(c.warning, paths), c.text);
  }
}

}  // namespace
}  // namespace braidwell
