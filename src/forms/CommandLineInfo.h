// What `braidwell --help` and `braidwell --version` print, for both window
// programs. They are answered before any window is made.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace braidwell::forms {

// The text to print when `arguments` (without the program itself) ask for
// help or the version as the console programs' options do: "-h" or "--help",
// "-V" or "--version", anywhere before a "--"; the first of them wins.
// Nothing for any other list, which the batch mode takes as it is.
[[nodiscard]] std::optional<std::string> CommandLineInfo(const std::vector<std::string>& arguments);

}  // namespace braidwell::forms
