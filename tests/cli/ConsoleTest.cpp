// The console program: exit statuses, what goes to stdout and stderr, and one
// real run of the executable.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "cli/ConsoleProgram.h"
#include "support/Fixtures.h"

namespace braidwell::cli {
namespace {

using testing::TempDir;

struct ConsoleRun {
  int status;
  std::string out;
  std::string err;
};

ConsoleRun RunInProcess(const std::vector<std::string>& arguments, bool terminal = false) {
  std::ostringstream out, err;
  const int status = RunConsole(arguments, out, err, terminal);
  return {status, out.str(), err.str()};
}

TEST(Console, ExitStatusesAndStreams) {
  TempDir dir;
  const std::string a = testing::WritePair(dir, "A", {"en"});
  const std::string b = testing::WritePair(dir, "B", {"it"});
  const std::string bad = testing::WritePair(dir, "C", {"el"});
  testing::WriteFile(dir.File("C.sub"), "not whole packs");
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string out;           // exactly
    std::string err_contains;  // a piece of stderr
  };
  const Case cases[] = {
      {"version", {"--version"}, 0, "braidwell-mux 1.7.0.0\n", ""},
      {"short version", {"-V"}, 0, "braidwell-mux 1.7.0.0\n", ""},
      {"help", {"--help"}, 0, "", ""},
      {"short help", {"-h", a, b}, 0, "", ""},
      {"no arguments", {}, 1, "", "Usage: braidwell-mux"},
      {"s1 first", {"s1", a, b}, 1, "", "Usage: braidwell-mux"},
      {"unknown option", {"--frobnicate", a, b}, 1, "", "unknown option --frobnicate"},
      {"one argument", {a}, 1, "", "Load from 2 to 99 vobsub files\n"},
      {"refusal: carriage returns become line breaks",
       {a, dir.File("none.idx")},
       1,
       "",
       "Please select two or more vobsubs\n[idx/sub must have the same name!]\n"},
      {"failure with its full stop", {bad, a}, 2, "", "Read beyond end of file.\n"},
      {"merged",
       {"--", a, b},
       0,
       dir.File("A.Muxed.sub") + "\n" + dir.File("A.Muxed.idx") + "\n",
       ""},
      {"outputs exist now",
       {a, b},
       1,
       "",
       "The file " + dir.File("A.Muxed.idx/sub") + " already exists.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ConsoleRun run = RunInProcess(c.arguments);
    EXPECT_EQ(run.status, c.status);
    if (std::string(c.name).ends_with("help")) {
      EXPECT_NE(run.out.find("Usage: braidwell-mux"), std::string::npos);
    } else {
      EXPECT_EQ(run.out, c.out);
    }
    EXPECT_NE(run.err.find(c.err_contains), std::string::npos) << run.err;
  }
}

TEST(Console, StatusAndProgressOnlyOnATerminal) {
  TempDir dir;
  const std::string a = testing::WritePair(dir, "A", {"en"});
  const std::string b = testing::WritePair(dir, "B", {"it"});
  EXPECT_EQ(RunInProcess({a, b}, false).err, "");
  ::unlink(dir.File("A.Muxed.idx").c_str());
  ::unlink(dir.File("A.Muxed.sub").c_str());
  const ConsoleRun run = RunInProcess({a, b}, true);
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.err.find("Muxing *.SUB..."), std::string::npos);
  EXPECT_NE(run.err.find("All Done"), std::string::npos);
}

TEST(Console, TheExecutableMergesAPair) {
  TempDir dir;
  const std::string a = testing::WritePair(dir, "Film en", {"en"});
  const std::string b = testing::WritePair(dir, "Film it", {"it"});
  const std::string command =
      std::string("'") + BRAIDWELL_MUX_EXECUTABLE + "' '" + a + "' '" + b + "' </dev/null 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char chunk[256];
  while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
  const int status = ::pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
  EXPECT_EQ(output, dir.File("Film en.Muxed.sub") + "\n" + dir.File("Film en.Muxed.idx") + "\n");
  EXPECT_EQ(testing::SubstreamNumbers(testing::ReadFile(dir.File("Film en.Muxed.sub"))),
            (std::vector<int>{0x20, 0x20, 0x21, 0x21}));
}

}  // namespace
}  // namespace braidwell::cli
