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

// Reading only the packs from each filepos on finds the units a whole read
// finds, for any choice of lines: units of several packs, of two streams
// taking turns, one line naming a pack inside a unit, the last cut short.
TEST(PairUnits, NamedUnitsAreTheWholeReadsUnits) {
  testing::TempDir dir;
  std::vector<std::uint8_t> sub;
  std::vector<TimestampRef> all;
  const std::size_t sizes[] = {5000, 600, 3000, 7000, 300, 4100};
  for (std::size_t u = 0; u < std::size(sizes); ++u) {
    const auto stream = static_cast<int>(u % 2);
    all.push_back({static_cast<std::uint32_t>(sub.size()), static_cast<int>(u + 1), stream, 0,
                   static_cast<std::int64_t>(u * 1000)});
    const std::vector<std::uint8_t> packs = samples::PackSubpictureUnit(
        PatternUnit(sizes[u], sizes[u] - 40), static_cast<std::uint8_t>(0x20 + stream), u * 90000);
    sub.insert(sub.end(), packs.begin(), packs.end());
  }
  // The last unit loses its last pack.
  sub.resize(sub.size() - kPackSize);
  // A line naming the second pack of the first unit: no packet begins a unit there.
  all.push_back({static_cast<std::uint32_t>(kPackSize), 7, 0, 0, 6000});
  testing::WriteFile(dir.File("p.sub"), std::string(sub.begin(), sub.end()));

  struct Choice {
    const char* name;
    std::vector<std::size_t> lines;  // of `all`
  };
  const Choice choices[] = {
      {"every line", {0, 1, 2, 3, 4, 5, 6}},
      {"the first stream", {0, 2, 4}},
      {"the second stream, cut short at its end", {1, 3, 5}},
      {"one line", {3}},
      {"a line inside a unit", {6, 2}},
  };
  for (const Choice& choice : choices) {
    SCOPED_TRACE(choice.name);
    std::vector<TimestampRef> refs;
    for (const std::size_t line : choice.lines) refs.push_back(all[line]);
    using Found = std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>>;
    Found whole, named;
    std::vector<bool> complete_whole, complete_named;
    ForEachPairUnit(dir.File("p.sub"), refs, [&](const GatheredUnit& unit, std::size_t r) {
      whole.emplace_back(r, unit.bytes);
      complete_whole.push_back(unit.complete());
    });
    ForEachNamedUnit(
        dir.File("p.sub"), refs,
        [&](const GatheredUnit& unit, std::size_t r) {
          named.emplace_back(r, unit.bytes);
          complete_named.push_back(unit.complete());
        },
        UnitBytes::kAll);
    EXPECT_FALSE(whole.empty());
    EXPECT_EQ(named, whole);
    EXPECT_EQ(complete_named, complete_whole);
  }
}

}  // namespace
}  // namespace braidwell::vobsub
