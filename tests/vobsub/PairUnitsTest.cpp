// A unit gathered keeping only its head and control bytes holds those bytes
// as a whole gathering does, wherever the packs cut them, and the bytes left
// out read back to the same unit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "samples/ProgramStream.h"
#include "support/Fixtures.h"
#include "vobsub/PairUnits.h"

namespace braidwell::vobsub {
namespace {

// A unit of `size` bytes whose control sequences begin at `controls_at`: a
// counting pattern, with the size and the control offset in its head.
std::vector<std::uint8_t> PatternUnit(std::size_t size, std::size_t controls_at) {
  std::vector<std::uint8_t> unit(size);
  for (std::size_t i = 0; i < size; ++i) unit[i] = static_cast<std::uint8_t>(i * 7 + 3);
  unit[0] = static_cast<std::uint8_t>(size >> 8);
  unit[1] = static_cast<std::uint8_t>(size);
  unit[2] = static_cast<std::uint8_t>(controls_at >> 8);
  unit[3] = static_cast<std::uint8_t>(controls_at);
  return unit;
}

TEST(PairUnits, HeadAndControlsAreKeptAndTheGapReadsBack) {
  const struct {
    const char* name;
    std::size_t size;
    std::size_t controls_at;
  } cases[] = {
      {"controls in the last of three packs", 5000, 4960},
      {"controls cut by a pack's end", 4100, 2010},
      {"controls right after the head", 3000, 4},
      {"a control offset inside the head", 3000, 2},
      {"a one-pack unit", 600, 580},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const std::vector<std::uint8_t> unit = PatternUnit(c.size, c.controls_at);
    // Another stream's unit before it, so that its fileposes are not 0.
    std::vector<std::uint8_t> sub = samples::PackSubpictureUnit(PatternUnit(2500, 2400), 0x21, 0);
    const auto filepos = static_cast<std::uint32_t>(sub.size());
    const std::vector<std::uint8_t> packs = samples::PackSubpictureUnit(unit, 0x20, 90000);
    sub.insert(sub.end(), packs.begin(), packs.end());
    testing::WriteFile(dir.File("p.sub"), std::string(sub.begin(), sub.end()));
    const std::vector<TimestampRef> refs = {{0, 1, 0, 0, 0}, {filepos, 2, 1, 0, 0}};

    std::vector<std::vector<std::uint8_t>> whole;
    ForEachPairUnit(dir.File("p.sub"), refs, [&](const GatheredUnit& gathered, std::size_t) {
      whole.push_back(gathered.bytes);
    });
    ASSERT_EQ(whole.size(), 2U);
    ASSERT_EQ(whole[1], unit);

    const SubPart part{dir.File("p.sub"), 0, {}, {}};
    LaidOutSub laid_out({&part, 1});
    std::vector<std::uint8_t> scratch;
    int found = 0;
    laid_out.ForEachUnit(
        refs,
        [&](const GatheredUnit& gathered, std::size_t r) {
          if (r != 1) return;
          ++found;
          EXPECT_TRUE(gathered.complete());
          const std::size_t kept_from = std::max<std::size_t>(c.controls_at, kUnitHead);
          EXPECT_EQ(gathered.bytes.size(), kUnitHead + (c.size - kept_from));
          std::span<const std::uint8_t> placed = gathered.Placed(scratch);
          ASSERT_EQ(placed.size(), c.size);
          EXPECT_TRUE(std::equal(placed.begin(), placed.begin() + kUnitHead, unit.begin()));
          EXPECT_TRUE(std::equal(placed.begin() + static_cast<std::ptrdiff_t>(kept_from),
                                 placed.end(),
                                 unit.begin() + static_cast<std::ptrdiff_t>(kept_from)));
          if (gathered.gap_end > gathered.gap_begin) {
            laid_out.ReadGap(gathered, std::span(scratch).first(gathered.gathered));
          }
          EXPECT_TRUE(std::equal(placed.begin(), placed.end(), unit.begin()));
        },
        UnitBytes::kHeadAndControls);
    EXPECT_EQ(found, 1);
  }
}

}  // namespace
}  // namespace braidwell::vobsub
