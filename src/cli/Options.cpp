/*
 * Walks the arguments once, left to right, and sorts each into a path or an option looked up in
 * the caller's table. An option that takes a value consumes the next argument as well, by moving
 * the loop's index past it. The first usage error ends the walk and leaves what was gathered
 * before it in the result.
 */
#include "cli/Options.h"

#include <algorithm>

namespace braidwell::cli {

ParsedArguments ParseArguments(const std::vector<std::string>& arguments,
                               std::span<const KnownOption> known) {
  ParsedArguments parsed;
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (options_ended || argument.size() < 2 || argument.front() != '-') {
      parsed.paths.push_back(argument);
      continue;
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    const auto option =
        std::find_if(known.begin(), known.end(), [&](const KnownOption& known_option) {
          // An option without another name has an empty one, which matches nothing here: arguments
          // shorter than two characters have already gone to the paths.
          return argument == known_option.name || argument == known_option.other_name;
        });
    if (option == known.end()) {
      parsed.error = "unknown option " + argument;
      return parsed;
    }
    // For "a.idx --lang en b.idx" this is 1 at "--lang", so the option belongs to paths[1],
    // "b.idx".
    const std::size_t paths_before = parsed.paths.size();
    const bool number_follows =
        i + 1 < arguments.size() && !arguments[i + 1].empty() &&
        std::ranges::all_of(arguments[i + 1], [](char c) { return c >= '0' && c <= '9'; });
    if (option->takes_number && number_follows) {
      parsed.options.push_back({option->name, arguments[++i], paths_before});
    } else if (!option->takes_value) {
      parsed.options.push_back({option->name, {}, paths_before});
    } else if (i + 1 < arguments.size()) {
      // The next argument whatever it looks like: "--lang --" asks for language "--".
      parsed.options.push_back({option->name, arguments[++i], paths_before});
    } else {
      parsed.error = argument + " needs a value";
      return parsed;
    }
  }
  return parsed;
}

}  // namespace braidwell::cli
