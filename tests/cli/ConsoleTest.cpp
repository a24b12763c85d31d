// The console program: exit statuses, what goes to stdout and stderr, and one
// real run of the executable.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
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

constexpr char kUsageStart[] = "Usage: braidwell-mux";

TEST(Console, ExitStatusesAndStreams) {
  TempDir dir;
  const std::string a = testing::WritePair(dir, "A", {"en"});
  const std::string b = testing::WritePair(dir, "B", {"it"});
  const std::string bad = testing::WritePair(dir, "C", {"el"});
  testing::WriteFile(dir.File("C.sub"), "not whole packs");
  const std::string hex = testing::WritePair(dir, "D", {"de"});
  testing::WriteFile(hex, "id: de, index: 0\ntimestamp: 00:00:01:000, filepos: 0000zz000\n");
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string out;  // exactly
    std::string err;  // exactly; up to the usage text when it ends in kUsageStart
  };
  const Case cases[] = {
      {"version", {"--version"}, 0, "braidwell-mux 1.7.0.0\n", ""},
      {"short version", {"-V"}, 0, "braidwell-mux 1.7.0.0\n", ""},
      {"help", {"--help"}, 0, "", ""},
      {"short help", {"-h", a, b}, 0, "", ""},
      {"no arguments", {}, 1, "", kUsageStart},
      {"s1 first", {"s1", a, b}, 1, "", kUsageStart},
      {"unknown option",
       {"--frobnicate", a, b},
       1,
       "",
       std::string("braidwell-mux: unknown option --frobnicate\n") + kUsageStart},
      {"one argument", {a}, 1, "", "braidwell-mux: Load from 2 to 99 vobsub files\n"},
      {"a refusal keeps its message whole on its line",
       {a, dir.File("none.idx")},
       1,
       "",
       "braidwell-mux: Please select two or more vobsubs\r[idx/sub must have the same name!]\n"
       "braidwell-mux: warning: " +
           dir.File("none.idx") + ": no such file, skipped\n"},
      {"a failure names its file",
       {bad, a},
       2,
       "",
       "braidwell-mux: " + dir.File("C.sub") + ": Read beyond end of file.\n"},
      {"a bad filepos names its index",
       {a, hex},
       2,
       "",
       "braidwell-mux: " + hex + ": No Hex-Number.\n"},
      {"merged, warnings first",
       {"--", a, dir.File("none.idx"), b},
       0,
       dir.File("A.Muxed.sub") + "\n" + dir.File("A.Muxed.idx") + "\n",
       "braidwell-mux: warning: " + dir.File("none.idx") + ": no such file, skipped\n"},
      {"outputs exist now",
       {a, b},
       1,
       "",
       "braidwell-mux: The file " + dir.File("A.Muxed.idx/sub") + " already exists.\n"},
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
    if (c.err.ends_with(kUsageStart)) {
      EXPECT_TRUE(run.err.starts_with(c.err)) << run.err;
    } else {
      EXPECT_EQ(run.err, c.err);
    }
  }
}

TEST(Console, WarningsOfAMergeThatSucceeds) {
  TempDir dir;
  const std::string a = testing::WritePair(dir, "A", {"en"});
  const std::string b = testing::WritePair(dir, "B", std::vector<std::string>(32, "it"), 1);
  std::string idx = testing::ReadFile(b);
  idx.replace(idx.find("720x576"), 7, "720x480");
  testing::WriteFile(b, idx);
  const ConsoleRun run = RunInProcess({a, b});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, dir.File("A.Muxed.sub") + "\n" + dir.File("A.Muxed.idx") + "\n");
  EXPECT_EQ(run.err,
            "braidwell-mux: warning: the merged pair has 33 streams: players show at most 32, and "
            "ffmpeg refuses the whole pair\n"
            "braidwell-mux: warning: " +
                b +
                ": its frame size differs from the first input's; the merged pair shows it with "
                "the first input's colours and frame size\n");
}

TEST(Console, OnATerminalARefusalsCarriageReturnStartsALine) {
  TempDir dir;
  const std::string a = testing::WritePair(dir, "A", {"en"});
  const ConsoleRun run = RunInProcess({a, a + ".missing"}, true);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("braidwell-mux: Please select two or more vobsubs\n[idx/sub must have "
                         "the same name!]\n"),
            std::string::npos)
      << run.err;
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

// Starts the executable on `arguments`, sends `signal_number` after `delay_ms`
// and returns its wait status.
int RunAndSignal(const std::vector<std::string>& arguments, int signal_number, int delay_ms) {
  std::vector<std::string> words{BRAIDWELL_MUX_EXECUTABLE};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  const timespec delay{delay_ms / 1000, (delay_ms % 1000) * 1000000L};
  nanosleep(&delay, nullptr);
  ::kill(child, signal_number);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// A mux killed or interrupted at several points of a large pair leaves the
// folder as it was; an interruption ends with 128 + the signal's number. The
// points are times after the start: a kill that comes after the mux ended is
// not counted, but most must land inside it.
TEST(Console, KilledOrInterruptedLeavesTheFolderAsItWas) {
  TempDir dir;
  constexpr int kPacks = 12000;  // about 24 MiB per input
  const std::vector<std::string> inputs = {testing::WritePair(dir, "A", {"en"}, kPacks),
                                           testing::WritePair(dir, "B", {"it"}, kPacks),
                                           testing::WritePair(dir, "C", {"de", "fr"}, kPacks / 2)};
  const std::vector<std::string> before = dir.Entries();
  struct Case {
    int signal_number;
    int expected_exit;  // for a signal the program takes itself; -1: killed outright
  };
  const Case cases[] = {{SIGKILL, -1}, {SIGINT, 130}, {SIGTERM, 143}};
  for (const Case& c : cases) {
    int landed = 0;
    const int delays_ms[] = {0, 2, 5, 10, 20, 40, 70};
    for (const int delay_ms : delays_ms) {
      SCOPED_TRACE("signal " + std::to_string(c.signal_number) + " after " +
                   std::to_string(delay_ms) + " ms");
      const int status = RunAndSignal(inputs, c.signal_number, delay_ms);
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        // The mux was done before the signal came.
        ::unlink(dir.File("A.Muxed.idx").c_str());
        ::unlink(dir.File("A.Muxed.sub").c_str());
        continue;
      }
      ++landed;
      if (c.expected_exit < 0) {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal_number);
      } else if (WIFEXITED(status)) {
        EXPECT_EQ(WEXITSTATUS(status), c.expected_exit);
      } else {
        // Only before the program held the signal back: killed by it outright.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal_number);
      }
      EXPECT_EQ(dir.Entries(), before);
      for (const auto& entry : dir.Entries()) {  // the next run starts from the folder as it was
        if (std::find(before.begin(), before.end(), entry) == before.end()) {
          ::unlink(dir.File(entry).c_str());
        }
      }
    }
    EXPECT_GE(landed, 4) << "the mux ended before most signals: make the pair larger";
  }
}

}  // namespace
}  // namespace braidwell::cli
