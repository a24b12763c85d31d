// The options QApplication and QGuiApplication take out of the command line.
#include "ui/QtOptions.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

namespace braidwell::ui {
namespace {

// With a value after them, as a second argument or after "=".
constexpr std::array<std::string_view, 15> kWithValue = {
    "platform", "platformpluginpath", "platformtheme", "plugin",       "qwindowgeometry",
    "geometry", "qwindowicon",        "icon",          "qwindowtitle", "title",
    "style",    "stylesheet",         "session",       "display",      "name"};
// Alone; "-qmljsdebugger" only with "=" and its value.
constexpr std::array<std::string_view, 6> kAlone = {"reverse", "widgetcount", "nograb",
                                                    "dograb",  "sync",        "testability"};

bool Among(std::string_view name, std::span<const std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

std::vector<std::string> WithoutQtOptions(const std::vector<std::string>& arguments) {
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view option = arguments[i];
    // Qt reads "--style" as "-style".
    if (option.starts_with("--")) {
      option.remove_prefix(2);
    } else if (option.starts_with("-")) {
      option.remove_prefix(1);
    } else {
      kept.push_back(arguments[i]);
      continue;
    }
    const std::size_t equals = option.find('=');
    const std::string_view name = option.substr(0, equals);
    if (equals != std::string_view::npos && (Among(name, kWithValue) || name == "qmljsdebugger")) {
      continue;
    }
    if (equals == std::string_view::npos && Among(name, kWithValue)) {
      ++i;  // its value
      continue;
    }
    if (equals == std::string_view::npos && Among(name, kAlone)) continue;
    kept.push_back(arguments[i]);
  }
  return kept;
}

}  // namespace braidwell::ui
