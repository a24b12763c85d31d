// The batch mode: the window muxes its command line's files when first shown,
// ends by itself, and tells standard error what braidwell-mux would.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/ConsoleProgram.h"
#include "core/Messages.h"
#include "core/Version.h"
#include "support/ChildProcess.h"
#include "support/Fixtures.h"
#include "win32ui/MainWindow.h"
#include "win32ui/ProgramInfo.h"
#include "win32ui/Win32TestSupport.h"

namespace braidwell {
namespace {

struct BatchRun {
  int status = -1;
  std::vector<std::string> error_lines;
  std::vector<testing::ModalCloser::Shown> boxes;
};

BatchRun RunBatch(std::vector<std::string> arguments) {
  testing::RecordedOutlets outlets;
  testing::ModalCloser closer;
  win32ui::TFormMain form(::GetModuleHandleW(nullptr), std::move(arguments), outlets.Outlets());
  BatchRun run;
  run.status = form.Run(SW_SHOWNOACTIVATE);
  run.error_lines = outlets.error_lines;
  run.boxes = closer.shown();
  return run;
}

TEST(Win32BatchModeTest, OutcomesEndTheProgramWithBraidwellMuxStatus) {
  testing::TempDir dir;
  const std::string en = testing::WritePair(dir, "Film.en", {"en"});
  const std::string it = testing::WritePair(dir, "Film.it", {"it"});
  const std::string missing = dir.File("Missing.idx");
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::vector<std::string> error_lines;
    std::vector<std::string> boxes;  // their texts
  };
  const Case cases[] = {
      {"a mux, one argument skipped",
       {en, missing, it},
       0,
       {"braidwell: warning: " + SkippedArgumentWarning(missing)},
       {}},
      {"too few arguments",
       {en},
       1,
       {std::string("braidwell: ") + kArgumentCountMessage},
       {kArgumentCountMessage}},
      {"one input left: the message keeps its carriage return, as braidwell-mux's",
       {en, missing},
       1,
       {"braidwell: warning: " + SkippedArgumentWarning(missing),
        std::string("braidwell: ") + kSelectTwoMessage},
       {"Please select two or more vobsubs\r\n[idx/sub must have the same name!]"}},
      {"outputs that exist (the first case's)",
       {en, it},
       1,
       {"braidwell: The file " + dir.File("Film.en.Muxed") + ".idx/sub" + " already exists."},
       {"The file " + dir.File("Film.en.Muxed") + ".idx/sub" + " already exists."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BatchRun run = RunBatch(c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.error_lines, c.error_lines);
    std::vector<std::string> boxes;
    for (const auto& box : run.boxes) boxes.push_back(box.text);
    EXPECT_EQ(boxes, c.boxes);
  }
  EXPECT_TRUE(testing::RemoveFile(dir.File("Film.en.Muxed.sub")));
  EXPECT_TRUE(testing::RemoveFile(dir.File("Film.en.Muxed.idx")));

  // A failure: the .sub of an input is gone.
  ASSERT_TRUE(testing::RemoveFile(dir.File("Film.it.sub")));
  const BatchRun failed = RunBatch({en, it});
  EXPECT_EQ(failed.status, 2);
  ASSERT_EQ(failed.error_lines.size(), 1U);
  EXPECT_EQ(failed.error_lines[0], "braidwell: " + dir.File("Film.it.sub") + ": File not found.");
}

TEST(Win32BatchModeTest, TheProgramMuxesByteForByteAsBraidwellMuxAndEndsByItself) {
  testing::TempDir window_dir;
  testing::TempDir console_dir;
  std::vector<std::string> window_inputs;
  std::vector<std::string> console_inputs;
  for (const auto& [name, languages] :
       std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"Film.en", {"en"}}, {"Film.it", {"it", "fr"}}, {"Film.el", {"el"}}}) {
    window_inputs.push_back(testing::WritePair(window_dir, name, languages, 3));
    console_inputs.push_back(testing::WritePair(console_dir, name, languages, 3));
  }
  std::vector<std::string> command{BRAIDWELL_WINDOW_EXECUTABLE};
  command.insert(command.end(), window_inputs.begin(), window_inputs.end());
  command.push_back(window_dir.File("Skipped.idx"));
  const testing::ChildRun run = testing::RunChild(command);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "braidwell: warning: " +
                            SkippedArgumentWarning(window_dir.File("Skipped.idx")) + "\r\n");

  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(cli::RunConsole(console_inputs, out, err, false), 0) << err.str();
  for (const char* output : {"Film.en.Muxed.sub", "Film.en.Muxed.idx"}) {
    SCOPED_TRACE(output);
    const std::string made = testing::ReadFile(window_dir.File(output));
    EXPECT_FALSE(made.empty());
    EXPECT_EQ(made, testing::ReadFile(console_dir.File(output)));
  }
}

TEST(Win32BatchModeTest, HelpAndVersionPrintAndEndWithoutAWindow) {
  struct Case {
    const char* argument;
    std::string output;  // the first line
  };
  const Case cases[] = {
      {"--version", std::string("braidwell ") + kVersion},
      {"-V", std::string("braidwell ") + kVersion},
      {"--help", "Usage: braidwell.exe [FIRST.idx SECOND.idx ...]"},
      {"-h", "Usage: braidwell.exe [FIRST.idx SECOND.idx ...]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    const testing::ChildRun run = testing::RunChild({BRAIDWELL_WINDOW_EXECUTABLE, c.argument});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output.substr(0, run.output.find("\r\n")), c.output);
  }
  // Anything more is the batch mode's: two arguments, one a path.
  EXPECT_FALSE(win32ui::ProgramInfo({"--version", "Film.idx"}));
}

}  // namespace
}  // namespace braidwell
