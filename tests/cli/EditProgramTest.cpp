// The console program braidwell-edit: usage errors, refusals, failures and
// interruptions with their exit statuses and nothing left behind, what goes to
// stdout and stderr, and one real run of the executable.
#include <gtest/gtest.h>

#include <csignal>
#include <sstream>

#include "cli/ConsoleRun.h"
#include "cli/ConsoleWindow.h"
#include "cli/Interruption.h"
#include "cli/PairPrograms.h"
#include "io/File.h"
#include "mux/Engine.h"
#include "support/ChildProcess.h"
#include "support/Fixtures.h"

namespace braidwell::cli {
namespace {

using testing::TempDir;

// Runs the editing program in the test process through RunEdit and checks its exit status, both
// output texts and the files it leaves. The large table shares one folder, so its order counts: an
// edit that succeeds takes the names a later case is refused for. Outside Windows, a further test
// raises real signals before an edit, or just after its files are written, and expects the folder
// as it was. The last test runs the built executable and reads the edited index.
struct EditRun {
  int status;
  std::string out;
  std::string err;
};

// The last argument is always false here, so the texts are those of a run without a terminal and
// can be compared exactly.
EditRun RunInProcess(const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  const int status = RunEdit(arguments, out, err, false);
  return {status, out.str(), err.str()};
}

// An expected err that ends in this text is compared as a beginning only; the other cases are
// compared whole.
constexpr char kUsageStart[] = "Usage: braidwell-edit";

TEST(EditProgram, ExitStatusesAndStreams) {
  TempDir dir;
  const std::string pair = testing::WritePair(dir, "P", {"en", "it"});
  const std::string bad = testing::WritePair(dir, "Bad", {"el"});
  // The index stays good, so the failure must be found in the .sub and must name it, although the
  // argument is the .idx.
  testing::WriteFile(dir.File("Bad.sub"), "not whole packs");
  const std::string none = dir.File("none.idx");
  testing::MakeFolder(dir.File("out"));
  testing::WriteFile(dir.File("out/Taken.sub"), "theirs");
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string out;  // exactly
    std::string err;  // exactly; up to the usage text when it ends in kUsageStart
  };
  // The leading newline ends the message's line. Since the string ends in kUsageStart, each case
  // built with it is compared up to that point.
  const std::string usage_error = std::string("\n") + kUsageStart;
  // The cases run in order in one folder. "written beside the pair" makes the P.Edited files, and
  // "its names are taken now" depends on them. "a bad value" names a pair that does not exist, yet
  // expects the complaint about xx: the options are checked before the pair is looked for. Pair P
  // has the streams 0 and 1, so "2:Third" asks for the first number it lacks.
  const Case cases[] = {
      {"version", {"--version"}, 0, "braidwell-edit 1.7.0.0\n", ""},
      {"short version", {"-V", pair}, 0, "braidwell-edit 1.7.0.0\n", ""},
      // Usage errors: nothing is read.
      {"no arguments", {}, 1, "", kUsageStart},
      {"no pair", {"--shift", "1s"}, 1, "", kUsageStart},
      {"no edit", {pair}, 1, "", "braidwell-edit: nothing to do: no edit given" + usage_error},
      {"only an output",
       {"-o", dir.File("out/Mine.idx"), pair},
       1,
       "",
       "braidwell-edit: nothing to do: no edit given" + usage_error},
      {"an edit that changes nothing",
       {"--shift", "+0s", pair},
       1,
       "",
       "braidwell-edit: nothing to do: the edits change nothing" + usage_error},
      {"a frame that is no frame size",
       {"--fit-frame", "720", pair},
       1,
       "",
       "braidwell-edit: --fit-frame: 720 is not a frame size (WxH, such as 720x576)" + usage_error},
      {"a frame past a display area's reach",
       {"--fit-frame", "720x5000", pair},
       1,
       "",
       "braidwell-edit: --fit-frame: 720x5000 is not a frame size (WxH, such as 720x576)" +
           usage_error},
      {"two pairs",
       {"--name", "Italiano", pair, pair},
       1,
       "",
       "braidwell-edit: one pair at a time, not 2" + usage_error},
      {"unknown option",
       {"--keep-palette", "--shift", "1s", pair},
       1,
       "",
       "braidwell-edit: unknown option --keep-palette" + usage_error},
      {"a bad value",
       {"--language", "xx", none},
       1,
       "",
       "braidwell-edit: --language: xx names no language" + usage_error},
      {"a value missing",
       {pair, "--sync"},
       1,
       "",
       "braidwell-edit: --sync needs a value" + usage_error},
      {"-o to a name not ending in .idx",
       {"-o", dir.File("out/Mine.sub"), "--no-forced", pair},
       1,
       "",
       "braidwell-edit: -o needs a path ending in .idx, not " + dir.File("out/Mine.sub") +
           usage_error},
      // Refusals and failures of the edit itself.
      {"a stream the pair lacks",
       {"--name", "2:Third", pair},
       1,
       "",
       "braidwell-edit: --name: " + pair + " has no stream 2 (its streams are 0 to 1)\n"},
      {"a missing pair",
       {"--default", "1", none},
       2,
       "",
       "braidwell-edit: " + none + ": File not found.\n"},
      {"a .sub that is not whole packs",
       {"--language", "de", bad},
       2,
       "",
       "braidwell-edit: " + dir.File("Bad.sub") + ": Read beyond end of file.\n"},
      {"-o into a missing folder",
       {"-o", dir.File("none/Mine.idx"), "--default", "1", pair},
       2,
       "",
       "braidwell-edit: " + dir.File("none") + ": Folder not found.\n"},
      // Written: the reports on stderr, the names on stdout; the edits may
      // follow the pair.
      {"written beside the pair",
       {pair, "--language", "1:es", "--default", "1"},
       0,
       dir.File("P.Edited.sub") + "\n" + dir.File("P.Edited.idx") + "\n",
       "braidwell-edit: " + pair + ": stream 1: language es; stream 1 is the default\n"},
      {"its names are taken now",
       {"--name", "English", pair},
       1,
       "",
       "braidwell-edit: The file " + dir.File("P.Edited.idx") + "/sub" + " already exists.\n"},
      {"-o names the outputs",
       {"-o", dir.File("out/Mine.idx"), "--name", "0:English", "--", pair},
       0,
       dir.File("out/Mine.sub") + "\n" + dir.File("out/Mine.idx") + "\n",
       "braidwell-edit: " + pair + ": stream 0: named \"English\"\n"},
      {"-o in any letter case, its .sub taken",
       {"--name", "English", "-o", dir.File("out/Taken.IDX"), pair},
       1,
       "",
       "braidwell-edit: The file " + dir.File("out/Taken.idx") + "/sub" + " already exists.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EditRun run = RunInProcess(c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    if (c.err.ends_with(kUsageStart)) {
      EXPECT_TRUE(run.err.starts_with(c.err)) << run.err;
    } else {
      EXPECT_EQ(run.err, c.err);
    }
  }
  // Only what the runs that succeeded wrote, and the inputs untouched.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"Bad.idx", "Bad.sub", "P.Edited.idx",
                                                     "P.Edited.sub", "P.idx", "P.sub", "out"}));
  // The Mine pair comes from the case with a good -o. The refused case for Taken.IDX must leave no
  // Taken.idx here.
  EXPECT_EQ(testing::FolderEntries(dir.File("out")),
            (std::vector<std::string>{"Mine.idx", "Mine.sub", "Taken.sub"}));
  // The file that was in the way keeps its content, so the refusal did not write over it first.
  EXPECT_EQ(testing::ReadFile(dir.File("out/Taken.sub")), "theirs");
  // A new language and a new default stream are changes to the index alone; the .sub must come out
  // byte for byte the same.
  EXPECT_EQ(testing::ReadFile(dir.File("P.Edited.sub")), testing::ReadFile(dir.File("P.sub")));
}

TEST(EditProgram, HelpShowsTheUsage) {
  for (const char* option : {"--help", "-h"}) {
    SCOPED_TRACE(option);
    // The unknown option after the help option must not matter: status 0 and an empty stderr show
    // that help is answered without complaint about it.
    const EditRun run = RunInProcess({option, "--frobnicate"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.starts_with(kUsageStart)) << run.out;
    EXPECT_NE(run.out.find("--forced-only"), std::string::npos);
    EXPECT_EQ(run.err, "");
  }
}

#ifndef _WIN32
// An interruption is taken during the edit, or once its outputs have their
// names: either way 128 + its number, and nothing of the edit left behind.
TEST(EditProgram, AnInterruptedEditLeavesNothingBehind) {
  struct Case {
    const char* name;
    int signal_number;
    bool once_written;  // false: waiting when the edit starts
    int status;
  };
  // SIGINT is 2 and SIGTERM is 15, which gives 128 + 2 = 130 and 128 + 15 = 143.
  const Case cases[] = {
      {"SIGINT during the edit", SIGINT, false, 130},
      {"SIGTERM during the edit", SIGTERM, false, 143},
      {"SIGINT once written", SIGINT, true, 130},
      {"SIGTERM once written", SIGTERM, true, 143},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string pair = testing::WritePair(dir, "P", {"en"});
    // Taken once the pair is there. Comparing with the whole listing at the end finds any file
    // left over, not just the outputs by name.
    const std::vector<std::string> before = dir.Entries();
    // Has to exist before any raise below. By default either signal ends the process, which here
    // is the one that runs the tests.
    const InterruptionsHeld held;
    EditRun run{};
    if (!c.once_written) {
      // The signal is raised first and is already waiting when the edit starts.
      ASSERT_EQ(std::raise(c.signal_number), 0);
      run = RunInProcess({"--shift", "+2s", pair});
    } else {
      // The edit braidwell-edit runs, the signal coming as it ends.
      std::ostringstream out, err;
      ConsoleWindow window(err, false, "braidwell-edit");
      Engine engine(window);
      engine.SetJob(MuxJob::kEdit);
      edits::InputEdits shift;
      shift.time.shift_ms = 2000;
      // One set of edits for the one input. The 2000 ms are the same shift as the "+2s" in the
      // other branch.
      engine.SetInputEdits({shift});
      engine.SetInputs({pair});
      bool written = false;
      // Raises the signal after the engine has finished but before RunMuxCommand gets the outcome,
      // so that RunMuxCommand meets the signal with both outputs in place.
      const auto edit_then_signal = [&]() -> std::optional<MuxOutcome> {
        MuxOutcome outcome = engine.ButtonMuxClick(MuxMode::kBatch);
        // Must be looked at here, before the signal: afterwards the outputs are expected to be
        // gone, and nothing could show that they had been written.
        written = RegularFileExists(dir.File("P.Edited.sub")) &&
                  RegularFileExists(dir.File("P.Edited.idx"));
        std::raise(c.signal_number);
        return outcome;
      };
      // The values in braces are evaluated from left to right, so RunMuxCommand has ended before
      // the two streams are read.
      run = {RunMuxCommand(engine, window, edit_then_signal, out, err, ""), out.str(), err.str()};
      EXPECT_TRUE(written);
    }
    EXPECT_EQ(run.status, c.status) << run.err;
    // No output may be listed on stdout, as the files it would name no longer exist.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(dir.Entries(), before);
  }
}
#endif

TEST(EditProgram, TheExecutableEditsAPair) {
  TempDir dir;
  const std::string pair = testing::WritePair(dir, "Film x", {"en", "it"});
  const testing::ChildRun run =
      testing::RunChild({BRAIDWELL_EDIT_EXECUTABLE, "--language", "1:Spanish", pair});
  EXPECT_EQ(run.status, 0) << run.output;
  // The child's output holds both the report and the list of names, here with the report first.
  EXPECT_EQ(run.output, "braidwell-edit: " + pair + ": stream 1: language es" +
                            testing::kConsoleLineEnd + dir.File("Film x.Edited.sub") +
                            testing::kConsoleLineEnd + dir.File("Film x.Edited.idx") +
                            testing::kConsoleLineEnd);
  const std::string idx = testing::ReadFile(dir.File("Film x.Edited.idx"));
  // The language was given as the name "Spanish" and is written as the code es on the id line,
  // with the name in capitals on the line before it. Including the line ends in the search shows
  // that these are whole lines ending in CR LF.
  EXPECT_NE(idx.find("\r\n# SPANISH\r\nid: es, index: 1\r\n"), std::string::npos) << idx;
  EXPECT_EQ(testing::ReadFile(dir.File("Film x.Edited.sub")),
            testing::ReadFile(dir.File("Film x.sub")));
}

}  // namespace
}  // namespace braidwell::cli
