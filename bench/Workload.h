// Benchmark workloads: one-language VobSub pairs of a chosen size, made from the
// sample maker's subtitles repeated, so that peers can read them too.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace braidwell::bench {

struct WorkloadSpec {
  int inputs = 2;           // pairs to write, 1 to 99
  int sub_mib = 1;          // size of each .sub file in MiB
  int timestamp_lines = 0;  // timestamp lines per .idx; 0 means one per subtitle
};

// Writes folder/inNN.idx and folder/inNN.sub (NN from 01) and returns the .idx
// paths in order. Each .sub is the sample subtitles repeated up to sub_mib MiB;
// each .idx holds one stream whose timestamp lines point at those subtitles,
// cycling over them when more lines than subtitles are asked for. Throws
// std::runtime_error when a file cannot be written.
std::vector<std::string> WriteWorkload(const std::filesystem::path& folder,
                                       const WorkloadSpec& wanted);

}  // namespace braidwell::bench
