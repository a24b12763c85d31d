// A season of pairs named for media servers, joined group by group: which
// groups are joined, done or left alone, what each merged stream carries, the
// report's lines and counts, a dry run and a broken pair among good ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "io/File.h"
#include "io/IoError.h"
#include "mux/SeasonBatch.h"
#include "samples/SampleMaker.h"
#include "support/Fixtures.h"
#include "support/RecordingWindow.h"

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
                std::vector<std::string> folders = {}) {
  testing::RecordingWindow window;
  SeasonRun run;
  if (folders.empty()) folders.push_back(dir.path());
  run.summary = RunSeason(
      folders, options, window,
      [&](const media::MediaGroup& group, int position, int count, const GroupOutcome& outcome) {
        run.lines.push_back(GroupLine(group, position, count, outcome));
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
