// What the windows hand to the world outside them: lines for standard output
// (--help, --version) and standard error (the batch mode's warnings and
// refusals), and web pages to open. The program
// writes and opens them; tests record them.
#pragma once

#include <functional>
#include <string_view>

namespace braidwell::win32ui {

struct ProgramOutlets {
  // Whole lines of text, UTF-8, each ending in a line feed.
  std::function<void(std::string_view text)> output;
  std::function<void(std::string_view text)> error;
  // A web address for the desktop's browser.
  std::function<void(std::string_view address)> open_page;
};

// Text goes to the standard output and error the program was started with,
// or to the console of the program that started it, with Windows line ends;
// pages open with ShellExecute.
[[nodiscard]] ProgramOutlets SystemOutlets();

}  // namespace braidwell::win32ui
