// What the input list's rows say of each input, what a drop brings, and the
// reader that finds it all off the window's thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "commands/DroppedInputs.h"
#include "commands/InputFacts.h"
#include "commands/InputReader.h"
#include "support/Fixtures.h"
#include "support/PictureFixtures.h"

namespace braidwell::commands {
namespace {

using testing::TempDir;

// The index text of `idx_path` with `from` replaced by `to` once; fails the
// test when `from` is not there.
void EditIndex(const std::string& idx_path, const std::string& from, const std::string& to) {
  std::string text = testing::ReadFile(idx_path);
  const std::size_t at = text.find(from);
  // An ASSERT leaves just the function it stands in: the test is marked as failed and the index
  // stays as it was, but the caller goes on to its next line.
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  testing::WriteFile(idx_path, text);
}

// Each case lists one other input after the same first one and checks both rows, so a fault found
// in the second must not spill over to the first.
TEST(InputRows, EachRowSaysWhatItsInputIsAndWhatIsWrongBesideTheFirst) {
  TempDir dir;
  const testing::PlainPicture plain;
  testing::PlainPicture forced;
  forced.forced = true;
  // The first: two streams, one forced subtitle of three.
  const std::string first =
      testing::WritePictureStreams(dir, "Film.en", {{"en", {forced, plain}}, {"it", {plain}}});
  const std::string same = testing::WritePictureStreams(dir, "Same", {{"el", {plain}}});
  const std::string no_sub = testing::WritePictureStreams(dir, "NoSub", {{"de", {plain}}});
  // The index alone still gives the language and the number of subtitles, but not which are
  // forced, so the row leaves that count out instead of showing 0.
  ASSERT_TRUE(testing::RemoveFile(dir.File("NoSub.sub")));
  const std::string ntsc = testing::WritePictureStreams(dir, "Ntsc", {{"fr", {plain}}});
  // Just the index text changes and the pictures stay as written, so the frame in the row is the
  // one the index states.
  EditIndex(ntsc, "size: 720x576", "size: 720x480");
  const std::string colours = testing::WritePictureStreams(dir, "Colours", {{"es", {plain}}});
  // Changes the first colour of the palette and no other: one that differs is enough for the mark.
  EditIndex(colours, "palette: 000000", "palette: 123456");
  // Never written. ReadInputFacts must not throw for it but return facts that carry the failure,
  // which the row then shows.
  const std::string missing = dir.File("Missing.idx");

  const std::string first_row =
      "[First] Film.en.idx - en English, 2 subtitles, 1 forced; it Italian, 1 subtitle, 0 forced";
  struct Case {
    const char* name;
    std::string second;  // listed after the first
    std::string row;     // what its row shows
    // Goes with the "(!)" at the start of the row's text.
    bool marked;
  };
  const Case cases[] = {
      {"a pair like the first", same, "Same.idx - el Greek, 1 subtitle, 0 forced", false},
      {"no .sub: no forced count", no_sub, "(!) NoSub.idx - de German, 1 subtitle - no .sub", true},
      {"another frame", ntsc,
       "(!) Ntsc.idx - fr French, 1 subtitle, 0 forced - frame 720x480, the first has 720x576",
       true},
      {"other colours", colours,
       "(!) Colours.idx - es Spanish, 1 subtitle, 0 forced - colours differ from the first's",
       true},
      {"the first again", dir.File("./Film.en.idx"),
       "(!) Film.en.idx - en English, 2 subtitles, 1 forced; it Italian, 1 subtitle, 0 forced - "
       "already in the list",
       true},
      {"a file that cannot be read", missing,
       "(!) Missing.idx - not read - " + missing + ": File not found.", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> paths = {first, c.second};
    // Facts belong to the path at the same place in the list, so both lists must keep one order
    // and one length.
    const std::vector<std::optional<InputFacts>> facts = {ReadInputFacts(first),
                                                          ReadInputFacts(c.second)};
    const std::vector<InputRow> rows = InputRows(paths, facts);
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0].text, first_row);
    EXPECT_TRUE(rows[0].leads);
    // Holds even when the second is the same file again: the later of the two is the one marked.
    EXPECT_FALSE(rows[0].marked);
    EXPECT_EQ(rows[1].text, c.row);
    EXPECT_FALSE(rows[1].leads);
    EXPECT_EQ(rows[1].marked, c.marked);
    // The row shows the file's name alone, so the tooltip is where inputs of the same name in
    // different folders can be told apart. It starts with the path as it was listed, "./" and all.
    EXPECT_TRUE(rows[1].tooltip.starts_with(c.second)) << "the whole path first";
  }

  // Not read yet: the row says so, and the first's marks wait for it.
  const std::vector<std::string> paths = {first, ntsc};
  // An empty optional is an input still to be read. Ntsc was marked above for its frame; with no
  // first frame to compare, its row carries neither mark nor note.
  const std::vector<std::optional<InputFacts>> unread = {std::nullopt, ReadInputFacts(ntsc)};
  EXPECT_EQ(InputRows(paths, unread)[0].text, "[First] Film.en.idx - reading...");
  EXPECT_EQ(InputRows(paths, unread)[1].text, "Ntsc.idx - fr French, 1 subtitle, 0 forced");
}

// None of these files is created: "." and "..", and doubled slashes, are worked out in the text. A
// ".." at the start has nothing to cancel, so "../Film.idx" stays apart from "Film.idx", as a path
// from the root does from a relative one.
TEST(InputRows, SamePathComparesTheTextOfPaths) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"/m/Film.idx", "/m/Film.idx", true},       {"/m/./Film.idx", "/m/Film.idx", true},
      {"/m//Film.idx", "/m/Film.idx", true},      {"/m/x/../Film.idx", "/m/Film.idx", true},
      {"/m/Film.idx", "/n/Film.idx", false},      {"/m/Film.idx", "m/Film.idx", false},
      {"../Film.idx", "Film.idx", false},
#ifdef _WIN32
      {"C:\\m\\FILM.idx", "c:/m/film.IDX", true},
#else
      {"/m/FILM.idx", "/m/Film.idx", false},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " " + c.b);
    EXPECT_EQ(SamePath(c.a, c.b), c.same);
  }
}

TEST(DroppedInputs, FoldersAndSubFilesStandForTheirIndexes) {
  TempDir dir;
  ASSERT_TRUE(testing::MakeFolder(dir.File("Films")));
  // All are written empty and still count as indexes, so a drop is sorted by names and not by what
  // the files hold.
  for (const char* name : {"Films/C.idx", "Films/A.idx", "Films/B.IDX", "Films/A.sub",
                           "Films/notes.txt", "D.IDX", "D.sub", "E.sub", "F.idx"}) {
    testing::WriteFile(dir.File(name), "");
  }
  // A folder inside the dropped one, with an index that must not turn up in the result.
  ASSERT_TRUE(testing::MakeFolder(dir.File("Films/Inner")));
  testing::WriteFile(dir.File("Films/Inner/G.idx"), "");
  ASSERT_TRUE(testing::MakeFolder(dir.File("Empty")));

  // The order matters: results follow the drop, so F comes before the folder's three and D after
  // them. A.sub comes last, when the folder has already brought its index.
  const std::vector<std::string> dropped = {
      dir.File("F.idx"), dir.File("Films"),           dir.File("D.sub"),      dir.File("E.sub"),
      dir.File("Empty"), dir.File("Films/notes.txt"), dir.File("Films/A.sub")};
  const DroppedInputs inputs = IndexesOfDrop(dropped);
#ifdef _WIN32
  // Names in any case are one file there: the exact name is found first.
  const std::string d_index = dir.File("D.idx");
#else
  // Case counts here, so the index must be given by the name it has on the disk, not by the .sub's
  // name with ".idx" put on.
  const std::string d_index = dir.File("D.IDX");
#endif
  // A folder's in byte order, its subfolders left alone; a .sub's index in
  // any case; A.idx once, though its .sub came too.
  EXPECT_EQ(inputs.indexes,
            (std::vector<std::string>{dir.File("F.idx"), dir.File("Films/A.idx"),
                                      dir.File("Films/B.IDX"), dir.File("Films/C.idx"), d_index}));
  // Notes keep the order of the drop too. The text file dropped between the folders' entries gets
  // none.
  EXPECT_EQ(inputs.notes,
            (std::vector<std::string>{"The file " + dir.File("E.sub") + " has no .idx beside it.",
                                      "The folder " + dir.File("Empty") + " holds no .idx file."}));
  EXPECT_TRUE(IndexesOfDrop(std::vector<std::string>{dir.File("Films/notes.txt")}).Empty())
      << "anything else is left out without a word";
}

TEST(InputReader, ReadsEachInputOnItsThreadAndHandsThemOverInOrder) {
  TempDir dir;
  const std::string a = testing::WritePictureStreams(dir, "A", {{"en", {{}}}});
  const std::string b = testing::WritePictureStreams(dir, "B", {{"it", {{}, {}}}});
  // Atomic, since the callback may run on the reader's thread while this one goes on.
  std::atomic<int> posts = 0;
  InputReader reader([&] { ++posts; });
  EXPECT_FALSE(reader.Busy());
  reader.Read(a);
  reader.Read(b);
  std::vector<InputFacts> read;
  // This relies on Busy staying true until the last result has been taken, not merely read;
  // otherwise the loop could end with facts still waiting in the reader.
  while (reader.Busy()) {
    // A call may bring none, one or both of the inputs, and what it brings is not handed over
    // again, or the count below would exceed 2.
    for (InputFacts& facts : reader.TakeRead()) read.push_back(std::move(facts));
    std::this_thread::yield();
  }
  ASSERT_EQ(read.size(), 2U);
  EXPECT_EQ(read[0].idx_path, a);
  EXPECT_EQ(read[1].idx_path, b);
  ASSERT_EQ(read[1].streams.size(), 1U);
  // B was written with two pictures and A with one, so the facts themselves, not just the path,
  // are shown to be B's.
  EXPECT_EQ(read[1].streams[0].subtitles, 2);
  EXPECT_EQ(posts.load(), 2) << "one call per input read";

  // The loop ended with nothing left to do, so a reader busy after this could only have taken the
  // new request.
  reader.Stop();
  reader.Read(a);
  EXPECT_FALSE(reader.Busy()) << "a stopped reader takes nothing more";
}

}  // namespace
}  // namespace braidwell::commands
