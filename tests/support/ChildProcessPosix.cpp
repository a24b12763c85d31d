// A child process on POSIX: posix_spawn with a pipe for its output.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "support/ChildProcess.h"

namespace braidwell::testing {

ChildRun RunChild(const std::vector<std::string>& arguments) {
  // posix_spawn takes pointers to writable text, so the arguments are copied; `words` must not
  // change once `argv` points into it.
  std::vector<std::string> words = arguments;
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int ends[2];
  if (::pipe(ends) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, ends[0]);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  ChildRun run;
  if (spawned != 0) {
    ::close(ends[0]);
    return run;
  }
  char chunk[4096];
  // read answers 0 only when no process holds the write end any more, which is why the parent
  // closes its own copy first. The output is drained before waitpid, since a child that fills the
  // pipe would block and never exit.
  for (ssize_t n; (n = ::read(ends[0], chunk, sizeof chunk)) > 0;) run.output.append(chunk, n);
  ::close(ends[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal has no exit status and gives -1.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace braidwell::testing
