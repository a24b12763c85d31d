// A season of pairs named for media servers, joined group by group: which
// groups are joined, done or left alone, what each merged stream carries, the
// report's lines and counts, a dry run and a broken pair among good ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "io/File.h"
#include "io/IoError.h"
#include "mux/SeasonBatch.h"
#include "samples/SampleMaker.h"
#include "support/Fixtures.h"
#include "support/PictureFixtures.h"
#include "support/RecordingWindow.h"
#include "support/TimingPairs.h"
#include "vobsub/PairIndex.h"

namespace braidwell {
namespace {

using testing::TempDir;

// Writes <dir>/<name>.idx and .sub: the sample pair of `code`, its id line
// carrying `id_code` instead when one is given.
void PutSample(const TempDir& dir, const std::string& name, const std::string& code,
               const std::string& id_code = {}) {
  const samples::SamplePair pair = samples::MakeSample(code);
  std::string idx = pair.idx;
  if (!id_code.empty()) {
    const std::string id = "id: " + code + ",";
    idx.replace(idx.find(id), id.size(), "id: " + id_code + ",");
  }
  testing::WriteFile(dir.File(name + ".idx"), idx);
  testing::WriteFile(dir.File(name + ".sub"), std::string(pair.sub.begin(), pair.sub.end()));
}

// A season: a full episode with a forced pair whose id line has no language;
// one with a broken pair; one of a single pair; one already joined; one whose
// name has blanks and letters beyond ASCII; a film in a folder below.
void MakeSeason(const TempDir& dir) {
  PutSample(dir, "Show.S01E01.it", "it");
  PutSample(dir, "Show.S01E01.English", "en");
  PutSample(dir, "Show.S01E01.de.forced", "de", "xx");
  PutSample(dir, "Show.S01E02.en", "en");
  PutSample(dir, "Show.S01E02.it", "it");
  testing::ResizeFile(dir.File("Show.S01E02.it.sub"), 3000);
  PutSample(dir, "Show.S01E03.en", "en");
  PutSample(dir, "Show.S01E04.en", "en");
  PutSample(dir, "Show.S01E04.fr", "fr");
  testing::WriteFile(dir.File("Show.S01E04.idx"), "theirs");
  PutSample(dir, "Señor Zoë 01.fr.default", "fr", "und");
  PutSample(dir, "Señor Zoë 01.en.sdh", "en");
  testing::MakeFolder(dir.File("Films"));
  PutSample(dir, "Films/Film.de", "de");
  PutSample(dir, "Films/Film.en", "en");
}

// Each stream of an index as "<id code> <alt name>", and its langidx.
std::vector<std::string> Streams(const std::string& idx_path) {
  std::vector<std::string> streams;
  std::istringstream in(testing::ReadFile(idx_path));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("langidx: ")) streams.push_back(line);
    if (line.starts_with("id: ")) streams.push_back(line.substr(4, 2));
    if (line.starts_with("alt: ")) streams.back() += " " + line.substr(5);
  }
  return streams;
}

struct SeasonRun {
  std::vector<std::string> lines;
  SeasonSummary summary;
  std::vector<std::string> statuses;  // the window's status texts
};

// RunSeason on `folders`, or on `dir` alone.
SeasonRun RunOn(const TempDir& dir, const SeasonOptions& options,
                std::vector<std::string> folders = {},
                std::vector<GroupOutcome>* outcomes = nullptr) {
  testing::RecordingWindow window;
  SeasonRun run;
  if (folders.empty()) folders.push_back(dir.path());
  run.summary = RunSeason(
      folders, options, window,
      [&](const media::MediaGroup& group, int position, int count, const GroupOutcome& outcome) {
        run.lines.push_back(GroupLine(group, position, count, outcome));
        if (outcomes) outcomes->push_back(outcome);
      });
  run.statuses = window.Calls("status:");
  return run;
}

TEST(SeasonBatch, JoinsEveryGroupAndReportsEach) {
  struct Case {
    const char* name;
    SeasonOptions options;
    std::vector<std::string> lines;  // the report, the broken pair's line up to its path
    std::string summary;
    int status;
    std::vector<std::string> e01;  // Streams of Show.S01E01.idx; none: not written
    std::vector<std::string> senor;
  };
  const Case cases[] = {
      {"joined",
       {},
       {"[1/6] Film: de en → Film.idx",
        "[2/6] Señor Zoë 01: en(sdh) fr(default) → Señor Zoë 01.idx",
        "[3/6] Show.S01E01: en it de(forced) → Show.S01E01.idx",
        "[4/6] Show.S01E02: en it → failed: ", "[5/6] Show.S01E03: en left alone (one pair)",
        "[6/6] Show.S01E04: en fr → Show.S01E04.idx (already done)"},
       "6 groups: 3 joined, 1 already done, 1 left alone, 0 refused, 1 failed",
       2,
       {"langidx: 0", "en English", "it Italian", "de German (forced)"},
       {"langidx: 1", "en English (SDH)", "fr French"}},
      {"in the order asked for",
       {.order = {"de", "fr"}},
       {"[1/6] Film: de en → Film.idx",
        "[2/6] Señor Zoë 01: fr(default) en(sdh) → Señor Zoë 01.idx",
        "[3/6] Show.S01E01: de(forced) en it → Show.S01E01.idx",
        "[4/6] Show.S01E02: en it → failed: ", "[5/6] Show.S01E03: en left alone (one pair)",
        "[6/6] Show.S01E04: fr en → Show.S01E04.idx (already done)"},
       "6 groups: 3 joined, 1 already done, 1 left alone, 0 refused, 1 failed",
       2,
       {"langidx: 0", "de German (forced)", "en English", "it Italian"},
       {"langidx: 0", "fr French", "en English (SDH)"}},
      {"a dry run",
       {.dry_run = true, .order = {}},
       {"[1/6] Film: de en → Film.idx (would join)",
        "[2/6] Señor Zoë 01: en(sdh) fr(default) → Señor Zoë 01.idx (would join)",
        "[3/6] Show.S01E01: en it de(forced) → Show.S01E01.idx (would join)",
        "[4/6] Show.S01E02: en it → Show.S01E02.idx (would join)",
        "[5/6] Show.S01E03: en left alone (one pair)",
        "[6/6] Show.S01E04: en fr → Show.S01E04.idx (already done)"},
       "6 groups: 4 to join, 1 already done, 1 left alone, 0 refused, 0 failed",
       0,
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    MakeSeason(dir);
    const std::vector<std::string> before = testing::FolderEntries(dir.path());
    // The season named twice, and a folder inside it: each pair counts once.
    const SeasonRun run = RunOn(dir, c.options, {dir.path(), dir.File("Films"), dir.path()});
    ASSERT_EQ(run.lines.size(), c.lines.size());
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      std::string wanted = c.lines[i];
      // The broken pair's failure names its file in full.
      if (wanted.ends_with("failed: ")) {
        wanted += dir.File("Show.S01E02.it.sub") + ": Read beyond end of file.";
      }
      EXPECT_EQ(run.lines[i], wanted);
    }
    EXPECT_EQ(run.summary.Text(), c.summary);
    EXPECT_EQ(run.summary.ExitStatus(), c.status);
    EXPECT_EQ(testing::ReadFile(dir.File("Show.S01E04.idx")), "theirs");
    // A failed group leaves nothing behind; a dry run writes nothing at all.
    EXPECT_FALSE(RegularFileExists(dir.File("Show.S01E02.idx")));
    if (c.e01.empty()) {
      EXPECT_EQ(testing::FolderEntries(dir.path()), before);
      EXPECT_EQ(testing::FolderEntries(dir.File("Films")).size(), 4u);
      continue;
    }
    EXPECT_EQ(Streams(dir.File("Show.S01E01.idx")), c.e01);
    // The status shows the group's place in the season.
    EXPECT_NE(std::find(run.statuses.begin(), run.statuses.end(), "[3/6] Show.S01E01: All Done"),
              run.statuses.end());
    EXPECT_EQ(Streams(dir.File("Señor Zoë 01.idx")), c.senor);
    EXPECT_EQ(Streams(dir.File("Films/Film.idx")),
              (std::vector<std::string>{"langidx: 0", "de German", "en English"}));
    // A second run finds every group joined or left as it was.
    const SeasonRun again = RunOn(dir, c.options);
    EXPECT_EQ(again.summary.Text(),
              "6 groups: 0 joined, 4 already done, 1 left alone, 0 refused, 1 failed");
  }
}

// The index times of stream `stream` of the index at `idx_path`.
std::vector<std::int64_t> IndexTimes(const std::string& idx_path, int stream) {
  std::vector<std::int64_t> times;
  for (const vobsub::TimestampRef& ref : vobsub::ReadPairIndex(idx_path).timestamps) {
    if (ref.stream == stream) times.push_back(ref.time.value_or(-1));
  }
  return times;
}

// The share of `times` within 40 ms of where `truth` puts them (lines without a
// known place not counted).
double ShareInPlace(const std::vector<std::int64_t>& times,
                    const std::vector<std::optional<double>>& truth) {
  int known = 0;
  int in_place = 0;
  for (std::size_t j = 0; j < times.size() && j < truth.size(); ++j) {
    if (!truth[j]) continue;
    ++known;
    if (std::abs(static_cast<double>(times[j]) - *truth[j]) <= 40) ++in_place;
  }
  return known == 0 ? 0 : static_cast<double>(in_place) / known;
}

// With align, each later pair of a group is aligned to its group's first: its
// line tells what was found, a pair of another film keeps its times with the
// warning that says so; a dry run finds the same and writes nothing.
TEST(SeasonBatch, AlignsEachLaterPairToItsGroupsFirst) {
  TempDir dir;
  std::mt19937 random(41);
  const auto film = testing::MakeFilm(random, 300);
  testing::Retiming later;
  later.offset_ms = 5000;  // the copy's times 5 s before the film's
  const testing::RetimedCopy en = testing::Retime(film, later, random);
  testing::Retiming earlier;
  earlier.offset_ms = -3000;
  const testing::RetimedCopy other_de = testing::Retime(film, earlier, random);
  std::mt19937 another(42);
  const std::string film_de = testing::WriteTimedPair(dir, "Film.de", film, "de");
  const std::string film_en = testing::WriteTimedPair(dir, "Film.en", en.subtitles, "en");
  const std::string film_it =
      testing::WriteTimedPair(dir, "Film.it", testing::MakeFilm(another, 300), "it");
  const std::string other_de_idx =
      testing::WriteTimedPair(dir, "Other.de", other_de.subtitles, "de");
  const std::string other_fr = testing::WriteTimedPair(dir, "Other.fr", film, "fr");
  const std::vector<std::int64_t> it_times = IndexTimes(film_it, 0);
  const std::vector<std::string> before = testing::FolderEntries(dir.path());

  struct Case {
    const char* name;
    bool dry_run;
    const char* ending;  // of each group's line
  };
  // The dry run first: after the join, both groups are done.
  const Case cases[] = {{"a dry run", true, " (would join)"}, {"joined", false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<GroupOutcome> outcomes;
    const SeasonRun run =
        RunOn(dir, {.dry_run = c.dry_run, .align = true, .order = {}}, {}, &outcomes);
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(run.lines,
              (std::vector<std::string>{std::string("[1/2] Film: de en it → Film.idx") + c.ending,
                                        std::string("[2/2] Other: de fr → Other.idx") + c.ending}));
    EXPECT_EQ(run.summary.ExitStatus(), 0);
    ASSERT_EQ(outcomes[0].reports.size(), 1u);
    EXPECT_TRUE(outcomes[0].reports[0].starts_with(film_en + ": aligned to " + film_de + ": +"))
        << outcomes[0].reports[0];
    ASSERT_EQ(outcomes[0].warnings.size(), 1u);
    EXPECT_TRUE(outcomes[0].warnings[0].starts_with(film_it + ": not aligned to " + film_de))
        << outcomes[0].warnings[0];
    ASSERT_EQ(outcomes[1].reports.size(), 1u);
    EXPECT_TRUE(
        outcomes[1].reports[0].starts_with(other_fr + ": aligned to " + other_de_idx + ": +"))
        << outcomes[1].reports[0];
    EXPECT_TRUE(outcomes[1].warnings.empty());
    if (c.dry_run) {
      EXPECT_EQ(testing::FolderEntries(dir.path()), before);
      continue;
    }
    // The first pair of each group is the reference and keeps its times.
    const std::string merged = dir.File("Film.idx");
    EXPECT_EQ(IndexTimes(merged, 0), IndexTimes(film_de, 0));
    EXPECT_GE(ShareInPlace(IndexTimes(merged, 1), en.truth_ms), 0.95);
    EXPECT_EQ(IndexTimes(merged, 2), it_times);
    // Other.fr is the film itself, aligned to a copy 3 s late: each line
    // goes to where the copy's truth says its line was moved from.
    std::vector<std::optional<double>> fr_truth;
    for (const auto& subtitle : film) fr_truth.push_back(subtitle.start_ms + 3000.0);
    EXPECT_GE(ShareInPlace(IndexTimes(dir.File("Other.idx"), 1), fr_truth), 0.95);
  }
}

TEST(SeasonBatch, TwoDefaultsInAGroupAreRefused) {
  TempDir dir;
  PutSample(dir, "Film.en.default", "en");
  PutSample(dir, "Film.it.default", "it");
  PutSample(dir, "Other.en", "en");
  PutSample(dir, "Other.it", "it");
  const SeasonRun run = RunOn(dir, {});
  ASSERT_EQ(run.lines.size(), 2u);
  EXPECT_TRUE(run.lines[0].starts_with("[1/2] Film: en(default) it(default) → refused: "))
      << run.lines[0];
  EXPECT_EQ(run.lines[1], "[2/2] Other: en it → Other.idx");
  EXPECT_EQ(run.summary.ExitStatus(), 1);
  EXPECT_EQ(testing::FolderEntries(dir.path()).size(), 10u);
}

TEST(SeasonBatch, AFolderThatIsMissingFailsBeforeAnyGroup) {
  TempDir dir;
  PutSample(dir, "Film.en", "en");
  PutSample(dir, "Film.it", "it");
  testing::RecordingWindow window;
  int reported = 0;
  const std::vector<std::string> folders = {dir.path(), dir.File("missing")};
  EXPECT_THROW(static_cast<void>(RunSeason(
                   folders, {}, window,
                   [&](const media::MediaGroup&, int, int, const GroupOutcome&) { ++reported; })),
               IoError);
  EXPECT_EQ(reported, 0);
}

}  // namespace
}  // namespace braidwell
