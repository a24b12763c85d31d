// The pair check: reads an index and its .sub once each, front to back, and
// reports what a player will see, without changing anything.
#pragma once

#include <string>

#include "check/PairReport.h"
#include "vobsub/PairIndex.h"

namespace braidwell::check {

// Checks the pair of the index at `idx_path` and the .sub at `sub_path`. The
// .sub is read through a buffer of fixed size, so memory grows with the index
// (its streams and timestamp lines) but never with the .sub. No content of
// either file is an error: what is wrong becomes a problem of the report. A
// file that cannot be read throws IoError with its path.
[[nodiscard]] PairReport CheckPair(const std::string& idx_path, const std::string& sub_path);
// The same with the index already read from `idx_path`.
[[nodiscard]] PairReport CheckPair(const vobsub::PairIndex& index, const std::string& idx_path,
                                   const std::string& sub_path);

// The text of a substream number: "0x21".
[[nodiscard]] std::string SubstreamText(int number);

}  // namespace braidwell::check
