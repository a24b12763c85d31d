// The message for a start without a display, answered before any window is made.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace braidwell::ui {

// The one line to write on standard error, ending in a line feed, when no
// window can open for want of a display: on Linux and the other X11 systems,
// with neither DISPLAY nor WAYLAND_DISPLAY set and no platform chosen
// (QT_QPA_PLATFORM or "-platform" among `arguments`), or with an X display
// named in DISPLAY that cannot be reached. Nothing otherwise.
[[nodiscard]] std::optional<std::string> NoDisplayMessage(
    const std::vector<std::string>& arguments);

}  // namespace braidwell::ui
