// braidwell-split: takes a VobSub pair apart, one pair per stream.
#include <iostream>
#include <string>
#include <vector>

#include "cli/PairPrograms.h"
#include "io/Process.h"

int main(int argc, char** argv) {
  const braidwell::sys::ConsoleOutput console;
  const std::vector<std::string> arguments = braidwell::sys::ProgramArguments(argc, argv);
  return braidwell::cli::RunSplit(arguments, std::cout, std::cerr);
}
