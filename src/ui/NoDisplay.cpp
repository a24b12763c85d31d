// The check for a display.
#include "ui/NoDisplay.h"

#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <memory>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
#include <xcb/xcb.h>
#endif

namespace braidwell::ui {

std::optional<std::string> NoDisplayMessage(const std::vector<std::string>& arguments) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
  // Any one of these leaves the start to Qt. They come before the X test because another platform
  // may need no X server. A variable set to an empty text counts as unset.
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
      !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
      std::find(arguments.begin(), arguments.end(), "-platform") != arguments.end()) {
    return std::nullopt;
  }
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    return "braidwell: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is "
           "set); braidwell-mux joins pairs without a window\n";
  }
  // Qt would end the program with its own abort on a display it cannot reach.
  const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> connection(
      xcb_connect(nullptr, nullptr), xcb_disconnect);
  // xcb_connect reports failure through the connection it returns, not by a null pointer, so the
  // failed one has to be released too; the unique_ptr does that on both ways out.
  if (xcb_connection_has_error(connection.get()) == 0) return std::nullopt;
  return "braidwell: cannot open the display " + qEnvironmentVariable("DISPLAY").toStdString() +
         "; braidwell-mux joins pairs without a window\n";
#else
  static_cast<void>(arguments);
  return std::nullopt;
#endif
}

}  // namespace braidwell::ui
