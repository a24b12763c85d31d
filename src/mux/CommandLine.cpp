/*
 * Splits a whole command line by consuming a string_view from the front: each read takes one
 * argument off, the first result is dropped, and an empty one ends the list. Where the system
 * gives no whole line, argv is used instead.
 */
#include "mux/CommandLine.h"

#include "io/Process.h"

namespace braidwell {
namespace {

bool IsBlank(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code >= 1 && code <= 32;
}

// Reads one argument from `rest` and moves `rest` past it.
std::string NextArgument(std::string_view& rest) {
  // Loops because blanks may follow a skipped pair and more pairs may follow them: `"" "" a`
  // yields `a`.
  for (;;) {
    while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
    if (rest.starts_with("\"\"")) {
      rest.remove_prefix(2);
    } else {
      break;
    }
  }
  // Quoted and bare stretches append to the same text, so `a"b c"d` becomes `ab cd`.
  std::string argument;
  // A NUL ends the command line just as its end does.
  while (!rest.empty() && rest.front() != '\0' && !IsBlank(rest.front())) {
    if (rest.front() == '"') {
      rest.remove_prefix(1);
      while (!rest.empty() && rest.front() != '\0' && rest.front() != '"') {
        argument += rest.front();
        rest.remove_prefix(1);
      }
      // A stretch cut off by the end or a NUL has no closing quote to drop.
      if (!rest.empty() && rest.front() == '"') rest.remove_prefix(1);
    } else {
      argument += rest.front();
      rest.remove_prefix(1);
    }
  }
  return argument;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view command_line) {
  std::vector<std::string> arguments;
  (void)NextArgument(command_line);  // the program's own path
  for (std::string argument = NextArgument(command_line); !argument.empty();
       argument = NextArgument(command_line)) {
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

std::vector<std::string> BatchArguments(int argc, char** argv) {
  if (const auto whole = sys::WholeCommandLine()) return SplitCommandLine(*whole);
  return sys::ProgramArguments(argc, argv);
}

}  // namespace braidwell
