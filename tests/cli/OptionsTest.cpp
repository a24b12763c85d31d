// The console programs' one option parser: what is an option, what is a path,
// and where parsing stops.
#include <gtest/gtest.h>

#include "cli/Options.h"

namespace braidwell::cli {
namespace {

// Checks how ParseArguments sorts a command line into options, paths and at most one error. The
// table of known options has one of each kind the tests need: a plain one, one with a value, one
// with a second name, and one that takes a value only if it is a number. Written turns the parsed
// options into short strings, and both tests compare these and the paths with their tables.
constexpr KnownOption kKnown[] = {
    {.name = "--json"},
    {.name = "--lang", .takes_value = true},
    {.name = "--output", .other_name = "-o", .takes_value = true},
    {.name = "--default", .takes_number = true},
};

// "name" or "name=value" for each option met.
std::vector<std::string> Written(const std::vector<OptionMet>& options) {
  std::vector<std::string> written;
  for (const OptionMet& option : options) {
    // The name is the one from the table of known options, so "-o dir" is written as
    // "--output=dir". An empty value looks the same here as none at all.
    written.push_back(std::string(option.name) + (option.value.empty() ? "" : "=" + option.value));
  }
  return written;
}

TEST(Options, ParsesArguments) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> options;
    std::vector<std::string> paths;
    std::optional<std::string> error;
  };
  // What was met before an error is kept: "a --json -x --help b" gives the option --json, the path
  // a and the error, while --help and b are never reached. Empty braces in the last place mean no
  // error.
  const Case cases[] = {
      {"options among paths", {"a", "--json", "b"}, {"--json"}, {"a", "b"}, {}},
      {"the other name", {"-o", "dir", "a"}, {"--output=dir"}, {"a"}, {}},
      {"a lone dash and an empty argument are paths", {"-", ""}, {}, {"-", ""}, {}},
      {"-- ends the options", {"--", "--json", "-o"}, {}, {"--json", "-o"}, {}},
      {"a value is the next argument, whatever it is",
       {"--lang", "--", "a"},
       {"--lang=--"},
       {"a"},
       {}},
      {"an unknown option stops there",
       {"a", "--json", "-x", "--help", "b"},
       {"--json"},
       {"a"},
       "unknown option -x"},
      {"no name=value form", {"--json=yes"}, {}, {}, "unknown option --json=yes"},
      {"a value missing, named as written", {"a", "-o"}, {}, {"a"}, "-o needs a value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ParsedArguments parsed = ParseArguments(c.arguments, kKnown);
    EXPECT_EQ(Written(parsed.options), c.options);
    EXPECT_EQ(parsed.paths, c.paths);
    EXPECT_EQ(parsed.error, c.error);
  }
}

// An option's place among the paths, for options that change the input after
// them, and a value taken only when it is a number.
TEST(Options, PlacesAndNumberValues) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> options;
    std::vector<std::size_t> paths_before;  // per option
    std::vector<std::string> paths;
  };
  // A --default that does not take the next argument leaves it to be read as usual. In "anything
  // else is not", a, the empty argument and 2x each become a path, so the four options have 0, 1,
  // 2 and 3 paths before them. In "after --", the two dashes end the options, and the 3 that
  // follows is a path although it is a number.
  const Case cases[] = {
      {"before each path",
       {"--lang", "it", "a", "--json", "b", "--json"},
       {"--lang=it", "--json", "--json"},
       {0, 1, 2},
       {"a", "b"}},
      {"a number is the value", {"--default", "2", "a"}, {"--default=2"}, {0}, {"a"}},
      {"anything else is not",
       {"--default", "a", "--default", "", "--default", "2x", "--default"},
       {"--default", "--default", "--default", "--default"},
       {0, 1, 2, 3},
       {"a", "", "2x"}},
      {"after --", {"--default", "--", "3"}, {"--default"}, {0}, {"3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ParsedArguments parsed = ParseArguments(c.arguments, kKnown);
    EXPECT_EQ(Written(parsed.options), c.options);
    std::vector<std::size_t> paths_before;
    // The parser stores a count of paths, not a position among the arguments: 1 means that the
    // option applies after the first path.
    for (const OptionMet& option : parsed.options) paths_before.push_back(option.paths_before);
    EXPECT_EQ(paths_before, c.paths_before);
    EXPECT_EQ(parsed.paths, c.paths);
    EXPECT_FALSE(parsed.error);
  }
}

}  // namespace
}  // namespace braidwell::cli
