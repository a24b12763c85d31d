// A subpicture unit read as ffmpeg's decoder reads it: its pixels, the colours
// and contrasts of its display states whatever order the commands come in, a
// change of colour over part of the area, and where its colour bytes lie.
#include <gtest/gtest.h>

#include <vector>

#include "vobsub/SubpictureImage.h"

namespace braidwell::vobsub {
namespace {

// A 4 x 2 picture at 10, 20 on the screen: 1 1 2 2 above, 3 3 3 3 below.
std::vector<std::uint8_t> Unit(const std::vector<std::uint8_t>& commands) {
  std::vector<std::uint8_t> unit = {0, 0, 0, 6, 0x9A, 0x13, 0, 0, 0, 6};
  unit.insert(unit.end(), commands.begin(), commands.end());
  unit[0] = static_cast<std::uint8_t>(unit.size() >> 8);
  unit[1] = static_cast<std::uint8_t>(unit.size());
  return unit;
}

const std::vector<std::uint8_t> kColours = {0x03, 0x45, 0x67};  // 3: 4, 2: 5, 1: 6, 0: 7
const std::vector<std::uint8_t> kContrast = {0x04, 0xF8, 0x00};
const std::vector<std::uint8_t> kArea = {0x05, 0x00, 0xA0, 0x0D, 0x01, 0x40, 0x15};
const std::vector<std::uint8_t> kFields = {0x06, 0x00, 0x04, 0x00, 0x05};
// Lines 20 and 21 from column 12 on: value 2 in slot 9, opaque.
const std::vector<std::uint8_t> kChange = {0x07, 0x00, 0x10, 0x00, 0x14, 0x10, 0x15, 0x00, 0x0C,
                                           0x49, 0x67, 0xFF, 0x00, 0x0F, 0xFF, 0xFF, 0xFF};

std::vector<std::uint8_t> Join(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> joined;
  for (const auto& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

TEST(SubpictureImage, CommandsInAnyOrderGiveOneLook) {
  const struct {
    const char* name;
    std::vector<std::uint8_t> commands;
    bool changed;
  } cases[] = {
      {"start first", Join({{0x01}, kColours, kContrast, kArea, kFields, {0xFF}}), false},
      {"start last", Join({kColours, kContrast, kArea, kFields, {0x01, 0xFF}}), false},
      {"with a change", Join({kArea, kFields, kColours, kContrast, kChange, {0x01, 0xFF}}), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> unit = Unit(c.commands);
    const UnitLayout layout = ReadUnitLayout(unit);
    ASSERT_EQ(layout.fault, UnitFault::kNone);
    const auto image = ReadSubpictureImage(unit, layout);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->x, 10);
    EXPECT_EQ(image->y, 20);
    EXPECT_EQ(image->pixels, (std::vector<std::uint8_t>{1, 1, 2, 2, 3, 3, 3, 3}));
    EXPECT_EQ(image->held, (std::array<bool, 4>{false, true, true, true}));
    ASSERT_EQ(image->states.size(), 1U);
    const DisplayState& state = image->states[0];
    EXPECT_EQ(state.colours, (ColourNibbles{7, 6, 5, 4}));
    EXPECT_EQ(state.contrasts, (ColourNibbles{0, 0, 8, 15}));
    // Every byte that names slots, and only those.
    std::vector<std::uint8_t> named;
    for (const std::uint32_t at : image->colour_bytes) named.push_back(unit[at]);
    EXPECT_EQ(named, c.changed ? (std::vector<std::uint8_t>{0x45, 0x67, 0x49, 0x67})
                               : (std::vector<std::uint8_t>{0x45, 0x67}));
    // Column 2 of the first row is screen column 12: the change's, when there is one.
    const PixelLook changed = LookAt(*image, state, 2, 0);
    EXPECT_EQ(changed.slot, c.changed ? 9 : 5);
    EXPECT_EQ(changed.contrast, c.changed ? 15 : 8);
    EXPECT_EQ(LookAt(*image, state, 0, 0).slot, 6);
    // Value 1 has no contrast: slots 5 and 4 show, and 9 with the change.
    std::array<bool, 16> shown{};
    shown[5] = shown[4] = true;
    shown[9] = c.changed;
    EXPECT_EQ(SlotsShown(*image, state), shown);
  }
}

TEST(SubpictureImage, EveryColourChangeHasItsColourBytesNotedPastThoseThatArePainted) {
  // Twenty line ranges of fifteen changes each: 300 changes, each naming
  // slots 4 to 7 in its colour bytes.
  std::vector<std::uint8_t> change = {0x07, 0x00, 0x00};
  for (int range = 0; range < 20; ++range) {
    change.insert(change.end(), {0x00, 0x14, 0xF0, 0x15});
    for (int i = 0; i < 15; ++i) change.insert(change.end(), {0x00, 0x0C, 0x45, 0x67, 0xFF, 0x00});
  }
  change.insert(change.end(), {0x0F, 0xFF, 0xFF, 0xFF});
  change[1] = static_cast<std::uint8_t>((change.size() - 1) >> 8);
  change[2] = static_cast<std::uint8_t>(change.size() - 1);
  const std::vector<std::uint8_t> unit =
      Unit(Join({kArea, kFields, kColours, kContrast, change, {0x01, 0xFF}}));
  const UnitLayout layout = ReadUnitLayout(unit);
  ASSERT_EQ(layout.fault, UnitFault::kNone);
  const auto image = ReadSubpictureImage(unit, layout);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->states.size(), 1U);
  EXPECT_EQ(image->states[0].changes.size(), kMostColourChanges);
  ASSERT_EQ(image->colour_bytes.size(), 2 + 2 * 300U);
  for (std::size_t i = 2; i < image->colour_bytes.size(); i += 2) {
    EXPECT_EQ(unit[image->colour_bytes[i]], 0x45);
    EXPECT_EQ(unit[image->colour_bytes[i + 1]], 0x67);
  }
}

TEST(SubpictureImage, PixelDataThatEndsEarlyLeavesTheRestTransparent) {
  // The bottom field begins past the unit's end.
  const std::vector<std::uint8_t> unit =
      Unit(Join({kColours, kContrast, kArea, {0x06, 0x00, 0x04, 0x7F, 0x00}, {0x01, 0xFF}}));
  const auto image = ReadSubpictureImage(unit, ReadUnitLayout(unit));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixels, (std::vector<std::uint8_t>{1, 1, 2, 2, 0, 0, 0, 0}));
  EXPECT_TRUE(image->held[0]);
  // Without an area there is nothing to show.
  const std::vector<std::uint8_t> no_area = Unit(Join({kColours, kFields, {0x01, 0xFF}}));
  EXPECT_FALSE(ReadSubpictureImage(no_area, ReadUnitLayout(no_area)));
}

}  // namespace
}  // namespace braidwell::vobsub
