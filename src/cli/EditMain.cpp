// braidwell-edit: writes a VobSub pair anew with the edits asked for.
#include <iostream>
#include <string>
#include <vector>

#include "cli/Interruption.h"
#include "cli/PairPrograms.h"
#include "io/Process.h"

int main(int argc, char** argv) {
  // Held back for the whole run, so that an interruption is taken where the
  // edit can still remove its outputs.
  const braidwell::cli::InterruptionsHeld interruptions;
  const braidwell::sys::ConsoleOutput console;
  const std::vector<std::string> arguments = braidwell::sys::ProgramArguments(argc, argv);
  return braidwell::cli::RunEdit(arguments, std::cout, std::cerr, console.ErrIsTerminal());
}
