// The time map: frame rates as exact fractions, sync points and shifts, one
// rounding to the nearest, and the edits it refuses.
#include <gtest/gtest.h>

#include "core/Errors.h"
#include "core/Int128.h"
#include "edits/TimeMap.h"
#include "support/ExpectThrow.h"

namespace braidwell::edits {
namespace {

TimeEdits Rates(double from, double to) {
  TimeEdits edits;
  edits.frame_rate = FrameRateChange{from, to};
  return edits;
}

TimeEdits Speeds(std::int64_t num, std::int64_t den) {
  TimeEdits edits;
  edits.speed = Speed{num, den};
  return edits;
}

TimeEdits Shift(std::int64_t ms) {
  TimeEdits edits;
  edits.shift_ms = ms;
  return edits;
}

TimeEdits Sync(std::vector<SyncPoint> points) {
  TimeEdits edits;
  edits.sync = std::move(points);
  return edits;
}

TEST(TimeMap, MapsTimesStampsAndDelays) {
  struct Case {
    const char* name;
    TimeEdits edits;
    std::int64_t ms, new_ms;        // a time of the index
    std::int64_t ticks, new_ticks;  // a time stamp of the .sub
    std::int64_t delay, new_delay;  // a control sequence's delay
  };
  TimeEdits rate_then_sync = Rates(25, 24);
  rate_then_sync.sync = {{24000, 30000}};
  const Case cases[] = {
      {"no edit", TimeEdits{}, 1000, 1000, 90000, 90000, 101, 101},
      // Frame rates: times grow by from / to, NTSC rates as n/1001.
      {"25 to 23.976", Rates(25, 23.976), 960000, 1001000, 90000, 93844, 960, 1001},
      {"23.976 to 25", Rates(23.976, 25), 1001000, 960000, 1001, 960, 65535, 62851},
      // As the options read them: exactly.
      {"25 to 24000/1001", Rates(25, 24000.0 / 1001), 960000, 1001000, 90000, 93844, 960, 1001},
      {"29.97 to 25", Rates(29.97, 25), 1001, 1200, 90090, 108000, 1001, 1200},
      {"59.94 to 29.97", Rates(59.94, 29.97), 1000, 2000, 45, 90, 100, 200},
      {"24 to 25", Rates(24, 25), 1000, 960, 90000, 86400, 25, 24},
      // Shifts and one sync point move every time alike; durations stay.
      {"a shift later", Shift(1500), 1000, 2500, 90000, 225000, 100, 100},
      {"a shift earlier", Shift(-2000), 1000, -1000, 90000, -90000, 100, 100},
      {"one sync point", Sync({{10000, 12500}}), 1000, 3500, 0, 225000, 100, 100},
      // Two sync points stretch: here by 2, through 1 s -> 2 s.
      {"two sync points", Sync({{1000, 2000}, {3000, 6000}}), 500, 1000, 90000, 180000, 100, 200},
      {"two sync points, later first", Sync({{3000, 6000}, {1000, 2000}}), 2000, 4000, 45000, 90000,
       7, 14},
      {"a frame rate, then a sync point", rate_then_sync, 23040, 30000, 23040 * 90, 30000 * 90, 24,
       25},
      // One rounding, to the nearest, a half upward: a stretch by 1/2.
      {"a half rounds up", Sync({{0, 0}, {2, 1}}), 1, 1, 3, 2, 3, 2},
      {"a negative half rounds up", Sync({{0, 0}, {2, 1}}), -1, 0, -3, -1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TimeMap map(c.edits);
    EXPECT_EQ(map.MapMs(c.ms), c.new_ms);
    EXPECT_EQ(map.MapTicks(c.ticks), c.new_ticks);
    EXPECT_EQ(map.MapDuration(c.delay), c.new_delay);
    EXPECT_EQ(map.IsIdentity(), !c.edits.Changes());
  }
}

TEST(TimeMap, LongTimesStayExact) {
  // 2^33 ticks (26.5 hours) times a stretch of large terms outgrows 64 bits
  // on the way; the result must still be the exact one, rounded once.
  constexpr std::int64_t kLong = 3000000019;
  const TimeMap map(Sync({{0, 0}, {kLong, kLong - 2}}));
  const std::int64_t ticks = std::int64_t{1} << 33;
  // (N - 2) / N takes 2 * 2^33 / N = 5.73 ticks off: 6 to the nearest.
  EXPECT_EQ(map.MapTicks(ticks), ticks - 6);
  EXPECT_EQ(map.MapMs(kLong), kLong - 2);
}

TEST(TimeMap, SmallAndLargeTimesMapByOneFormula) {
  // The usual maps (a frame rate, then a shift or one sync point) have a
  // 64-bit path for times and durations below 2^36 units and the exact one
  // above; on both sides of the border, and for times of either sign, each
  // time maps to base + (t * num - anchor * den) / den and each duration to
  // t * num / den, rounded once, a half upward.
  struct Case {
    const char* name;
    TimeEdits edits;
    std::int64_t num, den;      // the frame rate's factor in lowest terms
    std::int64_t anchor, base;  // in milliseconds
  };
  TimeEdits rate_then_shift = Rates(25, 23.976);
  rate_then_shift.shift_ms = -1200;
  TimeEdits rate_then_sync = Rates(25, 24);
  rate_then_sync.sync = {{24000, 30000}};
  const Case cases[] = {
      {"25 to 23.976, then a shift", rate_then_shift, 1001, 960, 0, -1200},
      {"25 to 24, then a sync point", rate_then_sync, 25, 24, 24000, 30000},
      {"29.97 to 25", Rates(29.97, 25), 1200, 1001, 0, 0},
  };
  constexpr std::int64_t kBorder = std::int64_t{1} << 36;
  const std::int64_t times[] = {
      0,       1,           -1,           479,      480,          -480,        kBorder - 1,
      kBorder, kBorder + 1, -kBorder + 1, -kBorder, -kBorder - 1, 3 * kBorder, -3 * kBorder};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TimeMap map(c.edits);
    for (const std::int64_t unit : {std::int64_t{1}, kTicksPerMs}) {
      for (const std::int64_t t : times) {
        SCOPED_TRACE("time " + std::to_string(t) + " in units of 1/" + std::to_string(unit) +
                     " ms");
        // The formula in exact wide arithmetic: floor((2m + d) / 2d).
        const Int128 moved = Int128{t} * c.num - Int128{c.anchor} * unit * c.den;
        const auto expected =
            (Int128{c.base} * unit + FloorDivide(moved + moved + c.den, 2 * c.den))
                .ClampedToInt64();
        EXPECT_EQ(unit == 1 ? map.MapMs(t) : map.MapTicks(t), expected);
      }
    }
    for (const std::int64_t t : times) {
      SCOPED_TRACE("duration " + std::to_string(t));
      const Int128 scaled = Int128{t} * c.num;
      EXPECT_EQ(map.MapDuration(t),
                FloorDivide(scaled + scaled + c.den, 2 * c.den).ClampedToInt64());
    }
  }
}

TimeEdits Cuts(std::int64_t shift_ms, std::vector<TimeCut> cuts) {
  TimeEdits edits;
  edits.shift_ms = shift_ms;
  edits.cuts = std::move(cuts);
  return edits;
}

TEST(TimeMap, CutsMoveTheirPiecesAndHoldAStretchOnlyTheInputHas) {
  // +1 s; from 10 s on 2 s later; from 20 s on 5 s earlier: the input's 15 s
  // to 20 s are a scene the other release lacks, and what the map would show
  // there after 18 s (where 20 s goes) is held at 18 s.
  const TimeEdits two_cuts = Cuts(1000, {{20000, -5000}, {10000, 2000}});
  TimeEdits drift = Cuts(0, {{500000, -1000}});
  drift.speed = Speed{1001, 1000};
  struct Case {
    const char* name;
    const TimeEdits& edits;
    std::int64_t ms, new_ms;
  };
  const Case cases[] = {
      {"before the first cut", two_cuts, 5000, 6000},
      {"at the first cut", two_cuts, 10000, 13000},
      {"inside the piece", two_cuts, 14000, 17000},
      {"inside the stretch, held", two_cuts, 16000, 18000},
      {"just before the second cut, held", two_cuts, 19999, 18000},
      {"at the second cut", two_cuts, 20000, 18000},
      {"after it", two_cuts, 25000, 23000},
      {"a speed before its cut", drift, 400000, 400400},
      {"a speed after its cut", drift, 1000000, 1000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TimeMap map(c.edits);
    EXPECT_EQ(map.MapMs(c.ms), c.new_ms);
    EXPECT_EQ(map.MapTicks(c.ms * kTicksPerMs), c.new_ms * kTicksPerMs);
    EXPECT_EQ(map.PieceAt(c.ms).MapMs(c.ms), c.new_ms);
    EXPECT_FALSE(map.IsIdentity());
  }
  // Durations follow the speed alone.
  EXPECT_EQ(TimeMap(two_cuts).MapDuration(100), 100);
  EXPECT_EQ(TimeMap(drift).MapDuration(1000), 1001);
  // A picture's stamps move with its line's piece, even past the cut.
  const TimeMap map(two_cuts);
  EXPECT_EQ(map.PieceAt(9999).MapTicks(10000 * kTicksPerMs), 11000 * kTicksPerMs);
  EXPECT_EQ(map.MapTicks(10000 * kTicksPerMs - 1), 11000 * kTicksPerMs - 1);
  // No time maps before an earlier one's.
  std::int64_t last = map.MapMs(0);
  for (std::int64_t ms = 0; ms <= 30000; ms += 125) {
    SCOPED_TRACE(ms);
    EXPECT_GE(map.MapMs(ms), last);
    last = map.MapMs(ms);
  }
}

TEST(TimeMap, RefusesEditsItCannotMake) {
  struct Case {
    const char* name;
    TimeEdits edits;
    const char* message;
  };
  TimeEdits sync_and_shift = Sync({{1000, 2000}});
  sync_and_shift.shift_ms = 500;
  const Case cases[] = {
      {"sync points and a shift", sync_and_shift, "Give either sync points or a shift, not both"},
      {"three sync points", Sync({{1, 2}, {3, 4}, {5, 6}}), "At most two sync points can be given"},
      {"the same old time", Sync({{5000, 1000}, {5000, 2000}}),
       "The two sync points have the same old time, 00:00:05:000"},
      {"later shown earlier", Sync({{1000, 5000}, {2000, 4000}}),
       "The sync points would show a later subtitle (00:00:02:000) no later than an earlier one "
       "(00:00:01:000)"},
      {"later shown at the same time", Sync({{2000, 5000}, {1000, 5000}}),
       "The sync points would show a later subtitle (00:00:02:000) no later than an earlier one "
       "(00:00:01:000)"},
      {"no frame rate", Rates(0, 25),
       "A frame rate must be more than 0 and at most 1000 frames per second"},
      {"a negative frame rate", Rates(25, -24),
       "A frame rate must be more than 0 and at most 1000 frames per second"},
      {"a fractional frame rate of no known kind", Rates(23.5, 25),
       "Frame rate 23.5 is neither a whole number nor 23.976, 29.97 or 59.94"},
      {"a speed of nothing", Speeds(0, 1000), "A speed must be more than 0"},
      {"a speed backwards", Speeds(1001, -1000), "A speed must be more than 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW_MSG(TimeMap{c.edits}, EditError, c.message);
  }
}

}  // namespace
}  // namespace braidwell::edits
