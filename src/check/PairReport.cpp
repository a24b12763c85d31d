/*
 * Gives the report's name for each way of assigning packs, and tells whether any problem is more
 * than a note.
 */
#include "check/PairReport.h"

#include <algorithm>

namespace braidwell::check {

std::string_view OwnershipName(Ownership ownership) {
  return ownership == Ownership::kSubstream ? "substream" : "runs";
}

bool HasPlayerProblem(const PairReport& report) {
  return std::any_of(report.problems.begin(), report.problems.end(),
                     [](const Problem& problem) { return !problem.IsNote(); });
}

}  // namespace braidwell::check
