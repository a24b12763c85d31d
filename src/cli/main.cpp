// braidwell-mux: joins VobSub pairs from the command line.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/ConsoleProgram.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return braidwell::cli::RunConsole(arguments, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1);
}
