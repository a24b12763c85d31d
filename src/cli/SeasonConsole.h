// braidwell-mux --batch: every group of pairs named for media servers in some
// folders joined, reported group by group on a console.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "mux/SeasonBatch.h"

namespace braidwell::cli {

// Runs RunSeason on `folders` with `options`: a line on `out` per group as it
// ends (GroupLine), under it its alignments' report lines indented by two
// blanks, its warnings on `err`, the mux's status and progress on
// `err` when it is a terminal, then the summary line on `out`; a dry run
// begins with a line that says nothing is written. Returns the summary's exit
// status; 2 after a folder that cannot be read (reported on `err`); 128 + the
// signal's number when SIGINT or SIGTERM came (held back by the caller): the
// group under way leaves nothing behind, every group whose line is out stays
// as reported, and no later group starts.
[[nodiscard]] int RunSeasonConsole(const std::vector<std::string>& folders,
                                   const SeasonOptions& options, std::ostream& out,
                                   std::ostream& err, bool err_is_terminal);

}  // namespace braidwell::cli
