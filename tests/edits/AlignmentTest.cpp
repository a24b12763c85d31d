// The alignment of one stream with another of the same film: re-timed copies
// whose truth is known, found again within 40 ms; unrelated streams refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "edits/Alignment.h"
#include "support/TimingPairs.h"

namespace braidwell::edits {
namespace {

using testing::Retiming;
using testing::SceneChange;

constexpr double kFilm = 24000.0 / 1001;

// A film, a copy made from it, and what the alignment must find; it must also
// map 99 % of the copy's lines within 40 ms of where they belong, in order.
struct Case {
  const char* name;
  unsigned seed;
  int lines;          // of the reference film
  Retiming retiming;  // how the input is made from it
  // What is found: the speed, whether it is a frame rate change (from, to),
  // how many cuts.
  double speed;
  double from, to;  // 0, 0: none
  std::size_t cuts;
};

Retiming Offset(double offset_ms) {
  Retiming retiming;
  retiming.offset_ms = offset_ms;
  return retiming;
}

Retiming Speed(double speed, double offset_ms) {
  Retiming retiming = Offset(offset_ms);
  retiming.speed = speed;
  return retiming;
}

Retiming WithScenes(Retiming retiming, std::vector<SceneChange> scenes) {
  retiming.scenes = std::move(scenes);
  return retiming;
}

Retiming AThird() {
  Retiming retiming = Offset(-4200);
  retiming.kept = 1.0 / 3;
  return retiming;
}

Retiming Careless() {
  Retiming retiming = Speed(25 / kFilm, 2500);
  retiming.jitter_ms = 600;
  retiming.merged = 0.35;  // of lines followed within 1.5 s: about a quarter of all
  return retiming;
}

// A careless subtitler's copy moved by cuts: one scene only the reference
// has (0), two nearly cancelling (1), or four of both kinds (2).
Retiming CarelessWithCuts(int kind) {
  const std::vector<SceneChange> scenes[] = {
      {{2'000'000, 20'000, false}},
      {{1'500'000, 1500, false}, {2'750'000, 1300, true}},
      {{900'000, 12'000, false},
       {2'000'000, 3000, true},
       {3'000'000, 800, false},
       {3'800'000, 30'000, true}},
  };
  return WithScenes(Careless(), scenes[kind]);
}

// The share of the copy's lines with a known place that `alignment` maps
// within 40 ms of it, in %, and how many it maps before the line before.
struct Shares {
  double within_40ms = 0;
  int out_of_order = 0;
};

Shares SharesOf(const Alignment& alignment, const testing::RetimedCopy& copy) {
  Shares shares;
  int known = 0, near = 0;
  for (std::size_t j = 0; j < copy.subtitles.size(); ++j) {
    const std::int64_t mapped = MapAlignedMs(alignment, copy.subtitles[j].start_ms);
    if (j > 0 && mapped < MapAlignedMs(alignment, copy.subtitles[j - 1].start_ms)) {
      ++shares.out_of_order;
    }
    if (!copy.truth_ms[j]) continue;
    ++known;
    near += std::abs(static_cast<double>(mapped) - *copy.truth_ms[j]) <= 40 ? 1 : 0;
  }
  shares.within_40ms = 100.0 * near / known;
  return shares;
}

TEST(Alignment, FindsHowACopyLinesUp) {
  const Case cases[] = {
      // Offsets alone.
      {"an offset later", 1, 800, Offset(3200), 1, 0, 0, 0},
      {"an offset earlier", 2, 1000, Offset(-7450), 1, 0, 0, 0},
      {"a large offset", 3, 700, Offset(185'000), 1, 0, 0, 0},
      // Frame rates, each way, and a clock drift.
      {"25 to 23.976", 4, 900, Speed(25 / kFilm, 1200), 25 / kFilm, 25, kFilm, 0},
      {"23.976 to 25", 5, 900, Speed(kFilm / 25, -900), kFilm / 25, kFilm, 25, 0},
      {"24 to 23.976", 6, 800, Speed(24 / kFilm, 400), 24 / kFilm, 24, kFilm, 0},
      {"25 to 24", 7, 800, Speed(25.0 / 24, 0), 25.0 / 24, 25, 24, 0},
      {"a clock 0.3 % fast", 8, 1000, Speed(1.003, -800), 1.003, 0, 0, 0},
      {"a clock 0.15 % slow", 9, 700, Speed(0.9985, 5000), 0.9985, 0, 0, 0},
      // Scenes one release has and the other lacks.
      {"a scene the input lacks", 10, 900, WithScenes(Offset(1500), {{2'000'000, 45'000, false}}),
       1, 0, 0, 1},
      {"a scene only the input has", 11, 900, WithScenes(Offset(1500), {{3'000'000, 20'000, true}}),
       1, 0, 0, 1},
      {"a frame rate and two cuts nearly cancelling", 12, 1000,
       WithScenes(Speed(kFilm / 25, 700), {{2'400'000, 1500, false}, {2'750'000, 1300, true}}),
       kFilm / 25, kFilm, 25, 2},
      {"a small net cut", 13, 900, WithScenes(Offset(-300), {{2'500'000, 450, true}}), 1, 0, 0, 1},
      {"a drift and four cuts", 14, 1000,
       WithScenes(Speed(1.002, 0), {{900'000, 12'000, false},
                                    {2'000'000, 3000, true},
                                    {3'300'000, 800, false},
                                    {4'800'000, 30'000, true}}),
       1.002, 0, 0, 4},
      // Subtitlers of other habits.
      {"a third of the lines", 15, 1000, AThird(), 1, 0, 0, 0},
      {"a careless subtitler", 16, 1000, Careless(), 25 / kFilm, 25, kFilm, 0},
      {"a careless subtitler and a cut", 17, 900,
       WithScenes(Careless(), {{2'000'000, 20'000, false}}), 25 / kFilm, 25, kFilm, 1},
      {"a careless subtitler and four cuts", 18, 900, CarelessWithCuts(2), 25 / kFilm, 25, kFilm,
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 random(c.seed);
    const auto film = testing::MakeFilm(random, c.lines);
    const auto copy = testing::Retime(film, c.retiming, random);
    const Alignment alignment = AlignSubtitles(film, copy.subtitles);
    ASSERT_TRUE(alignment.confident) << alignment.why_not;
    EXPECT_NEAR(static_cast<double>(alignment.speed_num) / alignment.speed_den, c.speed, 1e-4);
    EXPECT_EQ(alignment.frame_rate.has_value(), c.from != 0);
    if (alignment.frame_rate) {
      EXPECT_DOUBLE_EQ(alignment.frame_rate->from, c.from);
      EXPECT_DOUBLE_EQ(alignment.frame_rate->to, c.to);
    }
    EXPECT_EQ(alignment.cuts.size(), c.cuts);
    EXPECT_EQ(alignment.total, static_cast<int>(copy.subtitles.size()));
    EXPECT_GT(alignment.matched, alignment.total * 8 / 10);

    const Shares shares = SharesOf(alignment, copy);
    const double share = shares.within_40ms;
    const int out_of_order = shares.out_of_order;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", share);
    std::string key = std::string("within_40ms.") + c.name;
    for (char& ch : key) ch = ch == ' ' ? '_' : ch;
    ::testing::Test::RecordProperty(key, text);
    SCOPED_TRACE(std::string("within 40 ms: ") + text + " %");
    EXPECT_GE(share, 99.0);
    EXPECT_EQ(out_of_order, 0);
  }
}

TEST(Alignment, RefusesStreamsThatDoNotLineUp) {
  struct Streams {
    const char* name;
    std::vector<TimedSubtitle> reference;
    std::vector<TimedSubtitle> input;
    const char* why_not;  // its start
    // What the rest must name, and what it must not (nullptr: anything).
    const char* names;
    const char* not_names;
  };
  std::mt19937 random(99);
  const auto film = testing::MakeFilm(random, 900);
  const auto other = testing::MakeFilm(random, 900);
  const auto short_film = testing::MakeFilm(random, 19);
  // Signs: a few dozen short captions at random times, a few of them the
  // film's own lines.
  std::vector<TimedSubtitle> signs;
  std::uniform_int_distribution<std::int64_t> when(60'000, 5'000'000);
  for (int i = 0; i < 60; ++i) {
    const std::int64_t at = when(random);
    signs.push_back({at, at + 1500});
  }
  signs.insert(signs.end(), film.begin() + 100, film.begin() + 110);
  // A subtitle exactly each second, and a copy 1.5 s later: every one meets
  // one under any whole second of offset, so none is the offset.
  std::vector<TimedSubtitle> each_second;
  std::vector<TimedSubtitle> each_second_later;
  for (std::int64_t i = 0; i < 300; ++i) {
    each_second.push_back({30'000 + 1000 * i, 30'700 + 1000 * i});
    each_second_later.push_back({31'500 + 1000 * i, 32'200 + 1000 * i});
  }
  // Unrelated films meet about as many as chance gives: the share, the
  // chance and the share needed are named.
  constexpr const char* kByChance = " meet one (";
  constexpr const char* kChanceNamed = "), where chance alone gives about ";
  const Streams cases[] = {
      {"two different films", film, testing::Retime(other, Offset(2000), random).subtitles,
       "The subtitles do not line up with the reference stream's: ", kChanceNamed, nullptr},
      {"two different films, the other at another frame rate", film,
       testing::Retime(other, Speed(25 / kFilm, 0), random).subtitles,
       "The subtitles do not line up with the reference stream's: ", kChanceNamed, nullptr},
      {"mostly signs", film, signs,
       "The subtitles do not line up with the reference stream's: ", kChanceNamed, nullptr},
      {"a subtitle each second", each_second, each_second_later,
       "The subtitles do not line up with the reference stream's: 300 of 300 meet one, but ",
       " also meet one with every time ", kByChance},
      {"too few in the input", film, short_film,
       "Too few subtitles to align: 900 in the reference stream and 19 in this one, at least 20 "
       "needed in each",
       nullptr, nullptr},
      {"too few in the reference", short_film, film,
       "Too few subtitles to align: 19 in the reference stream and 900 in this one, at least 20 "
       "needed in each",
       nullptr, nullptr},
  };
  for (const Streams& c : cases) {
    SCOPED_TRACE(c.name);
    const Alignment alignment = AlignSubtitles(c.reference, c.input);
    EXPECT_FALSE(alignment.confident);
    EXPECT_EQ(alignment.why_not.rfind(c.why_not, 0), 0u) << alignment.why_not;
    if (c.names) {
      EXPECT_NE(alignment.why_not.find(c.names), std::string::npos) << alignment.why_not;
    }
    if (c.not_names) {
      EXPECT_EQ(alignment.why_not.find(c.not_names), std::string::npos) << alignment.why_not;
    }
    // No change.
    EXPECT_EQ(alignment.speed_num, 1);
    EXPECT_EQ(alignment.speed_den, 1);
    EXPECT_FALSE(alignment.frame_rate);
    EXPECT_EQ(alignment.offset_ms, 0);
    EXPECT_TRUE(alignment.cuts.empty());
    EXPECT_EQ(MapAlignedMs(alignment, 123'456), 123'456);
    EXPECT_EQ(alignment.total, static_cast<int>(c.input.size()));
  }
}

TEST(Alignment, MapsTimesThroughSpeedOffsetAndCuts) {
  Alignment alignment;
  alignment.speed_num = 1001;
  alignment.speed_den = 960;
  alignment.offset_ms = -500;
  alignment.cuts = {{10'000, 2000}, {20'000, -300}};
  struct Point {
    std::int64_t ms, mapped;
  };
  const Point points[] = {
      {0, -500},                     // the offset alone
      {960, 1001 - 500},             // the speed, exactly
      {9999, 10426 - 500},           // 10425.96 rounds to the nearest
      {10'000, 10427 - 500 + 2000},  // from the cut's position on
      {20'000, 20854 - 500 + 1700},  // both cuts
      {-960, -1001 - 500},           // before zero, as exactly
  };
  for (const Point& p : points) {
    SCOPED_TRACE(p.ms);
    EXPECT_EQ(MapAlignedMs(alignment, p.ms), p.mapped);
  }
}

}  // namespace
}  // namespace braidwell::edits
namespace braidwell::edits {
namespace {

// Over many films: a careless subtitler with cuts is where the offsets'
// A tool that re-times the starts alone (a time scale with the pictures
// copied) leaves each display time as it was: the alignment then finds the
// offset from the starts and keeps the display times as written; where the
// ends moved with the starts, they count and move with the speed.
TEST(Alignment, DisplayTimesThatATimingToolLeftAreKept) {
  struct DisplayCase {
    const char* name;
    unsigned seed;
    double speed;
    bool ends_left;  // the display times are the film's, not moved by the speed
  };
  const DisplayCase cases[] = {
      {"film to PAL, starts alone", 31, kFilm / 25, true},
      {"PAL to film, starts alone", 32, 25 / kFilm, true},
      {"PAL to film, ends too", 33, 25 / kFilm, false},
      {"an offset alone", 34, 1, true},
  };
  for (const DisplayCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 random(c.seed);
    const auto film = testing::MakeFilm(random, 700);
    auto copy = testing::Retime(film, Speed(c.speed, 2500), random);
    if (c.ends_left) {
      for (TimedSubtitle& line : copy.subtitles) {
        line.end_ms = line.start_ms + std::llround((line.end_ms - line.start_ms) * c.speed);
      }
    }
    const Alignment alignment = AlignSubtitles(film, copy.subtitles);
    ASSERT_TRUE(alignment.confident) << alignment.why_not;
    EXPECT_EQ(alignment.durations_kept, c.ends_left && c.speed != 1);
    EXPECT_EQ(AlignedTimeEdits(alignment).durations_kept, alignment.durations_kept);
    const Shares shares = SharesOf(alignment, copy);
    EXPECT_GE(shares.within_40ms, 99.0);
    EXPECT_EQ(shares.out_of_order, 0);
  }
}

// estimates were weakest (a mean over evenly spread timing and chance
// matches, a stretch of early lines taken for a second cut, a cut placed by
// chance matches a few lines early); each kind keeps 99 % within 40 ms on
// every film, every line in order.
TEST(Alignment, CarelessSubtitlersWithCutsOverManyFilms) {
  constexpr int kFilms = 100;
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind);
    int below = 0;
    double worst = 100;
    for (unsigned seed = 100; seed < 100 + kFilms; ++seed) {
      SCOPED_TRACE(seed);
      std::mt19937 random(seed);
      const auto film = testing::MakeFilm(random, 900);
      const auto copy = testing::Retime(film, CarelessWithCuts(kind), random);
      const Alignment alignment = AlignSubtitles(film, copy.subtitles);
      ASSERT_TRUE(alignment.confident) << alignment.why_not;
      const Shares shares = SharesOf(alignment, copy);
      EXPECT_EQ(shares.out_of_order, 0);
      below += shares.within_40ms < 99 ? 1 : 0;
      worst = std::min(worst, shares.within_40ms);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%d below 99 %%, worst %.2f", below, worst);
    ::testing::Test::RecordProperty("careless_with_cuts." + std::to_string(kind), text);
    EXPECT_EQ(below, 0) << text;
  }
}

// Over many pairs of unrelated films, each copy timed as one of the kinds
// aligned above: none is taken for a match, so none is moved.
TEST(Alignment, UnrelatedFilmsOverManySeeds) {
  struct Kind {
    const char* name;
    Retiming retiming;  // how the other film's copy is timed
  };
  const Kind kinds[] = {
      {"an offset", Offset(2000)},
      {"a careless subtitler", Careless()},
      {"a careless subtitler and four cuts", CarelessWithCuts(2)},
      {"a third of the lines", AThird()},
  };
  constexpr unsigned kSeeds = 15;
  int confident = 0;
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    for (unsigned seed = 0; seed < kSeeds; ++seed) {
      SCOPED_TRACE(seed);
      std::mt19937 random(1000 + seed);
      const auto film = testing::MakeFilm(random, 900);
      // Another film, of another length: 600 to 950 lines.
      const auto other = testing::MakeFilm(random, 600 + static_cast<int>(seed) * 25);
      const auto copy = testing::Retime(other, kind.retiming, random);
      const Alignment alignment = AlignSubtitles(film, copy.subtitles);
      EXPECT_FALSE(alignment.confident);
      EXPECT_EQ(MapAlignedMs(alignment, 1'234'567), 1'234'567);
      confident += alignment.confident ? 1 : 0;
    }
  }
  ::testing::Test::RecordProperty("unrelated_confident", std::to_string(confident));
}

}  // namespace
}  // namespace braidwell::edits
