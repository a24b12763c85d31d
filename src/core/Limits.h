// The limits of a mux and of the input list.
#pragma once

#include <cstdint>

namespace braidwell {

// Positions in each path table.
inline constexpr int kTableSize = 100;
inline constexpr int kMaxInputs = 99;
inline constexpr int kMaxStreams = 99;
// Above this many streams, players may not offer them all.
inline constexpr int kStreamWarningLimit = 32;
// Fileposes are signed 32-bit numbers, so the merged .sub file stays below 2 GiB.
inline constexpr std::int64_t kMaxMergedSize = std::int64_t{1} << 31;

}  // namespace braidwell
