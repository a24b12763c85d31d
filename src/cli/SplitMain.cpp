// braidwell-split: takes a VobSub pair apart, one pair per stream.
#include <iostream>
#include <string>
#include <vector>

#include "cli/PairPrograms.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return braidwell::cli::RunSplit(arguments, std::cout, std::cerr);
}
