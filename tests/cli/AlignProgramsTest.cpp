// Alignment through the programs: re-timed copies written as real pairs,
// aligned by braidwell-mux --align and braidwell-edit --align-to, their index
// times and pictures' own time stamps where they belong; dry runs and refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <regex>
#include <sstream>
#include <string_view>

#include "cli/ConsoleProgram.h"
#include "cli/PairPrograms.h"
#include "edits/TimeMap.h"
#include "support/Fixtures.h"
#include "support/PictureFixtures.h"
#include "support/TimingPairs.h"
#include "vobsub/PairIndex.h"
#include "vobsub/PairUnits.h"
#include "vobsub/Subpicture.h"

namespace braidwell::cli {
namespace {

using testing::Retiming;
using testing::TempDir;

constexpr double kFilm = 24000.0 / 1001;

struct ProgramRun {
  int status;
  std::string out;
  std::string err;
};

ProgramRun Mux(const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  const int status = RunConsole(arguments, out, err, false);
  return {status, out.str(), err.str()};
}

ProgramRun Edit(const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  const int status = RunEdit(arguments, out, err, false);
  return {status, out.str(), err.str()};
}

// A film of `lines` lines and its copy re-timed as `retiming` says, both
// written as pairs: R.idx (English) and C.idx (Italian).
struct FilmPairs {
  std::string reference;
  std::string copy;
  testing::RetimedCopy retimed;
};

FilmPairs WriteFilmPairs(const TempDir& dir, unsigned seed, int lines, const Retiming& retiming) {
  std::mt19937 random(seed);
  const auto film = testing::MakeFilm(random, lines);
  FilmPairs pairs{
      testing::WriteTimedPair(dir, "R", film, "en"), {}, testing::Retime(film, retiming, random)};
  pairs.copy = testing::WriteTimedPair(dir, "C", pairs.retimed.subtitles, "it");
  return pairs;
}

// A picture's start and how long it shows, as its own bytes say.
struct PictureTime {
  std::int64_t stamp_ticks = 0;
  std::int64_t shown_ticks = 0;  // 90 kHz
};

// Per timestamp line of stream `stream` of the pair `idx` (its .sub beside
// it): its time, and its picture's first time stamp and display time.
struct LineTimes {
  std::vector<std::int64_t> index_ms;
  std::vector<PictureTime> pictures;
};

LineTimes ReadLineTimes(const std::string& idx, int stream) {
  const vobsub::PairIndex index = vobsub::ReadPairIndex(idx);
  std::vector<vobsub::TimestampRef> refs;
  for (const vobsub::TimestampRef& ref : index.timestamps) {
    if (ref.stream == stream) refs.push_back(ref);
  }
  LineTimes times;
  times.pictures.resize(refs.size());
  for (const vobsub::TimestampRef& ref : refs) times.index_ms.push_back(ref.time.value_or(-1));
  const std::string sub = idx.substr(0, idx.size() - 4) + ".sub";
  vobsub::ForEachPairUnit(sub, refs, [&](const vobsub::GatheredUnit& unit, std::size_t r) {
    if (unit.stamps.empty()) return;
    times.pictures[r].stamp_ticks =
        static_cast<std::int64_t>(vobsub::ReadTimeStamp(unit.stamps.front().bytes));
    const auto delay = vobsub::StopDelay(vobsub::ReadUnitLayout(unit.bytes));
    times.pictures[r].shown_ticks = delay ? std::int64_t{*delay} * 1024 : -1;
  });
  return times;
}

// The share, in %, of the copy's lines with a known place that `times` puts
// within 40 ms of it; and whether the times keep the lines' order.
struct Placed {
  double share = 0;
  bool in_order = true;
};

Placed PlacedShare(const std::vector<std::int64_t>& times, const testing::RetimedCopy& copy) {
  Placed placed;
  int known = 0, near = 0;
  for (std::size_t j = 0; j < times.size() && j < copy.truth_ms.size(); ++j) {
    if (j > 0 && times[j] < times[j - 1]) placed.in_order = false;
    if (!copy.truth_ms[j]) continue;
    ++known;
    near += std::abs(static_cast<double>(times[j]) - *copy.truth_ms[j]) <= 40 ? 1 : 0;
  }
  placed.share = known == 0 ? 0 : 100.0 * near / known;
  return placed;
}

void RecordShare(const char* name, double share) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", share);
  std::string key = std::string("within_40ms.") + name;
  for (char& c : key) c = c == ' ' ? '_' : c;
  ::testing::Test::RecordProperty(key, text);
}

// `text` as a regular expression that matches it alone (a Windows path's
// backslashes among what it escapes).
std::string Literal(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// Replaces every `from` in `text` by `to`.
void Replace(std::string& text, std::string_view from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

Retiming Moved(double speed, double offset_ms, std::vector<testing::SceneChange> scenes = {}) {
  Retiming retiming;
  retiming.speed = speed;
  retiming.offset_ms = offset_ms;
  retiming.scenes = std::move(scenes);
  return retiming;
}

// The mux aligns the copy: every line within one frame of where it belongs,
// in order, none lost, its pictures' stamps beside its index times and their
// display times scaled with the speed; the report says what was found.
TEST(AlignPrograms, TheMuxAlignsAnInputToTheFirst) {
  struct Case {
    const char* name;
    unsigned seed;
    int lines;
    Retiming retiming;
    const char* report;  // the report line's pattern, <R> and <C> standing for the paths
  };
  const Case cases[] = {
      {"an offset", 21, 400, Moved(1, 3200),
       "<C>: aligned to <R>: \\+3\\.[12]\\d\\d s; \\d+ of \\d+ subtitles match a subtitle of <R>"},
      {"a frame rate and a cut", 22, 700, Moved(25 / kFilm, 1200, {{1'500'000, 20'000, false}}),
       "<C>: aligned to <R>: 25 \u2192 23\\.976 fps, \\+1\\.[12]\\d\\d s, one cut at "
       "00:\\d\\d:\\d\\d\\.\\d{3} \\(\\+(19|20)\\.\\d{3} s\\); \\d+ of \\d+ subtitles match a "
       "subtitle of <R>"},
      {"a scene only the copy has", 23, 700, Moved(1, -2500, {{1'800'000, 15'000, true}}),
       "<C>: aligned to <R>: -2\\.[45]\\d\\d s, one cut at 00:\\d\\d:\\d\\d\\.\\d{3} "
       "\\(-1(4|5)\\.\\d{3} s\\); \\d+ of \\d+ subtitles match a subtitle of <R>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const FilmPairs pairs = WriteFilmPairs(dir, c.seed, c.lines, c.retiming);
    const std::string merged = dir.File("M.idx");
    const ProgramRun run = Mux({"-o", merged, pairs.reference, "--align", pairs.copy});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, dir.File("M.sub") + "\n" + merged + "\n");
    std::string pattern = std::string("braidwell-mux: ") + c.report + "\n";
    Replace(pattern, "<R>", Literal(pairs.reference));
    Replace(pattern, "<C>", Literal(pairs.copy));
    EXPECT_TRUE(std::regex_match(run.err, std::regex(pattern))) << run.err;

    const LineTimes times = ReadLineTimes(merged, 1);
    ASSERT_EQ(times.index_ms.size(), pairs.retimed.subtitles.size());
    const Placed placed = PlacedShare(times.index_ms, pairs.retimed);
    RecordShare(c.name, placed.share);
    EXPECT_GE(placed.share, 99.0);
    EXPECT_TRUE(placed.in_order);
    const double speed = c.retiming.speed;
    for (std::size_t j = 0; j < times.pictures.size(); ++j) {
      SCOPED_TRACE(j);
      // The stamp rounds to the tick, the index to the millisecond.
      EXPECT_NEAR(static_cast<double>(times.pictures[j].stamp_ticks),
                  static_cast<double>(times.index_ms[j] * edits::kTicksPerMs), 45);
      const auto& own = pairs.retimed.subtitles[j];
      const double own_ticks = std::round(((own.end_ms - own.start_ms) * 90 + 512) / 1024) * 1024;
      EXPECT_NEAR(static_cast<double>(times.pictures[j].shown_ticks), own_ticks * speed,
                  1024 * speed);
    }
    // The first input is as it was.
    EXPECT_EQ(ReadLineTimes(merged, 0).index_ms, ReadLineTimes(pairs.reference, 0).index_ms);
  }
}

TEST(AlignPrograms, TheEditAlignsAPairToAnother) {
  TempDir dir;
  const FilmPairs pairs =
      WriteFilmPairs(dir, 24, 600, Moved(kFilm / 25, -900, {{1'200'000, 30'000, false}}));
  const std::string edited = dir.File("E.idx");
  const ProgramRun run = Edit({"-o", edited, "--align-to", pairs.reference, pairs.copy});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.rfind("braidwell-edit: " + pairs.copy + ": aligned to " + pairs.reference +
                              ": 23.976 \u2192 25 fps, ",
                          0),
            0u)
      << run.err;
  const LineTimes times = ReadLineTimes(edited, 0);
  const Placed placed = PlacedShare(times.index_ms, pairs.retimed);
  RecordShare("braidwell-edit, a frame rate and a cut", placed.share);
  EXPECT_GE(placed.share, 99.0);
  EXPECT_TRUE(placed.in_order);
  ASSERT_EQ(times.index_ms.size(), pairs.retimed.subtitles.size());
  for (std::size_t j = 0; j < times.pictures.size(); ++j) {
    EXPECT_NEAR(static_cast<double>(times.pictures[j].stamp_ticks),
                static_cast<double>(times.index_ms[j] * edits::kTicksPerMs), 45)
        << j;
  }
}

// A dry run says what it found and writes nothing; an unrelated film is left
// as it is, with the warning that says why.
TEST(AlignPrograms, DryRunsAndUnrelatedFilmsChangeNothing) {
  TempDir dir;
  const FilmPairs pairs = WriteFilmPairs(dir, 25, 400, Moved(1, 5000));
  std::mt19937 random(26);
  const std::string other = testing::WriteTimedPair(dir, "O", testing::MakeFilm(random, 400), "el");
  // A dry run writes nothing, so the outputs' name being taken is no matter.
  testing::WriteFile(dir.File("R.Muxed.idx"), "theirs");
  const std::vector<std::string> before = dir.Entries();

  const ProgramRun dry = Mux({"--dry-run", pairs.reference, "--align", pairs.copy});
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_EQ(dry.out, "");
  EXPECT_EQ(
      dry.err.rfind("braidwell-mux: " + pairs.copy + ": aligned to " + pairs.reference + ": +", 0),
      0u)
      << dry.err;
  EXPECT_EQ(dir.Entries(), before);

  const ProgramRun edit_dry = Edit({"--dry-run", "--align-to", pairs.reference, pairs.copy});
  EXPECT_EQ(edit_dry.status, 0) << edit_dry.err;
  EXPECT_EQ(edit_dry.out, "");
  EXPECT_NE(edit_dry.err.find(": aligned to " + pairs.reference + ": +"), std::string::npos)
      << edit_dry.err;
  EXPECT_EQ(dir.Entries(), before);

  const std::string not_aligned = "braidwell-mux: warning: " + other + ": not aligned to " +
                                  pairs.reference +
                                  ", its timing is left as it is: the subtitles do not line up "
                                  "with the reference stream's: ";
  // An unrelated film meets about as many as chance gives, and says so.
  const std::string by_chance = " of 400 meet one (";
  const std::string chance_named = "), where chance alone gives about ";
  const ProgramRun dry_other = Mux({"--dry-run", pairs.reference, "--align", other});
  EXPECT_EQ(dry_other.status, 0);
  EXPECT_EQ(dry_other.err.rfind(not_aligned, 0), 0u) << dry_other.err;
  EXPECT_NE(dry_other.err.find(by_chance), std::string::npos) << dry_other.err;
  EXPECT_NE(dry_other.err.find(chance_named), std::string::npos) << dry_other.err;
  EXPECT_EQ(dir.Entries(), before);

  const std::string merged = dir.File("M.idx");
  const ProgramRun run = Mux({"-o", merged, pairs.reference, "--align", other});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.rfind(not_aligned, 0), 0u) << run.err;
  const LineTimes own = ReadLineTimes(other, 0);
  const LineTimes after = ReadLineTimes(merged, 1);
  EXPECT_EQ(after.index_ms, own.index_ms);
  for (std::size_t j = 0; j < own.pictures.size() && j < after.pictures.size(); ++j) {
    EXPECT_EQ(after.pictures[j].stamp_ticks, own.pictures[j].stamp_ticks) << j;
    EXPECT_EQ(after.pictures[j].shown_ticks, own.pictures[j].shown_ticks) << j;
  }
}

TEST(AlignPrograms, RefusesWhatItCannotAlign) {
  TempDir dir;
  const FilmPairs pairs = WriteFilmPairs(dir, 27, 60, Moved(1, 1000));
  struct Case {
    const char* name;
    bool edit;  // braidwell-edit, else braidwell-mux
    std::vector<std::string> arguments;
    int status;
    std::string err_start;
  };
  const std::string& r = pairs.reference;
  const std::string& c = pairs.copy;
  const Case cases[] = {
      {"an alignment and a shift",
       false,
       {r, "--align", "--shift", "1s", c},
       1,
       "braidwell-mux: --align cannot go with --shift: the alignment finds the times itself\n"},
      {"a frame rate, then an alignment",
       false,
       {r, "--fps", "25:film", "--align", c},
       1,
       "braidwell-mux: --align cannot go with --fps: the alignment finds the times itself\n"},
      {"an alignment to a pair and a sync point",
       true,
       {"--align-to", r, "--sync", "1s=2s", c},
       1,
       "braidwell-edit: --align-to cannot go with --sync: the alignment finds the times itself\n"},
      {"the reference aligned to itself",
       false,
       {"--align", r, c},
       1,
       "braidwell-mux: --align: " + r +
           " holds the reference stream (0 of the merged pair); align the others to it\n"},
      {"a reference stream the mux lacks",
       false,
       {"--align-to-stream", "2", r, "--align", c},
       1,
       "braidwell-mux: --align-to-stream: the merged pair has no stream 2 (its streams are 0 to "
       "1)\n"},
      {"a reference stream the pair lacks",
       true,
       {"--align-to-stream", "1", "--align-to", r, c},
       1,
       "braidwell-edit: --align-to-stream: " + r + " has no stream 1 (its streams are 0 to 0)\n"},
      {"no stream number",
       false,
       {"--align-to-stream", "x", r, "--align", c},
       1,
       "braidwell-mux: --align-to-stream needs a stream number, not x\n"},
      {"a dry run of nothing",
       false,
       {"--dry-run", r, c},
       1,
       "braidwell-mux: --dry-run goes with --batch or with --align before an input: it reports "
       "what they would do\n"},
      {"an empty reference path",
       true,
       {"--align-to", "", c},
       1,
       "braidwell-edit: --align-to: the reference's path is empty\n"},
      {"an edit aligned to nothing",
       true,
       {"--align", c},
       1,
       "braidwell-edit: --align: name the pair to align to, with --align-to REF.idx\n"},
  };
  const std::vector<std::string> before = dir.Entries();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const ProgramRun run = k.edit ? Edit(k.arguments) : Mux(k.arguments);
    EXPECT_EQ(run.status, k.status);
    EXPECT_EQ(run.err.substr(0, k.err_start.size()), k.err_start);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(dir.Entries(), before);
  }
}

}  // namespace
}  // namespace braidwell::cli
