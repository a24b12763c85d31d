// The batch mode: the window muxes its command line's files when first shown,
// writes what braidwell-mux would on standard output and error, ends by itself
// after a mux and stays open with its message after a refusal or a failure.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/ConsoleProgram.h"
#include "core/Messages.h"
#include "core/Version.h"
#include "forms/CommandLineInfo.h"
#include "support/ChildProcess.h"
#include "support/Fixtures.h"
#include "win32ui/MainWindow.h"
#include "win32ui/Win32TestSupport.h"

namespace braidwell {
namespace {

// The status starts at -1, which no case expects, so a run that never set it cannot pass.
struct BatchRun {
  int status = -1;
  std::string output;
  std::string error;
  std::vector<std::string> boxes;  // their texts
};

// Runs the window on `arguments` until the program ends; the user closes each
// box, and then the window.
BatchRun RunBatch(std::vector<std::string> arguments) {
  testing::RecordedOutlets outlets;
  // The form's callbacks write into `outlets`, which is therefore declared first and destroyed
  // last.
  win32ui::TFormMain form(::GetModuleHandleW(nullptr), std::move(arguments), outlets.Outlets());
  // After each box the closer also asks the main window to close, which lets Run return although a
  // refusal leaves the window open. When no box appears nothing asks it to close, so a run without
  // boxes returns only if the window ends by itself.
  const testing::ModalCloser closer(form.Handle());
  BatchRun run;
  run.status = form.Run(SW_SHOWNOACTIVATE);
  run.output = outlets.output;
  run.error = outlets.error;
  for (const auto& box : closer.shown()) run.boxes.push_back(box.text);
  return run;
}

// The cases share one folder and depend on their order: the first writes Film.en.Muxed.sub and
// .idx, and the last is refused because they exist. Refusals are expected to end with status 1,
// and the failure after the table with 2.
TEST(Win32BatchModeTest, OutcomesAsBraidwellMuxWritesThemAndItsExitStatus) {
  testing::TempDir dir;
  const std::string en = testing::WritePair(dir, "Film.en", {"en"});
  const std::string it = testing::WritePair(dir, "Film.it", {"it"});
  const std::string missing = dir.File("Missing.idx");
  // The output's name comes from the first input, Film.en, with ".Muxed" added.
  const std::string exists = "The file " + dir.File("Film.en.Muxed") + ".idx/sub already exists.";
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string output;
    std::string error;
    std::vector<std::string> boxes;
  };
  // The same message differs by outlet. Where the error stream keeps a lone carriage return, the
  // box shows a full line end. Skipped arguments are told only on the error stream, not in a box.
  const Case cases[] = {
      {"a mux, one argument skipped: the outputs' names",
       {en, missing, it},
       0,
       dir.File("Film.en.Muxed.sub") + "\n" + dir.File("Film.en.Muxed.idx") + "\n",
       "braidwell: warning: " + SkippedArgumentWarning(missing) + "\n",
       {}},
      {"too few arguments",
       {en},
       1,
       "",
       "braidwell: Load from 2 to 99 vobsub files\n",
       {kArgumentCountMessage}},
      {"one input left: the refusal keeps its carriage return, the warning follows",
       {en, missing},
       1,
       "",
       "braidwell: Please select two or more vobsubs\r[idx/sub must have the same name!]\n"
       "braidwell: warning: " +
           SkippedArgumentWarning(missing) + "\n",
       {"Please select two or more vobsubs\r\n[idx/sub must have the same name!]"}},
      {"outputs that exist (the first case's)",
       {en, it},
       1,
       "",
       "braidwell: " + exists + "\n",
       {exists}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BatchRun run = RunBatch(c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.error, c.error);
    EXPECT_EQ(run.boxes, c.boxes);
  }
  // With the outputs left in place, the next run would be refused as the last case was and would
  // never reach the missing .sub.
  EXPECT_TRUE(testing::RemoveFile(dir.File("Film.en.Muxed.sub")));
  EXPECT_TRUE(testing::RemoveFile(dir.File("Film.en.Muxed.idx")));

  // A failure: the .sub of an input is gone.
  ASSERT_TRUE(testing::RemoveFile(dir.File("Film.it.sub")));
  // Film.it.idx is still there, so the argument is not skipped with a warning; the run gets as far
  // as opening its .sub and fails there.
  const BatchRun failed = RunBatch({en, it});
  EXPECT_EQ(failed.status, 2);
  EXPECT_EQ(failed.error, "braidwell: " + dir.File("Film.it.sub") + ": File not found.\n");
  EXPECT_EQ(failed.boxes, std::vector<std::string>{dir.File("Film.it.sub") + ": File not found."});
}

// Writes the same three pairs into two folders, muxes one set with the window program in a child
// process and the other with RunConsole in this process, then compares the files.
TEST(Win32BatchModeTest, TheProgramMuxesByteForByteAsBraidwellMuxAndEndsByItself) {
  testing::TempDir window_dir;
  testing::TempDir console_dir;
  std::vector<std::string> window_inputs;
  std::vector<std::string> console_inputs;
  for (const auto& [name, languages] :
       std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"Film.en", {"en"}}, {"Film.it", {"it", "fr"}}, {"Film.el", {"el"}}}) {
    // The same names and contents go to both folders, so any difference in the outputs comes from
    // the program that muxed them.
    window_inputs.push_back(testing::WritePair(window_dir, name, languages, 3));
    console_inputs.push_back(testing::WritePair(console_dir, name, languages, 3));
  }
  std::vector<std::string> command{BRAIDWELL_WINDOW_EXECUTABLE};
  command.insert(command.end(), window_inputs.begin(), window_inputs.end());
  // No such file was written, so the program should warn, leave it out and still end with 0.
  command.push_back(window_dir.File("Skipped.idx"));
  // A ModalCloser reaches only windows of its own thread, so nothing here would answer a box shown
  // by the child. The run relies on a mux that ends without one.
  const testing::ChildRun run = testing::RunChild(command);
  EXPECT_EQ(run.status, 0);
  // Standard error first, as the program writes it; Windows line ends.
  EXPECT_EQ(run.output,
            "braidwell: warning: " + SkippedArgumentWarning(window_dir.File("Skipped.idx")) +
                "\r\n" + window_dir.File("Film.en.Muxed.sub") + "\r\n" +
                window_dir.File("Film.en.Muxed.idx") + "\r\n");

  std::ostringstream out;
  std::ostringstream err;
  // The skipped name is not passed here, as it should have no effect on the muxed files.
  ASSERT_EQ(cli::RunConsole(console_inputs, out, err, false), 0) << err.str();
  for (const char* output : {"Film.en.Muxed.sub", "Film.en.Muxed.idx"}) {
    SCOPED_TRACE(output);
    const std::string made = testing::ReadFile(window_dir.File(output));
    // Two empty results would compare equal, so that is ruled out first.
    EXPECT_FALSE(made.empty());
    EXPECT_EQ(made, testing::ReadFile(console_dir.File(output)));
  }
}

TEST(Win32BatchModeTest, HelpAndVersionPrintAndEndWithoutAWindow) {
  struct Case {
    std::vector<std::string> arguments;
    std::string output;  // the first line
  };
  // The options count wherever they stand: "-V" works after a file name, and Film.idx need not
  // exist. With both options given, the help is printed.
  const Case cases[] = {
      {{"--version"}, std::string("braidwell ") + kVersion},
      {{"Film.idx", "-V"}, std::string("braidwell ") + kVersion},
      {{"--help"}, "Usage: braidwell [FIRST.idx SECOND.idx ...]"},
      {{"-h", "--version"}, "Usage: braidwell [FIRST.idx SECOND.idx ...]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    std::vector<std::string> command{BRAIDWELL_WINDOW_EXECUTABLE};
    command.insert(command.end(), c.arguments.begin(), c.arguments.end());
    const testing::ChildRun run = testing::RunChild(command);
    EXPECT_EQ(run.status, 0);
    // Only the first line is compared, since the help goes on after it. With no line end in the
    // output, find returns npos and the whole text is compared.
    EXPECT_EQ(run.output.substr(0, run.output.find("\r\n")), c.output);
  }
}

}  // namespace
}  // namespace braidwell
