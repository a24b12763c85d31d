// What a pair check finds: the header settings, each stream with what it owns
// in the .sub, and the problems a player will meet.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pair/IndexFields.h"

namespace braidwell::pair {

// The kinds of problem, each with a stable name (ProblemKindName) that the
// JSON report carries.
enum class ProblemKind {
  kTimestampUnparsable,     // a timestamp line whose time does not parse
  kFileposUnparsable,       // a timestamp line whose filepos does not parse
  kTimestampOutsideStream,  // a timestamp line before the first id line
  kTimestampBackwards,      // a time before the one of the stream's line before it
  kIndexMissing,            // an id line that declares no index
  kIndexDuplicate,          // an index declared by two id lines
  kIndexAbove31,            // an index a player's 32 streams cannot hold
  kTooManyStreams,          // more than 32 id lines
  kLangIdxNoStream,         // langidx names no declared index
  kFileposPastEnd,          // a filepos at or beyond the end of the .sub
  kFileposOffPack,          // a filepos that is not the start of a whole pack
  kFileposNotSubtitle,      // the pack at a filepos is no subtitle pack
  kSubstreamMismatch,       // the pack at a filepos carries another stream's number
  kSubstreamNoStream,       // packs whose number names no stream
  kSubSizeNotWholePacks,    // the .sub ends inside a pack
};
[[nodiscard]] std::string_view ProblemKindName(ProblemKind kind);

struct Problem {
  ProblemKind kind;
  std::optional<int> line;             // the index line, counted from 1
  std::optional<std::int64_t> offset;  // the byte offset in the .sub
  std::optional<int> stream;           // the stream it concerns, counted from 0
  std::string text;                    // one sentence: what is wrong, what players do
};

struct Header {
  std::optional<FrameSize> frame_size;
  std::optional<std::vector<std::string>> palette;
  std::optional<CustomColours> custom_colours;  // only when switched on
  std::optional<std::uint32_t> langidx;
  int langidx_line = 0;  // 0: no langidx line
  std::optional<bool> forced_subs;
};

struct DelayLine {
  int line = 0;
  std::string text;                // as written after "delay:", trimmed
  std::optional<std::int64_t> ms;  // nothing when it does not parse
};

struct StreamReport {
  int line = 0;               // the id line
  std::string language;       // the code on the id line
  std::string language_name;  // from the mux's language table
  std::optional<std::uint32_t> declared_index;
  int subtitles = 0;                       // timestamp lines
  std::optional<std::int64_t> first_time;  // of the first timestamp line that parses
  std::optional<std::int64_t> last_time;   // of the last one
  std::int64_t packs = 0;                  // whole packs it owns in the .sub
  std::vector<DelayLine> delays;
};

// How the packs of the .sub are given to the streams.
enum class Ownership {
  kSubstream,  // by substream number: the packs carry their streams' numbers
  kRuns,       // by position: each stream's run from its first filepos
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
  std::vector<Problem> problems;  // index lines first, in line order, then .sub offsets
};

}  // namespace braidwell::pair
