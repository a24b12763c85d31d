// What the windows hand to the world outside them: lines for standard output
// (--help, --version) and standard error (the batch mode's warnings and
// refusals), and web pages to open. The program
// writes and opens them; tests record them.
#pragma once

#include <functional>
#include <string_view>

namespace braidwell::win32ui {

struct ProgramOutlets {
  // One line of text, UTF-8, without its line end.
  std::function<void(std::string_view line)> output_line;
  std::function<void(std::string_view line)> error_line;
  // A web address for the desktop's browser.
  std::function<void(std::string_view address)> open_page;
};

// Lines go to the standard error the program was started with, or to the
// console of the program that started it; pages open with ShellExecute.
[[nodiscard]] ProgramOutlets SystemOutlets();

}  // namespace braidwell::win32ui
