// Splitting one command line into arguments, for platforms that hand a program
// its command line whole.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace braidwell {

// The arguments of `command_line`, which begins with the program's own path
// (not an argument). Arguments are separated by runs of characters 1 to 32; a
// double quote opens a stretch, up to the next double quote or the end, in which
// blanks belong to the argument; quotes are dropped and touching stretches join.
// Two double quotes at the start of an argument are skipped like a blank. The
// list ends before the first argument that comes out empty. A backslash is an
// ordinary character, and bytes above 127 are never split.
[[nodiscard]] std::vector<std::string> SplitCommandLine(std::string_view command_line);

// The window program's arguments: its command line split by the rules above
// where the system hands it over whole (Windows), `argv` without the program's
// name elsewhere.
[[nodiscard]] std::vector<std::string> BatchArguments(int argc, char** argv);

}  // namespace braidwell
