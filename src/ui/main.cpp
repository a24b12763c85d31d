// Braidwell, the desktop program: joins one-language VobSub pairs into one pair.
#include <QApplication>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "forms/CommandLineInfo.h"
#include "io/Process.h"
#include "mux/CommandLine.h"
#include "ui/Application.h"
#include "ui/BraidwellForm.h"
#include "ui/NoDisplay.h"
#include "ui/QtOptions.h"

int main(int argc, char* argv[]) {
  // The arguments byte for byte, taken before Qt removes the options it knows
  // (on Windows, the command line split by the batch mode's own rules).
  std::vector<std::string> arguments = braidwell::BatchArguments(argc, argv);
  // --help and --version need no display, so they are answered before Qt starts.
  if (const auto info = braidwell::forms::CommandLineInfo(arguments)) {
    std::fputs(info->c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  // Qt would abort without a display; the console programs' way is one line.
  if (const auto message = braidwell::ui::NoDisplayMessage(arguments)) {
    std::fputs(message->c_str(), stderr);
    return 2;
  }
  const braidwell::sys::ConsoleOutput console;
  QApplication application(argc, argv);
  braidwell::ui::SetApplicationIdentity(application);
  // Qt's own options (-style, -reverse ...) went to Qt; they are no inputs.
  braidwell::ui::TFormMain form_main(braidwell::ui::WithoutQtOptions(arguments), nullptr,
                                     {&std::cout, &std::cerr, console.ErrIsTerminal()});
  form_main.show();
  const int status = QApplication::exec();
  return status != 0 ? status : form_main.BatchExitStatus();
}
