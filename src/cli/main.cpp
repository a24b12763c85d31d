// braidwell-mux: joins VobSub pairs from the command line.
#include <iostream>
#include <string>
#include <vector>

#include "cli/ConsoleProgram.h"
#include "cli/Interruption.h"
#include "io/Process.h"

int main(int argc, char** argv) {
  // Held back for the whole run, so that an interruption is taken where the
  // mux can still remove its outputs.
  const braidwell::cli::InterruptionsHeld interruptions;
  const braidwell::sys::ConsoleOutput console;
  const std::vector<std::string> arguments = braidwell::sys::ProgramArguments(argc, argv);
  return braidwell::cli::RunConsole(arguments, std::cout, std::cerr, console.ErrIsTerminal());
}
