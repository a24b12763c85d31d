// braidwell-check: reports what a player will see in VobSub pairs.
#include <iostream>
#include <string>
#include <vector>

#include "cli/PairPrograms.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return braidwell::cli::RunCheck(arguments, std::cout, std::cerr);
}
