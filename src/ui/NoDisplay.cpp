// The check for a display.
#include "ui/NoDisplay.h"

#include <QtGlobal>
#include <algorithm>

namespace braidwell::ui {

std::optional<std::string> NoDisplayMessage(const std::vector<std::string>& arguments) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
      !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    return std::nullopt;
  }
  if (std::find(arguments.begin(), arguments.end(), "-platform") != arguments.end()) {
    return std::nullopt;
  }
  return "braidwell: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is "
         "set); braidwell-mux joins pairs without a window\n";
#else
  static_cast<void>(arguments);
  return std::nullopt;
#endif
}

}  // namespace braidwell::ui
