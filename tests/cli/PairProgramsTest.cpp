// The console programs braidwell-check and braidwell-split: exit statuses,
// what goes to stdout and stderr, and one real run of each executable.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "cli/PairPrograms.h"
#include "support/ChildProcess.h"
#include "support/PairFixtures.h"

namespace braidwell::cli {
namespace {

using testing::TempDir;

// Runs the checking and the splitting program in the test process through one helper, since
// RunCheck and RunSplit have the same signature, and compares status, stdout and stderr with
// tables of cases. ExpectRuns walks such a table in order, in a folder the calling test has
// prepared, so files written by one case are there for the next. Further tests cover names with
// control characters and run the two built executables as child processes.
struct ProgramRun {
  int status;
  std::string out;
  std::string err;
};

using Program = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&);

// The program is passed as a function pointer, which lets the same tables and checks serve both
// programs.
ProgramRun RunInProcess(Program program, const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  const int status = program(arguments, out, err);
  return {status, out.str(), err.str()};
}

struct Case {
  const char* name;
  std::vector<std::string> arguments;
  int status;
  std::string out;  // a piece of stdout, or exactly "" when empty
  std::string err;  // a piece of stderr, or exactly "" when empty
};

// Runs every case even after one has failed: the checks are EXPECTs, and the trace adds the name
// of the case to each failure.
void ExpectRuns(Program program, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun run = RunInProcess(program, c.arguments);
    EXPECT_EQ(run.status, c.status);
    // An empty piece would be found in any text, so an empty expectation is compared exactly and
    // means that nothing may be written. The same holds for stderr below.
    if (c.out.empty()) {
      EXPECT_EQ(run.out, "");
    } else {
      EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
    }
    if (c.err.empty()) {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
  }
}

// A path as a JSON string holds it: backslashes (Windows' separators) doubled.
std::string Json(std::string path) {
  // After the insertion the backslash stands at both at and at + 1, so the search goes on from at
  // + 2. From at + 1 it would find the same backslash again and never end. For a\b, at is 1, the
  // path becomes a\\b and the search goes on at 3, the b.
  for (std::size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 2)) {
    path.insert(at, 1, '\\');
  }
  return path;
}

TEST(CheckProgram, ExitStatusesAndStreams) {
  TempDir dir;
  const std::string good = testing::WriteStreamPair(dir, "Good", {{"en"}});
  const std::string bad = testing::WriteStreamPair(dir, "Bad", {{"en"}});
  testing::WriteFile(dir.File("Bad.sub"),
                     testing::MakePacks(1, 0x20));  // the second filepos is past the end
  testing::WriteStreamPair(dir, "NoSub", {{"en"}});
  // Leaves an index without its .sub, which the cases below expect as a failure to read, not as a
  // problem found in the pair.
  testing::RemoveFile(dir.File("NoSub.sub"));
  const std::string no_sub = dir.File("NoSub.idx");
  // A .sub found as the mux finds it, whatever the case of its extension.
  const std::string upper = testing::WriteStreamPair(dir, "Upper", {{"en"}});
  ::rename(dir.File("Upper.sub").c_str(), dir.File("Upper.SuB").c_str());
  // Status 0 means no problem, 1 a problem found, and 2 a usage error or something that could not
  // be read or written. The 2 wins over the 1: with good, no_sub and bad the status is 2, yet the
  // report on Bad.idx is still there, so one failure does not stop the pairs after it. With --json
  // the error appears both in that pair's line on stdout and on stderr.
  ExpectRuns(RunCheck,
             {
                 {"version", {"--version"}, 0, "braidwell-check 1.7.0.0\n", ""},
                 {"-V", {"-V"}, 0, "braidwell-check 1.7.0.0\n", ""},
                 {"help", {"-h"}, 0, "Usage: braidwell-check", ""},
                 {"no arguments", {}, 2, "", "Usage: braidwell-check"},
                 {"unknown option", {"--frobnicate", good}, 2, "", "unknown option --frobnicate"},
                 {"no problem", {good}, 0, "no problem found\n", ""},
                 {"a problem", {good, "--", bad}, 1, "lies past the end of the .sub", ""},
                 // Where names differ by case (players then find no .sub: a
                 // problem); elsewhere its usual name finds it.
                 {"a .sub in other letter case",
                  {upper},
                  testing::kNamesDifferByCase ? 1 : 0,
                  "  sub: " + dir.File(testing::kNamesDifferByCase ? "Upper.SuB" : "Upper.sub"),
                  ""},
                 // The pictures' folder is made, the one that holds it is not.
                 {"pictures in a missing folder",
                  {"--pictures", dir.File("none/pictures"), good},
                  2,
                  "no problem found\n",
                  "braidwell-check: " + dir.File("none") + ": Folder not found.\n"},
                 {"a file that cannot be read",
                  {good, no_sub, bad},
                  2,
                  "Bad.idx\n",
                  "braidwell-check: " + dir.File("NoSub.sub") + ": File not found.\n"},
                 {"JSON, one line per pair",
                  {"--json", no_sub, good},
                  2,
                  "{\"idx\":\"" + Json(no_sub) + "\",\"sub\":\"" + Json(dir.File("NoSub.sub")) +
                      "\",\"error\":\"File not found.\"}\n{\"idx\":\"" + Json(good),
                  "File not found."},
             });
}

TEST(SplitProgram, ExitStatusesAndStreams) {
  TempDir dir;
  const std::string pair = testing::WriteStreamPair(dir, "P", {{"en"}, {"it", 2, 1, 0x21}});
  testing::MakeFolder(dir.File("out"));
  // The last two cases belong together. "split one" writes only the "it" stream into out, and the
  // full split that follows is refused because P.it.sub is already there. The cases before them
  // are expected to write no file.
  ExpectRuns(
      RunSplit,
      {
          {"version", {"--version"}, 0, "braidwell-split 1.7.0.0\n", ""},
          {"help", {"--help"}, 0, "Usage: braidwell-split", ""},
          {"no pair", {}, 1, "", "Usage: braidwell-split"},
          {"two pairs", {pair, pair}, 1, "", "Usage: braidwell-split"},
          {"unknown option", {"-x", pair}, 1, "", "braidwell-split: unknown option -x\n"},
          {"option without its value", {pair, "--lang"}, 1, "", "--lang needs a value"},
          {"not a stream number", {"--stream", "one", pair}, 1, "", "not one"},
          {"both choices", {"--stream", "1", "--lang", "it", pair}, 1, "", "together"},
          {"no such stream",
           {"--stream", "7", pair},
           1,
           "",
           "braidwell-split: " + pair + " has no stream 7; its streams are numbered 0 to 1.\n"},
          {"a missing pair",
           {dir.File("none.idx")},
           2,
           "",
           "braidwell-split: " + dir.File("none.idx") + ": File not found.\n"},
          {"a missing output folder",
           {"-o", dir.File("none"), pair},
           2,
           "",
           "braidwell-split: " + dir.File("none") + ": Folder not found.\n"},
          {"split one",
           {"-o", dir.File("out"), "--lang", "it", pair},
           0,
           dir.File("out/P.it.sub") + "\n" + dir.File("out/P.it.idx") + "\n",
           ""},
          {"the output exists now",
           {"--output", dir.File("out"), pair},
           1,
           "",
           "braidwell-split: The file " + dir.File("out/P.it.sub") + " already exists.\n"},
      });
}

TEST(PairPrograms, NamesShowControlCharactersAndOtherBytesEscaped) {
  if (!testing::kNamesHoldAnyByte) GTEST_SKIP() << "names here hold no such bytes";
  TempDir dir;
  // A name with a newline, a tab and a byte that is not UTF-8: the listing
  // escapes the controls, the text report the byte too.
  const std::string name = "P\n\t\xE9";
  // This is the form in the split listing: the newline and the tab are escaped, while the byte E9
  // stays as it is.
  const std::string listed = "P\\x0A\\x09\xE9";
  // This is the form in the text report of the check, which escapes the byte E9 as well.
  const std::string shown = "P\\x0A\\x09\\xE9";
  const std::string pair = testing::WriteStreamPair(dir, name, {{"en"}, {"it", 2, 1, 0x21}});
  // The outputs take the odd name of the pair, so the listing has to escape it, and the extra
  // ".it" comes after the escaped part.
  ExpectRuns(RunSplit, {{"split lists each output on its line",
                         {"--lang", "it", pair},
                         0,
                         dir.File(listed + ".it.sub") + "\n" + dir.File(listed + ".it.idx") + "\n",
                         ""}});
  // Each expected piece begins with the path of the index and runs on into what follows it, so a
  // raw newline in a name would break the match. In the JSON case the four backslashes in the
  // source are two in the output, which a JSON reader turns into the text \xE9.
  ExpectRuns(RunCheck, {{"the text report's first line is the index",
                         {pair},
                         0,
                         dir.File(shown + ".idx") + "\n  sub: " + dir.File(shown + ".sub") + ", ",
                         ""},
                        // A JSON string holds \xNN for the byte, its backslash escaped;
                        // the controls are JSON's own escapes.
                        {"JSON",
                         {"--json", pair},
                         0,
                         "{\"idx\":\"" + dir.File("P\\u000a\\u0009\\\\xE9.idx") + "\",",
                         ""}});
}

TEST(PairPrograms, TheExecutablesCheckAndSplitAPair) {
  TempDir dir;
  const std::string pair = testing::WriteStreamPair(dir, "Film x", {{"en"}, {"it", 2, 1, 0x21}});
  const testing::ChildRun check = testing::RunChild({BRAIDWELL_CHECK_EXECUTABLE, pair});
  // The pair has no problem, so the check ends with 0; the output is added to the message if it
  // does not.
  EXPECT_EQ(check.status, 0) << check.output;
  EXPECT_NE(check.output.find("stream 1: it (ITALIAN), index 1"), std::string::npos)
      << check.output;
  const testing::ChildRun split =
      testing::RunChild({BRAIDWELL_SPLIT_EXECUTABLE, "--stream", "1", pair});
  EXPECT_EQ(split.status, 0) << split.output;
  // Compared whole: just the two names, the .sub first, each with the line end a child process
  // gives here.
  EXPECT_EQ(split.output, dir.File("Film x.it.sub") + testing::kConsoleLineEnd +
                              dir.File("Film x.it.idx") + testing::kConsoleLineEnd);
  // Stream 1 of the source is the first and only stream of the new pair, so its subtitles must
  // carry 0x20, the number of a first stream.
  EXPECT_EQ(testing::SubstreamNumbers(testing::ReadFile(dir.File("Film x.it.sub"))),
            (std::vector<int>{0x20, 0x20}));
}

}  // namespace
}  // namespace braidwell::cli
