// braidwell-bench-workload: writes the VobSub pairs that the benchmark script muxes.
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "Workload.h"

// The .idx paths go to stdout, one a line, and messages go to stderr, so a script can read the
// paths alone. A wrong argument count or range exits with 2, any exception with 1.
int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    std::cerr << "usage: braidwell-bench-workload FOLDER INPUTS SUB_MIB [TIMESTAMP_LINES]\n"
                 "Writes FOLDER/in01.idx/.sub ... with SUB_MIB MiB of subtitle data each.\n";
    return 2;
  }
  try {
    braidwell::bench::WorkloadSpec wanted;
    // std::stoi throws on text that starts with no number, so "abc" ends in the handler below with
    // status 1, not 2.
    wanted.inputs = std::stoi(argv[2]);
    wanted.sub_mib = std::stoi(argv[3]);
    wanted.timestamp_lines = argc == 5 ? std::stoi(argv[4]) : 0;
    if (wanted.inputs < 1 || wanted.inputs > 99 || wanted.sub_mib < 0 ||
        wanted.timestamp_lines < 0) {
      std::cerr << "braidwell-bench-workload: INPUTS is 1 to 99, sizes are not negative\n";
      return 2;
    }
    for (const auto& path : braidwell::bench::WriteWorkload(argv[1], wanted)) {
      std::cout << path << '\n';
    }
  } catch (const std::exception& failure) {
    std::cerr << "braidwell-bench-workload: " << failure.what() << '\n';
    return 1;
  }
  return EXIT_SUCCESS;
}
