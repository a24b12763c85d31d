// Pairs for the check and split tests: streams whose subtitles span several
// packs, laid out in runs or interleaved, every pack's bytes distinct.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/Fixtures.h"

namespace braidwell::testing {

struct SubtitleStream {
  std::string language = "en";
  int subtitles = 2;
  int packs_per_subtitle = 1;
  std::uint8_t substream = 0x20;   // carried by every pack of the stream
  std::uint8_t header_length = 5;  // the PES header data length of its packs
};

struct PairBytes {
  std::string idx;
  std::string sub;
};

// An index in the VobSub layout (MakeIdx) and its packs. In runs, each stream's
// packs follow the previous stream's; interleaved, the streams take turns
// subtitle by subtitle, as in a DVD rip. Each pack is filled with its own byte
// value, so that packs out of place show.
[[nodiscard]] PairBytes MakeStreamPair(const std::vector<SubtitleStream>& streams,
                                       bool interleaved = false);

// Writes <dir>/<name>.idx and .sub and returns the .idx path.
std::string WriteStreamPair(const TempDir& dir, const std::string& name,
                            const std::vector<SubtitleStream>& streams, bool interleaved = false);

// The lines of an index from its first id line on: its stream sections.
[[nodiscard]] std::string StreamSections(const std::string& idx_text);

}  // namespace braidwell::testing
