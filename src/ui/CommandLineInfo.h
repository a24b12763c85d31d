// What `braidwell --help` and `braidwell --version` print. They are answered
// before any window is made, so they work without a display.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace braidwell::ui {

// The text to print when `arguments` (without the program itself) are exactly
// "--help" or exactly "--version"; nothing for any other list, which the batch
// mode takes as it is.
[[nodiscard]] std::optional<std::string> CommandLineInfo(const std::vector<std::string>& arguments);

}  // namespace braidwell::ui
