// What a pair check finds: the header settings, each stream with what it owns
// in the .sub, and the problems a player will meet.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vobsub/PairIndex.h"

namespace braidwell::check {

using vobsub::Header;
using vobsub::Problem;
using vobsub::ProblemKind;
using vobsub::StreamReport;

// How the packs of the .sub are given to the streams.
enum class Ownership {
  kSubstream,  // by substream number: the packs carry their streams' numbers
  kRuns,       // by position: each pack is the stream's whose filepos comes last before it
};
[[nodiscard]] std::string_view OwnershipName(Ownership ownership);

struct PairReport {
  std::string idx_path;
  std::string sub_path;
  std::int64_t sub_bytes = 0;
  std::int64_t packs = 0;           // whole 2048-byte packs
  std::int64_t subtitle_packs = 0;  // of those, packs with a private-stream-1 packet
  Header header;
  Ownership ownership = Ownership::kRuns;
  std::vector<StreamReport> streams;
  // Index lines first, in line order, then .sub offsets; each with the players
  // it hits, or none for a note (Problem::IsNote).
  std::vector<Problem> problems;
};

// Whether the report holds a problem that is not a note: what makes
// braidwell-check exit with status 1.
[[nodiscard]] bool HasPlayerProblem(const PairReport& report);

}  // namespace braidwell::check
