// What `braidwell.exe --help` and `braidwell.exe --version` print, before any
// window is made.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace braidwell::win32ui {

// The lines to print when `arguments` (without the program itself) are exactly
// one of -h, --help, -V, --version; nothing for any other list, which the
// batch mode takes as it is.
[[nodiscard]] std::optional<std::vector<std::string>> ProgramInfo(
    const std::vector<std::string>& arguments);

}  // namespace braidwell::win32ui
