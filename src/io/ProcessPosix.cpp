// A POSIX program's start: arguments already split, a terminal as it is.
#include <unistd.h>

#include "io/Process.h"

namespace braidwell::sys {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

std::optional<std::string> WholeCommandLine() { return std::nullopt; }

ConsoleOutput::ConsoleOutput() : err_is_terminal_(::isatty(STDERR_FILENO) == 1) {}

ConsoleOutput::~ConsoleOutput() = default;

}  // namespace braidwell::sys
