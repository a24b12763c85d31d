// What the system hands a program at its start: its arguments, its whole
// command line, its console (ProcessPosix.cpp, ProcessWindows.cpp).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace braidwell::sys {

// The program's arguments in UTF-8, without its own name, split by the
// platform's rules: `argv` on POSIX, the wide command line on Windows (so
// that names in any script arrive whole; `argv` is not used there).
[[nodiscard]] std::vector<std::string> ProgramArguments(int argc, char** argv);

// The command line whole, in UTF-8, where the system hands it over so
// (Windows); nothing where it hands over split arguments only (POSIX).
[[nodiscard]] std::optional<std::string> WholeCommandLine();

// The console the program writes to, set up for it while this object lives:
// on Windows UTF-8 output and the terminal's escape sequences, put back as
// they were afterwards. Nothing to do on POSIX.
class ConsoleOutput {
 public:
  ConsoleOutput();
  ~ConsoleOutput();
  ConsoleOutput(const ConsoleOutput&) = delete;
  ConsoleOutput& operator=(const ConsoleOutput&) = delete;

  // True when the standard error is a terminal that can show a status line
  // redrawn in place.
  [[nodiscard]] bool ErrIsTerminal() const { return err_is_terminal_; }

 private:
  bool err_is_terminal_ = false;
  // What the Windows console had before; POSIX has nothing to put back.
  [[maybe_unused]] unsigned int earlier_code_page_ = 0;  // 0 when it was not changed
  [[maybe_unused]] unsigned long earlier_err_mode_ = 0;  // the console mode to put back
  [[maybe_unused]] bool err_mode_changed_ = false;
};

}  // namespace braidwell::sys
