// A Windows program's start: the wide command line, the console's code page
// and mode.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <memory>

#include "io/Process.h"
#include "io/WideText.h"

namespace braidwell::sys {

std::vector<std::string> ProgramArguments(int, char**) {
  int count = 0;
  const std::unique_ptr<LPWSTR, decltype(&::LocalFree)> arguments(
      ::CommandLineToArgvW(::GetCommandLineW(), &count), &::LocalFree);
  std::vector<std::string> utf8;
  if (!arguments) return utf8;
  for (int i = 1; i < count; ++i) utf8.push_back(Utf8FromWide(arguments.get()[i]));
  return utf8;
}

std::optional<std::string> WholeCommandLine() { return Utf8FromWide(::GetCommandLineW()); }

ConsoleOutput::ConsoleOutput() {
  // UTF-8 bytes shown as the letters they are; the output stays UTF-8 when
  // it goes to a file or a pipe.
  const UINT code_page = ::GetConsoleOutputCP();
  if (code_page != 0 && code_page != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8) != 0) {
    earlier_code_page_ = code_page;
  }
  // The status line is redrawn with escape sequences: only where the console
  // understands them.
  const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (err == INVALID_HANDLE_VALUE || ::GetConsoleMode(err, &mode) == 0) return;
  earlier_err_mode_ = mode;
  if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) {
    err_is_terminal_ = true;
  } else if (::SetConsoleMode(err, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) {
    err_mode_changed_ = true;
    err_is_terminal_ = true;
  }
}

ConsoleOutput::~ConsoleOutput() {
  if (err_mode_changed_) {
    ::SetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), static_cast<DWORD>(earlier_err_mode_));
  }
  if (earlier_code_page_ != 0) ::SetConsoleOutputCP(earlier_code_page_);
}

}  // namespace braidwell::sys
