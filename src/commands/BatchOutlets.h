// Where a window program's batch mode writes, as the console program does.
#pragma once

#include <functional>
#include <string_view>

namespace braidwell::commands {

struct BatchOutlets {
  // Whole lines, each ending in a line feed: the output names after a mux on
  // `output`; refusals, failures and warnings on `error`.
  std::function<void(std::string_view text)> output;
  std::function<void(std::string_view text)> error;
  // When true, a carriage return in a message starts a new line on `error`.
  bool error_is_terminal = false;
};

}  // namespace braidwell::commands
