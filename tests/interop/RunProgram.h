// Runs an external program without a shell and collects what it prints on stdout.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace braidwell::interop {

struct ProgramResult {
  int exit_code = -1;  // -1 when the program did not exit normally
  std::string output;  // stdout; stderr goes to the test's own log
};

// The full path of a program found in PATH, or nothing.
[[nodiscard]] std::optional<std::string> FindOnPath(const std::string& name);

// Runs arguments[0] (a path, or a name looked up in PATH) with the other arguments and waits.
// Throws std::runtime_error when it cannot be started.
[[nodiscard]] ProgramResult RunProgram(const std::vector<std::string>& arguments);

}  // namespace braidwell::interop
