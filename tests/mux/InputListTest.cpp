// The input list the engine holds and the rules of the list commands, without
// a window toolkit: the 99-file and 99-stream limits, the totals and the warning.
#include <gtest/gtest.h>

#include "io/IoError.h"
#include "mux/Engine.h"
#include "support/ExpectThrow.h"
#include "support/Fixtures.h"
#include "support/RecordingWindow.h"

namespace braidwell {
namespace {

using testing::TempDir;

// Writes `files` index files named <prefix>0.idx, ... with `streams` streams in
// all, spread from the first file on; returns their paths.
std::vector<std::string> WriteIndexes(const TempDir& dir, const std::string& prefix, int files,
                                      int streams) {
  std::vector<std::string> paths;
  for (int f = 0; f < files; ++f) {
    // The first streams % files files take one stream more than the rest: 5 streams in 2 files
    // give 3 and 2, and 40 in 3 give 14, 13 and 13.
    const int here = streams / files + (f < streams % files ? 1 : 0);
    std::string text;
    // Each id line counts as one stream. Numbering starts again at 0 in every file, so a total has
    // to come from counting lines, not from the index values.
    for (int s = 0; s < here; ++s) text += "id: en, index: " + std::to_string(s) + "\n";
    // Only the index is written, so these tests also show that loading needs no .sub beside it.
    paths.push_back(dir.File(prefix + std::to_string(f) + ".idx"));
    testing::WriteFile(paths.back(), text);
  }
  return paths;
}

TEST(LoadInputs, LimitsOfFilesAndStreams) {
  struct Case {
    const char* name;
    int listed_files, listed_streams;  // already in the list
    int picked_files, picked_streams;  // chosen in the dialog
    const char* refusal;               // empty when the paths are added
    int files_after, streams_after;
    bool warning;
  };
  // The limits apply to the listed and the picked files together: 50 + 49 files pass, 50 + 50 do
  // not. That refused case also has 100 streams, so its message shows that files are tested before
  // streams. A total of no streams gets the same text as one above 99. The warning starts at 33
  // streams.
  const Case cases[] = {
      {"first load", 0, 0, 2, 3, "", 2, 3, false},
      {"32 streams: no warning yet", 1, 30, 1, 2, "", 2, 32, false},
      {"33 streams: the warning", 1, 30, 1, 3, "", 2, 33, true},
      {"99 files and 99 streams", 50, 50, 49, 49, "", 99, 99, true},
      {"100 files", 50, 50, 50, 50, "Please load from 1 up to 99 vobsub files.", 50, 50, true},
      {"101 picked at once", 0, 0, 101, 101, "Please load from 1 up to 99 vobsub files.", 0, 0,
       false},
      {"100 streams", 1, 60, 1, 40, "The total subtitles are more than 99.", 1, 60, true},
      {"no stream at all", 0, 0, 2, 0, "The total subtitles are more than 99.", 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    testing::RecordingWindow window;
    Engine engine(window);
    if (c.listed_files > 0) {
      ASSERT_TRUE(engine.LoadInputs(WriteIndexes(dir, "L", c.listed_files, c.listed_streams))
                      .refusal.empty());
    }
    // This is a copy taken before the second load, so it can serve as the expected list after a
    // refusal.
    const auto listed = engine.Inputs();
    const auto picked = WriteIndexes(dir, "P", c.picked_files, c.picked_streams);

    const LoadOutcome outcome = engine.LoadInputs(picked);

    EXPECT_EQ(outcome.refusal, c.refusal);
    // A load is all or nothing: a refusal keeps the old list, and a success appends every picked
    // path in the order picked.
    auto expected = listed;
    if (outcome.refusal.empty()) {
      expected.insert(expected.end(), picked.begin(), picked.end());
      EXPECT_EQ(outcome.summary.files, c.files_after);
      EXPECT_EQ(outcome.summary.streams, c.streams_after);
    }
    EXPECT_EQ(engine.Inputs(), expected);
    // The engine's own summary is checked after refusals too, where it must still give the totals
    // from before the load.
    const ListSummary summary = engine.Summary();
    EXPECT_EQ(summary.files, c.files_after);
    EXPECT_EQ(summary.streams, c.streams_after);
    EXPECT_EQ(summary.ShowsWarning(), c.warning);
    // The entry after the last file must be an empty string. With 99 files this reads index 99, so
    // the table needs at least 100 entries.
    EXPECT_EQ(engine.Tables().IdxPaths[static_cast<std::size_t>(c.files_after)], "");
  }
}

TEST(LoadInputs, StatusLineAndTheWindowsView) {
  TempDir dir;
  testing::RecordingWindow window;
  Engine engine(window);
  const auto paths = WriteIndexes(dir, "A", 2, 5);
  const LoadOutcome outcome = engine.LoadInputs(paths);
  EXPECT_EQ(outcome.summary.StatusText(), "Total vobsub files loaded : 2 - total subtitles : 5/99");
  // The window is told of each path once, in list order.
  EXPECT_EQ(window.Calls("add:"), paths);
  EXPECT_EQ(engine.Tables().IdxPaths[1], paths[1]);
  // The .sub path is derived from the index path alone; no such file exists here.
  EXPECT_EQ(engine.Tables().SubPaths[1], dir.File("A1.sub"));
}

TEST(LoadInputs, AListedFileThatVanishedFailsBeforeAnythingChanges) {
  TempDir dir;
  testing::RecordingWindow window;
  Engine engine(window);
  const auto listed = WriteIndexes(dir, "L", 2, 2);
  ASSERT_TRUE(engine.LoadInputs(listed).refusal.empty());
  // The picked file will exist, so the failure can only come from reading the listed files again
  // to work out the total.
  ASSERT_TRUE(testing::RemoveFile(listed[1]));
  // Drops the "add:" calls of the first load, so that any found below would come from the failed
  // one.
  window.calls.clear();
  EXPECT_THROW_MSG((void)engine.LoadInputs(WriteIndexes(dir, "P", 1, 1)), IoError,
                   "File not found");
  EXPECT_EQ(engine.Inputs(), listed);
  EXPECT_TRUE(window.Calls("add:").empty());
}

TEST(RemoveInputs, OneOrAll) {
  TempDir dir;
  testing::RecordingWindow window;
  Engine engine(window);
  // The three files hold 14, 13 and 13 streams. Removing the middle one leaves 14 + 13 = 27, which
  // is below the 33 that bring the warning.
  const auto paths = WriteIndexes(dir, "A", 3, 40);
  ASSERT_TRUE(engine.LoadInputs(paths).refusal.empty());

  engine.RemoveInput(1);
  EXPECT_EQ(engine.Inputs(), (std::vector<std::string>{paths[0], paths[2]}));
  // The later paths move down one place and the freed entry becomes empty, so the tables keep no
  // gap.
  EXPECT_EQ(engine.Tables().IdxPaths[1], paths[2]);
  EXPECT_EQ(engine.Tables().IdxPaths[2], "");
  EXPECT_EQ(engine.Summary().StatusText(),
            "Total vobsub files loaded : 2 - total subtitles : 27/99");
  EXPECT_FALSE(engine.Summary().ShowsWarning());

  engine.RemoveInput(-1);  // nothing selected
  // Two inputs are left, so index 2 is one past the end and is ignored like -1, without a call to
  // the window.
  engine.RemoveInput(2);
  EXPECT_EQ(engine.InputCount(), 2);
  EXPECT_EQ(window.Calls("remove:"), std::vector<std::string>{"1"});

  engine.RemoveAllInputs();
  EXPECT_TRUE(engine.Inputs().empty());
  EXPECT_EQ(engine.Tables().IdxPaths[0], "");
  EXPECT_EQ(engine.Summary().StatusText(),
            "Total vobsub files loaded : 0 - total subtitles : 0/99");
  EXPECT_EQ(window.calls.back(), "clear");
}

}  // namespace
}  // namespace braidwell
