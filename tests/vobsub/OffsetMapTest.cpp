// Where an input's bytes land in a merged .sub that leaves some of its packs
// out, and the spans a set of packs makes.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

#include "vobsub/OffsetMap.h"

namespace braidwell::vobsub {
namespace {

// Checks the arithmetic between an input's bytes and their place in a merged .sub when whole packs
// are dropped. An OffsetMap is built from the input's start in the merged file and a sorted list
// of half-open spans; Map and MapNearest go from input to merged offsets, InputOffsetOf goes back,
// and LeftOutBytes adds up what is dropped below a given size. SpansOfPacks builds such a list
// from single pack offsets.
constexpr std::int64_t kPack = 2048;

TEST(OffsetMap, MovesEachByteDownByThePacksLeftOutBeforeIt) {
  // Input packs 0..5 laid at 10 packs; packs 1 and 3..4 left out.
  const OffsetMap map(10 * kPack, {{kPack, 2 * kPack}, {3 * kPack, 5 * kPack}});
  struct Case {
    const char* name;
    std::int64_t offset;                 // in the input
    std::optional<std::int64_t> merged;  // Map()
    std::int64_t nearest;                // MapNearest()
  };
  // Offset 4 * kPack + 9 lies in the span 3..5. One pack was dropped before that span, so the
  // nearest kept byte lands at 10 + 3 - 1 = 12 packs.
  const Case cases[] = {
      {"the first byte", 0, 10 * kPack, 10 * kPack},
      {"the last byte before a left-out pack", kPack - 1, 11 * kPack - 1, 11 * kPack - 1},
      {"the first left-out byte", kPack, std::nullopt, 11 * kPack},
      {"inside the left-out pack", kPack + 7, std::nullopt, 11 * kPack},
      {"right after it", 2 * kPack, 11 * kPack, 11 * kPack},
      {"inside two left-out packs", 4 * kPack + 9, std::nullopt, 12 * kPack},
      {"after both spans", 5 * kPack + 3, 12 * kPack + 3, 12 * kPack + 3},
      {"past the input's end", 6 * kPack, 13 * kPack, 13 * kPack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(map.Map(c.offset), c.merged);
    EXPECT_EQ(map.MapNearest(c.offset), c.nearest);
    if (c.merged) {
      // Only kept bytes can make the way back: input packs 1 and 2 both have 11 * kPack as their
      // nearest offset.
      EXPECT_EQ(map.InputOffsetOf(*c.merged), c.offset);
    }
  }
  EXPECT_EQ(map.LeftOutBytes(6 * kPack), 3 * kPack);
  EXPECT_EQ(map.LeftOutBytes(4 * kPack), 2 * kPack);  // a span cut by the size
  EXPECT_EQ(map.LeftOutBytes(kPack), 0);
}

TEST(OffsetMap, NothingLeftOutOnlyAddsTheStart) {
  const OffsetMap map(3 * kPack, {});
  EXPECT_EQ(map.Map(5), 3 * kPack + 5);
  EXPECT_EQ(map.InputOffsetOf(3 * kPack + 5), 5);
  EXPECT_EQ(map.LeftOutBytes(kPack), 0);
}

TEST(OffsetMap, RefusesSpansOutOfOrderOrNotWholePacks) {
  struct Case {
    const char* name;
    std::vector<PackSpan> left_out;
  };
  const Case cases[] = {
      {"out of order", {{2 * kPack, 3 * kPack}, {0, kPack}}},
      {"overlapping", {{0, 2 * kPack}, {kPack, 3 * kPack}}},
      {"empty", {{kPack, kPack}}},
      {"not at a pack's start", {{1, kPack + 1}}},
      {"not whole packs", {{0, kPack / 2}}},
      {"before the file", {{-kPack, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(OffsetMap(0, c.left_out), std::invalid_argument);
  }
}

TEST(SpansOfPacks, JoinsNeighboursInFileOrder) {
  // Pack 1 is given twice but counts once: 0 and 1 join to 0..2, and 4, 5 and 6 to 4..7.
  EXPECT_EQ(SpansOfPacks({4 * kPack, 0, kPack, kPack, 6 * kPack, 5 * kPack}),
            (std::vector<PackSpan>{{0, 2 * kPack}, {4 * kPack, 7 * kPack}}));
  EXPECT_TRUE(SpansOfPacks({}).empty());
}

}  // namespace
}  // namespace braidwell::vobsub
