// The console program under signals (POSIX): killed, or interrupted by SIGINT
// or SIGTERM, at several points of a mux.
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

#include "io/File.h"
#include "support/Fixtures.h"

namespace braidwell::cli {
namespace {

using testing::TempDir;

// Starts the executable on `arguments`, sends `signal_number` after `delay_ms`
// (0: none) and returns its wait status.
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
  if (signal_number != 0) ::kill(child, signal_number);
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
  // What a whole run writes: a kill that comes once it is written, before the
  // program has exited, finds the run over.
  ASSERT_EQ(RunAndSignal(inputs, 0, 0), 0);
  const std::string whole_idx = testing::ReadFile(dir.File("A.Muxed.idx"));
  const std::string whole_sub = testing::ReadFile(dir.File("A.Muxed.sub"));
  testing::RemoveFile(dir.File("A.Muxed.idx"));
  testing::RemoveFile(dir.File("A.Muxed.sub"));
  const auto finished = [&] {
    return RegularFileExists(dir.File("A.Muxed.idx")) &&
           testing::ReadFile(dir.File("A.Muxed.idx")) == whole_idx &&
           testing::ReadFile(dir.File("A.Muxed.sub")) == whole_sub;
  };
  struct Case {
    int signal_number;
    int expected_exit;  // for a signal the program takes itself; -1: killed outright
  };
  const Case cases[] = {{SIGKILL, -1}, {SIGINT, 130}, {SIGTERM, 143}};
  for (const Case& c : cases) {
    int landed = 0;
    const int delays_ms[] = {0, 1, 2, 3, 5, 7, 10, 14, 20, 40, 70};
    for (const int delay_ms : delays_ms) {
      SCOPED_TRACE("signal " + std::to_string(c.signal_number) + " after " +
                   std::to_string(delay_ms) + " ms");
      const int status = RunAndSignal(inputs, c.signal_number, delay_ms);
      if ((WIFEXITED(status) && WEXITSTATUS(status) == 0) || finished()) {
        // The mux was done before the signal came.
        testing::RemoveFile(dir.File("A.Muxed.idx"));
        testing::RemoveFile(dir.File("A.Muxed.sub"));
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
          testing::RemoveFile(dir.File(entry));
        }
      }
    }
    EXPECT_GE(landed, 4) << "the mux ended before most signals: make the pair larger";
  }
}

}  // namespace
}  // namespace braidwell::cli
