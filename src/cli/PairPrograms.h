// The console programs braidwell-check and braidwell-split: each takes its
// arguments (without the program's name) and its output streams, and returns
// its exit status.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace braidwell::cli {

// braidwell-check [--json] PAIR.idx [MORE.idx ...]: a report per pair on `out`
// (text, or one JSON document per line). Returns 0 when no problem was found,
// 1 when at least one was, 2 when a file could not be read (its message on
// `err`) or the arguments are wrong.
[[nodiscard]] int RunCheck(const std::vector<std::string>& arguments, std::ostream& out,
                           std::ostream& err);

// braidwell-split [--stream N | --lang CODE] [-o FOLDER] PAIR.idx: the names
// written on `out`, .sub then .idx for each stream, warnings on `err`. Returns
// 0 after a split, 1 after a refusal or a usage error, 2 after a failure.
[[nodiscard]] int RunSplit(const std::vector<std::string>& arguments, std::ostream& out,
                           std::ostream& err);

}  // namespace braidwell::cli
