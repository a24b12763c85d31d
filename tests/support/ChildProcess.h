// Runs a program of the project as a process of its own, as a user would.
#pragma once

#include <string>
#include <vector>

namespace braidwell::testing {

// How a console program ends its lines: text-mode output on Windows turns
// "\n" into "\r\n".
#ifdef _WIN32
inline constexpr char kConsoleLineEnd[] = "\r\n";
#else
inline constexpr char kConsoleLineEnd[] = "\n";
#endif

struct ChildRun {
  int status = -1;     // the exit status; -1 when it did not exit by itself
  std::string output;  // stdout and stderr together, in the order written
};

// Runs arguments[0] (a path) with the other arguments, UTF-8 each, with no
// standard input, and waits for it (ChildProcessPosix.cpp, ChildProcessWindows.cpp).
[[nodiscard]] ChildRun RunChild(const std::vector<std::string>& arguments);

#ifdef _WIN32
// Runs a program with exactly `command_line` (UTF-8, the program's path first),
// as Windows hands a program its command line whole.
[[nodiscard]] ChildRun RunChildCommandLine(const std::string& command_line);
#endif

}  // namespace braidwell::testing
