// Path derivation, the error texts, and the tables' operations.
#include <gtest/gtest.h>

#include "core/MuxTables.h"
#include "core/ReportText.h"
#include "io/IoError.h"
#include "mux/Engine.h"
#include "support/Fixtures.h"
#include "support/RecordingWindow.h"

namespace braidwell {
namespace {

// The cut is by count, four characters whatever they are, so the dot isn't searched for and the
// case of the old extension doesn't matter.
TEST(ReplaceExtension, CutsTheLastFourCharacters) {
  struct Case {
    const char* path;
    const char* suffix;
    const char* result;
  };
  // "a.idxx" loses "idxx" and keeps its dot, which gives "a..sub". "a.b" has only three
  // characters, so nothing is cut and the suffix is appended whole. ".idx" is exactly four long
  // and leaves just the suffix.
  const Case cases[] = {
      {"/subs/Film.idx", ".Muxed.idx", "/subs/Film.Muxed.idx"},
      {"/subs/FILM.IDX", ".Muxed.idx", "/subs/FILM.Muxed.idx"},
      {"/subs/FILM.IDX", ".sub", "/subs/FILM.sub"},
      {"notes.txt", ".sub", "notes.sub"},
      {"a.idxx", ".sub", "a..sub"},
      {".idx", ".sub", ".sub"},
      {"a.b", ".sub", "a.b.sub"},
      {"", ".sub", ".sub"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ReplaceExtension(c.path, c.suffix), c.result);
  }
  // The new extension is lower case even when the index's is upper case.
  EXPECT_EQ(SubPathFor("D/FILM.IDX"), "D/FILM.sub");
}

// Only the last byte decides. A message ending in a space or a bracket stays as it is, an empty
// one stays empty, and the single byte 0xE9 counts as a letter although it isn't ASCII.
TEST(ReportText, AddsAFullStopAfterLettersAndDigits) {
  struct Case {
    const char* message;
    const char* text;
  };
  const Case cases[] = {
      {"File not found", "File not found."},
      {"I/O error 32", "I/O error 32."},
      {"Done.", "Done."},
      {"Hey !", "Hey !"},
      {"(x)", "(x)"},
      {"", ""},
      {"trailing ", "trailing "},
      {"caf\xE9", "caf\xE9."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(ReportText(c.message), c.text);
  }
}

TEST(Tables, TotalStreamsStopsAtTheFirstEmptyEntry) {
  testing::TempDir dir;
  testing::WriteFile(dir.File("three.idx"), "index:\nindex:\nindex:\n");
  // Counts as one stream: "langidx:" doesn't contain "index:", so only the id line matches. With
  // the three lines of the other file the sum is 4.
  testing::WriteFile(dir.File("one.idx"), "langidx: 0\nid: en, index: 0\n");
  testing::RecordingWindow window;
  Engine engine(window);
  PathTable table{};
  EXPECT_EQ(engine.TotalStreams(table), 0);
  table[0] = dir.File("three.idx");
  table[1] = dir.File("one.idx");
  table[3] = dir.File("missing.idx");  // after a gap: never read
  EXPECT_EQ(engine.TotalStreams(table), 4);
  // Filling the gap makes the missing file reachable, and failing to open it throws instead of
  // counting as zero.
  table[2] = dir.File("missing.idx");
  EXPECT_THROW((void)engine.TotalStreams(table), IoError);
}

// The second list is shorter than the first, so entries 2 to 4 would still hold old paths if a
// rebuild only overwrote what it needs.
TEST(Tables, RebuildFollowsTheList) {
  testing::RecordingWindow window;
  Engine engine(window);
  engine.SetInputs({"a.idx", "b.IDX", "c.idx", "d.idx", "e.idx"});
  engine.SetInputs({"x/F.idx", "y.idx"});
  const MuxTables& tables = engine.Tables();
  EXPECT_EQ(tables.IdxPaths[0], "x/F.idx");
  EXPECT_EQ(tables.SubPaths[0], "x/F.sub");
  EXPECT_EQ(tables.SubPaths[1], "y.sub");
  for (int i = 2; i < kTableSize; ++i) {
    EXPECT_TRUE(tables.IdxPaths[i].empty() && tables.SubPaths[i].empty()) << i;
  }
}

}  // namespace
}  // namespace braidwell
