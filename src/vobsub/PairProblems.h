// What can be wrong with a pair, as the check reports it: each kind with a
// stable name that the JSON report carries, and one problem as found.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace braidwell::vobsub {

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
  kLanguageCodeUnreadable,  // an id line's code is empty or not letters alone
  kPaletteNotHex,           // a palette entry that is no hexadecimal colour
  kDelayCarriedOver,        // a delay line that players carry into later streams
  kCtrlZLine,               // a line that begins with Ctrl-Z, with text after it
  kFileposShared,           // two timestamp lines with one filepos
  kPacketHeaderMpeg1,       // a subtitle packet with MPEG-1 header flags
  kSystemHeader,            // a system header inside a subtitle pack
  kPacketLength,            // a packet whose length disagrees with its pack
  kPictureCutShort,         // a subtitle's packs end before its picture's size
  kPictureSize,             // a subtitle's packs carry more than its picture's size
  kPictureControl,          // a picture whose control sequences cannot be read
  kPictureInterleaved,      // a picture whose packs another stream's packs interrupt
  kPictureOutsideFrame,     // a picture whose area reaches past the index's frame
  kPictureManyStates,       // a picture with more display states than are drawn
  kStrayPacks,              // subtitle packs that belong to no subtitle
};
[[nodiscard]] std::string_view ProblemKindName(ProblemKind kind);

struct Problem {
  ProblemKind kind;
  std::optional<int> line;             // the index line, counted from 1
  std::optional<std::int64_t> offset;  // the byte offset in the .sub
  std::optional<int> stream;           // the stream it concerns, counted from 0
  std::string text;                    // one sentence: what is wrong, what players do
};

}  // namespace braidwell::vobsub
