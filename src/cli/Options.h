// The command line of the console programs: options first or among the paths,
// "--" ending them, each program naming the options it knows.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace braidwell::cli {

// An option a program knows: its name, another name for it if it has one
// ("-h" beside "--help"), and whether the next argument is its value, always
// or only when it is a number (decimal digits alone).
struct KnownOption {
  std::string_view name;
  std::string_view other_name{};
  bool takes_value = false;
  bool takes_number = false;
};

struct OptionMet {
  std::string_view name;  // the option's first name, whichever of its names was written
  std::string value;      // empty for an option without a value
  // The paths written before it: an option for the input that follows it is
  // for paths[paths_before], and for none when that is past the last.
  std::size_t paths_before = 0;
};

struct ParsedArguments {
  // In the order met: a program acts on them in that order, so that the first
  // of "--help" and a bad option wins as it is written.
  std::vector<OptionMet> options;
  std::vector<std::string> paths;
  // The first usage error ("unknown option -x", "--lang needs a value"); the
  // options and paths are then those before it.
  std::optional<std::string> error;
};

// An argument is a path when options have ended ("--"), when it is shorter
// than two characters ("-" alone names a file) or when it does not begin with
// a dash; anything else is an option.
[[nodiscard]] ParsedArguments ParseArguments(const std::vector<std::string>& arguments,
                                             std::span<const KnownOption> known);

}  // namespace braidwell::cli
