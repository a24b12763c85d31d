// The console programs that work on one pair at a time, braidwell-check,
// braidwell-split and braidwell-edit: each takes its arguments (without the
// program's name) and its output streams, and returns its exit status.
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

// braidwell-edit [-o PATH] EDITS... PAIR.idx: PAIR.idx with its edits (the
// input options of braidwell-mux) written as PAIR.Edited.idx and .sub, or as
// PATH and its .sub; the edits' reports and the warnings on `err`, then the
// names written on `out`, .sub then .idx. Returns 0 after the edit, 1 after a
// refusal (an output's name taken) or a usage error (no edit, an edit that
// changes nothing, not one pair), 2 after a failure, 128 + the signal's number
// when SIGINT or SIGTERM came (the caller holds them back: InterruptionsHeld),
// with whatever the edit created removed.
[[nodiscard]] int RunEdit(const std::vector<std::string>& arguments, std::ostream& out,
                          std::ostream& err, bool err_is_terminal);

}  // namespace braidwell::cli
