// The options Qt takes for itself on a program's command line (-style,
// -reverse, -platform ...), told apart from the inputs the window is given.
#pragma once

#include <string>
#include <vector>

namespace braidwell::ui {

// `arguments` (without the program) less the options QApplication takes, each
// with its value when it has one ("-style Fusion", "-style=Fusion",
// "--style Fusion"): what is left are the batch mode's arguments. An option
// whose value is missing at the end is taken out alone. Everything else is
// kept in its order, byte for byte.
[[nodiscard]] std::vector<std::string> WithoutQtOptions(const std::vector<std::string>& arguments);

}  // namespace braidwell::ui
