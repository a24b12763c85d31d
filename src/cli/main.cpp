// braidwell-mux: joins VobSub pairs from the command line.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/ConsoleProgram.h"
#include "cli/Interruption.h"

int main(int argc, char** argv) {
  // Held back for the whole run, so that an interruption is taken where the
  // mux can still remove its outputs.
  const braidwell::cli::InterruptionsHeld interruptions;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return braidwell::cli::RunConsole(arguments, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1);
}
