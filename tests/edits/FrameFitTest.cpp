// Moving one input's pictures into another frame: where each area goes, and
// the display-area bytes patched where they lie, every other byte as it was.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "edits/FrameFit.h"
#include "samples/ProgramStream.h"
#include "samples/SpuDecoder.h"
#include "support/Fixtures.h"
#include "support/PictureFixtures.h"
#include "vobsub/PairIndex.h"

namespace braidwell::edits {
namespace {

using testing::PlainPicture;
using vobsub::DisplayArea;
using vobsub::FrameSize;

constexpr FrameSize kNtsc{720, 480};
constexpr FrameSize kPal{720, 576};

TEST(FrameFit, EachAreaKeepsItsDistanceToTheNearerEdgeAndItsSize) {
  struct Case {
    const char* name;
    DisplayArea area;
    FrameSize from;
    FrameSize to;
    DisplayArea fitted;
    bool fits;
  };
  const Case cases[] = {
      // Rows: the lower half keeps its bottom margin, the upper half its top one.
      {"lower half, NTSC into PAL", {100, 619, 400, 431}, kNtsc, kPal, {100, 619, 496, 527}, true},
      {"lower half, PAL into NTSC", {100, 619, 496, 527}, kPal, kNtsc, {100, 619, 400, 431}, true},
      {"upper half stays", {100, 619, 20, 51}, kNtsc, kPal, {100, 619, 20, 51}, true},
      // Rows 225 to 254 are centred on 240 of 480: not below the middle.
      {"centred on the middle", {0, 9, 225, 254}, kNtsc, kPal, {0, 9, 225, 254}, true},
      {"just below the middle", {0, 9, 225, 255}, kNtsc, kPal, {0, 9, 321, 351}, true},
      // Columns: the centre keeps its fraction of the width, the width stays.
      {"widths differ", {100, 199, 500, 539}, kPal, {1920, 1080}, {350, 449, 1004, 1043}, true},
      {"widths differ, rounded", {0, 2, 0, 0}, {720, 576}, {1280, 576}, {1, 3, 0, 0}, true},
      // Areas that do not fit are placed as far inside as they go.
      {"pushed up from the bottom", {10, 19, 450, 499}, kNtsc, kPal, {10, 19, 526, 575}, false},
      {"taller than the frame", {0, 9, 0, 599}, {720, 720}, kPal, {0, 9, 0, 599}, false},
      {"wider than the frame", {0, 799, 10, 19}, {800, 576}, kPal, {0, 799, 10, 19}, false},
      // Its centre at 710 of 720 becomes 98.6 of 100: x1 89, x2 108.
      {"pushed left from the right", {700, 719, 10, 19}, kPal, {100, 576}, {80, 99, 10, 19}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool fits = !c.fits;
    const DisplayArea fitted = FitArea(c.area, c.from, c.to, fits);
    EXPECT_EQ(fitted.x1, c.fitted.x1);
    EXPECT_EQ(fitted.x2, c.fitted.x2);
    EXPECT_EQ(fitted.y1, c.fitted.y1);
    EXPECT_EQ(fitted.y2, c.fitted.y2);
    EXPECT_EQ(fits, c.fits);
    EXPECT_EQ(fitted.x2 - fitted.x1, c.area.x2 - c.area.x1);
    EXPECT_EQ(fitted.y2 - fitted.y1, c.area.y2 - c.area.y1);
  }
}

// `sub` with `patches` applied, which must be in file order, one per byte,
// each changing its byte.
std::string Patched(std::string sub, const std::vector<subdata::BytePatch>& patches) {
  for (std::size_t i = 0; i < patches.size(); ++i) {
    const subdata::BytePatch& patch = patches[i];
    if (i > 0) {
      EXPECT_LT(patches[i - 1].offset, patch.offset);
    }
    EXPECT_LT(patch.offset, static_cast<std::int64_t>(sub.size()));
    char& byte = sub[static_cast<std::size_t>(patch.offset)];
    EXPECT_NE(static_cast<std::uint8_t>(byte), patch.value) << "at " << patch.offset;
    byte = static_cast<char>(patch.value);
  }
  return sub;
}

samples::Subpicture PictureAt(const std::string& sub, std::uint32_t filepos) {
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(sub.data()), sub.size());
  return samples::DecodeSubpictureUnit(samples::ReadSubpictureUnit(bytes, filepos).unit);
}

// A picture of `rows` rows from row `y1`, columns 100 to 619.
PlainPicture Rows(int y1, int rows) {
  PlainPicture picture;
  picture.x1 = 100;
  picture.x2 = 619;
  picture.y1 = y1;
  picture.y2 = y1 + rows - 1;
  return picture;
}

TEST(FrameFit, PatchesOnlyTheAreasOfThePicturesTheIndexNames) {
  struct Case {
    const char* name;
    std::vector<PlainPicture> pictures;
    FrameSize from;
    FrameSize to;
    std::vector<int> new_y;  // each picture's top row afterwards; its columns stay
    FrameFitCounts counts;
  };
  // The area's six bytes of this one begin 2015 bytes into its unit: four in
  // the first pack, which holds 2019 of them, and two in the second.
  const PlainPicture split = Rows(100, 2005);
  PlainPicture in_states = Rows(400, 32);
  in_states.states = 3;
  const Case cases[] = {
      {"lower half moves, upper half stays",
       {Rows(400, 32), Rows(20, 32), in_states},
       kNtsc,
       kPal,
       {496, 20, 496},
       {.moved = 2, .bytes_changed = 6}},
      {"an area split across two packs",
       {split, Rows(2000, 32)},
       {720, 2160},
       {720, 2400},
       {340, 2240},
       {.moved = 2, .bytes_changed = 6}},
      {"one that does not fit",
       {Rows(450, 50), Rows(400, 32)},
       kNtsc,
       kPal,
       {526, 496},
       {.moved = 2, .not_fitting = 1, .bytes_changed = 6}},
      {"the same frame", {Rows(400, 32)}, kPal, kPal, {400}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const auto refs =
        vobsub::ReadPairIndex(testing::WritePicturePair(dir, "P", c.pictures)).timestamps;
    const std::string sub_path = dir.File("P.sub");
    const FrameFit fit = PlanFrameFit(sub_path, refs, c.from, c.to);
    const std::string sub = testing::ReadFile(sub_path);
    const std::string patched = Patched(sub, fit.patches);
    for (std::size_t i = 0; i < c.pictures.size(); ++i) {
      SCOPED_TRACE("picture " + std::to_string(i + 1));
      samples::Subpicture expected = PictureAt(sub, refs[i].filepos);
      expected.y = c.new_y[i];
      // Read by an independent reader: the area moved, everything else as it was.
      EXPECT_EQ(PictureAt(patched, refs[i].filepos), expected);
    }
    EXPECT_EQ(fit.counts.moved, c.counts.moved);
    EXPECT_EQ(fit.counts.not_fitting, c.counts.not_fitting);
    EXPECT_EQ(fit.counts.unreadable, 0);
    EXPECT_EQ(fit.counts.bytes_changed, c.counts.bytes_changed);
    EXPECT_EQ(fit.counts.bytes_changed, static_cast<std::int64_t>(fit.patches.size()));
  }
}

TEST(FrameFit, TheSplitAreaIsPatchedInBothPacks) {
  testing::TempDir dir;
  const auto refs =
      vobsub::ReadPairIndex(testing::WritePicturePair(dir, "P", {Rows(100, 2005)})).timestamps;
  const FrameFit fit = PlanFrameFit(dir.File("P.sub"), refs, {720, 2160}, {720, 2400});
  // Rows 100 to 2104 (0x064, 0x838) become 340 to 2344 (0x154, 0x928): y1's
  // high byte is the first pack's last, the rest lie in the second's payload.
  ASSERT_EQ(fit.patches.size(), 3U);
  constexpr auto kPack = static_cast<std::int64_t>(testing::kPack);
  EXPECT_EQ(fit.patches[0].offset, kPack - 1);
  EXPECT_EQ(fit.patches[0].value, 0x15);
  EXPECT_GT(fit.patches[1].offset, kPack);
  EXPECT_EQ(fit.patches[1].value, 0x49);
  EXPECT_EQ(fit.patches[2].offset, fit.patches[1].offset + 1);
  EXPECT_EQ(fit.patches[2].value, 0x28);
}

TEST(FrameFit, PicturesThatCannotBeReadAreCountedAndLeftAlone) {
  testing::TempDir dir;
  auto refs =
      vobsub::ReadPairIndex(testing::WritePicturePair(dir, "P", {Rows(400, 32), Rows(100, 2005)}))
          .timestamps;
  // The second picture's unit cut short: the .sub ends after its first pack...
  const std::string sub = testing::ReadFile(dir.File("P.sub"));
  testing::WriteFile(dir.File("P.sub"), sub.substr(0, refs[1].filepos + testing::kPack));
  // ...and a line naming a pack the .sub does not have.
  vobsub::TimestampRef past_the_end = refs.back();
  past_the_end.filepos = static_cast<std::uint32_t>(100 * testing::kPack);
  refs.push_back(past_the_end);
  const FrameFit fit = PlanFrameFit(dir.File("P.sub"), refs, kNtsc, kPal);
  EXPECT_EQ(fit.counts.moved, 1);
  EXPECT_EQ(fit.counts.unreadable, 2);
  EXPECT_EQ(fit.counts.bytes_changed, 3);
  EXPECT_EQ(fit.patches.size(), 3U);
  for (const subdata::BytePatch& patch : fit.patches) {
    EXPECT_LT(patch.offset, static_cast<std::int64_t>(refs[1].filepos));
  }
}

}  // namespace
}  // namespace braidwell::edits
