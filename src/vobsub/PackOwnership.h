// Which stream owns each pack of a .sub: the one rule that the mux (which
// numbers the packs of its output by it), the check (which reports by it) and
// the split (which shares the packs out by it) all follow. It is decided up
// front, per input, from what the index says of the input's streams.
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "vobsub/PairIndex.h"

namespace braidwell::vobsub {

// One stream of an input, as the merged index lists it.
struct StreamMarks {
  int number = 0;                               // its number N in the merged index
  std::optional<std::uint32_t> declared_index;  // the index its own id line declared
  std::vector<std::uint32_t> fileposes;         // its timestamp lines', moved into the merged .sub
};

// One input's part of the merged .sub.
struct InputSpan {
  std::int64_t begin = 0;            // where its .sub begins in the merged .sub
  std::int64_t end = 0;              // where the next one begins (the end of the file for the last)
  std::vector<StreamMarks> streams;  // its id lines, in order
  // The substream numbers its valid packs carry. Only inputs with two or more
  // streams need it (SubstreamsPresent gathers it).
  std::bitset<256> numbers_present;
};

// What the renumbering does to the valid packs that begin inside [begin, end).
struct PackRun {
  std::int64_t begin = 0;
  std::int64_t end = 0;
  // Every pack gets this number. When empty, a pack carrying a number listed as
  // the first of a pair in `renamed` gets the second, and any other keeps its own.
  std::optional<std::uint8_t> number;
  std::vector<std::pair<std::uint8_t, std::uint8_t>> renamed;

  friend bool operator==(const PackRun&, const PackRun&) = default;
};

// The runs in file order, disjoint; packs outside every run keep their numbers.
using SubstreamPlan = std::vector<PackRun>;

// The number of stream N: the low eight bits of 0x20 + N.
[[nodiscard]] std::uint8_t SubstreamNumber(int number);

// The plan for a merged .sub made of `inputs`, whose spans are whole packs laid
// end to end. Per input:
// - no stream: no run, its packs keep their numbers;
// - one stream: the whole span is that stream's;
// - two or more streams whose packs are tagged (at least two different numbers
//   present are 0x20 + an index its streams declare): each pack goes to the
//   first stream that declares the index its number names; others keep theirs;
// - otherwise the fileposes inside the span say where each stream's packs begin:
//   a pack belongs to the stream of the greatest filepos at or below its start
//   (for equal fileposes the stream listed last), and packs before the smallest
//   filepos belong to the stream that owns it. Without any such filepos every
//   pack keeps its number.
// Fileposes are compared with the span as unsigned numbers.
[[nodiscard]] SubstreamPlan PlanSubstreams(std::span<const InputSpan> inputs);

// The number a valid pack carrying `current` gets under `run`, or nothing when
// it keeps its own.
[[nodiscard]] std::optional<std::uint8_t> NumberUnder(const PackRun& run, std::uint8_t current);

// A pack's entry among a pair's substream numbers when it holds no subtitle packet.
inline constexpr std::int16_t kNotSubtitle = -1;
inline constexpr int kNoStream = -1;

// Which stream owns each pack of one pair on its own, numbered as if the pair
// were the only input of a mux: the pack that the mux would have carry
// 0x20 + N is stream N's (N counted from 0 in the order of the id lines).
struct PairOwnership {
  bool tagged = false;      // its packs carry their streams' numbers
  std::vector<int> owners;  // per pack, its stream or kNoStream
};
// `declared` holds each stream's declared index, `timestamps` every filepos
// that parses with its stream, `numbers` each pack's substream number or
// kNotSubtitle (the last pack may be one the file cuts short).
[[nodiscard]] PairOwnership OwnPairPacks(std::span<const std::optional<std::uint32_t>> declared,
                                         std::span<const TimestampRef> timestamps,
                                         std::span<const std::int16_t> numbers);

}  // namespace braidwell::vobsub
