// Prints the arguments the window program's batch mode would take from this
// process's command line, one a line between brackets, so that a test can
// start it with a command line of its own making and read them back.
#include <cstdio>

#include "mux/CommandLine.h"

int main(int argc, char* argv[]) {
  for (const std::string& argument : braidwell::BatchArguments(argc, argv)) {
    std::printf("[%s]\n", argument.c_str());
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
