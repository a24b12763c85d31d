// Braidwell, the desktop program for Windows: joins one-language VobSub pairs
// into one pair.
#include <windows.h>

#include <exception>
#include <string>
#include <vector>

#include "forms/CommandLineInfo.h"
#include "io/WideText.h"
#include "mux/CommandLine.h"
#include "win32ui/MainWindow.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*command_line*/,
                    int show_command) {
  try {
    // The command line split by the batch mode's own rules.
    std::vector<std::string> arguments = braidwell::BatchArguments(0, nullptr);
    braidwell::win32ui::ProgramOutlets outlets = braidwell::win32ui::SystemOutlets();
    // --help and --version are answered without a window.
    if (const auto info = braidwell::forms::CommandLineInfo(arguments)) {
      outlets.output(*info);
      return 0;
    }
    braidwell::win32ui::TFormMain form_main(instance, std::move(arguments), std::move(outlets));
    return form_main.Run(show_command);
  } catch (const std::exception& failure) {
    ::MessageBoxW(nullptr, braidwell::sys::WideFromUtf8(failure.what()).c_str(), L"Braidwell",
                  MB_OK | MB_ICONERROR);
    return 2;
  }
}
