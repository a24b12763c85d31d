// What `braidwell --help` and `braidwell --version` print, and the message for
// a start without a display. They are answered before any window is made.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace braidwell::ui {

// The text to print when `arguments` (without the program itself) ask for
// help or the version as the console programs' options do: "-h" or "--help",
// "-V" or "--version", anywhere before a "--"; the first of them wins.
// Nothing for any other list, which the batch mode takes as it is.
[[nodiscard]] std::optional<std::string> CommandLineInfo(const std::vector<std::string>& arguments);

// The one line to write on standard error, ending in a line feed, when no
// window can open for want of a display: on Linux and the other X11 systems,
// with neither DISPLAY nor WAYLAND_DISPLAY set and no platform chosen
// (QT_QPA_PLATFORM or "-platform" among `arguments`). Nothing otherwise.
[[nodiscard]] std::optional<std::string> NoDisplayMessage(
    const std::vector<std::string>& arguments);

}  // namespace braidwell::ui
