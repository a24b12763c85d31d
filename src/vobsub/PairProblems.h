// What can be wrong with a pair, as the check reports it: each kind with a
// stable name that the JSON report carries, what it makes each player show
// wrong, and one problem as found.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace braidwell::vobsub {

// The kinds of problem, each with a stable name (ProblemKindName) that the
// JSON report carries.
enum class ProblemKind {
  kTimestampUnparsable,      // a timestamp line whose time does not parse
  kFileposUnparsable,        // a timestamp line whose filepos does not parse
  kTimestampOutsideStream,   // a timestamp line before the first id line
  kTimestampBackwards,       // a time before the one of the stream's line before it
  kIndexMissing,             // an id line that declares no index
  kIndexDuplicate,           // an index declared by two id lines
  kIndexAbove31,             // an index a player's 32 streams cannot hold
  kTooManyStreams,           // more than 32 id lines
  kLangIdxNoStream,          // langidx names no declared index
  kFileposPastEnd,           // a filepos at or beyond the end of the .sub
  kFileposOffPack,           // a filepos that is not the start of a whole pack
  kFileposNotSubtitle,       // the pack at a filepos is no subtitle pack
  kSubstreamMismatch,        // the pack at a filepos carries another stream's number
  kSubstreamNoStream,        // packs whose number names no stream
  kSubSizeNotWholePacks,     // the .sub ends inside a pack
  kLanguageCodeUnreadable,   // an id line's code is empty or not letters alone
  kPaletteNotHex,            // a palette entry that is no hexadecimal colour
  kDelayCarriedOver,         // a delay line that players carry into later streams
  kCtrlZLine,                // a line that begins with Ctrl-Z, with text after it
  kFileposShared,            // two timestamp lines with one filepos
  kPacketHeaderMpeg1,        // a subtitle packet with MPEG-1 header flags
  kSystemHeader,             // a system header inside a subtitle pack
  kPacketLength,             // a packet whose length disagrees with its pack
  kPictureCutShort,          // a subtitle's packs end before its picture's size
  kPictureSize,              // a subtitle's packs carry more than its picture's size
  kPictureControl,           // a picture whose control sequences cannot be read
  kPictureInterleaved,       // a picture whose packs another stream's packs interrupt
  kPictureOutsideFrame,      // a picture whose area reaches past the index's frame
  kPictureManyStates,        // a picture with more display states than are drawn
  kStrayPacks,               // subtitle packs that belong to no subtitle
  kPaletteMissing,           // no palette line in the header
  kPaletteShort,             // a palette of fewer than 16 colours
  kCustomColours,            // custom colors switched on
  kLoneCarriageReturn,       // a CR alone among lines that end otherwise
  kDelaysInOneStream,        // more than one delay line in a stream
  kSubNameCase,              // a .sub found only by a case-blind lookup of its name
  kPictureWiderThanArea,     // run-length rows longer than the display area is wide
  kPictureNoStop,            // a picture without a stop-display command
  kTimestampLoose,           // a time players read that is not written hh:mm:ss:mmm
  kFileposInPackHeader,      // a filepos inside its pack's header, before the packet
  kTimeFieldWide,            // a time field wider than ffmpeg reads
  kCarriageReturnLineEnds,   // an index whose every line ends in CR alone
  kTimestampRepeated,        // a time the same as the one of the stream's line before it
  kPictureControlBackwards,  // a control sequence that points back to an earlier one
  kPictureSizeLarger,        // a size field past the packets, whose bytes read whole
  kPictureAreaEmpty,         // a display area of no rows or no columns
  kPictureRowsPastData,      // an area with more rows than its run-length data holds
  kDelayNegative,            // a delay line with a negative time
  kPaletteEntryShort,        // a palette entry of fewer than six hexadecimal digits
  kPaletteNoBlank,           // a palette line without a blank after "palette:"
  kFieldSeparator,           // a tab or nothing after a field's colon, where a blank belongs
  kPacketUnknownStream,      // a pack of a stream mplayer does not read past
  kIdxNameCase,              // an index whose extension is not ".idx" in lower case
  kSubNameNotUpper,          // an ".IDX" whose .sub is not named ".SUB", as ffmpeg looks for
  kSubNameNotLower,          // a .sub not named ".sub", as VLC looks for, beside an ".IDX"
  kPictureNoColours,         // a picture without a colour or a contrast command
  kPictureStartOnly,         // a picture whose one sequence starts it and nothing stops it
  kPackStartBroken,          // a pack of a picture whose pack start code is broken
  kPictureOutlastsNext,      // a picture whose stop comes after the next subtitle's stop
  kDelayBeforeStreams,       // a delay line before the first id line
  kPictureColoursCarried,    // a later picture of a stream without colour or contrast command
  kTimestampKeyCase,         // a timestamp line whose "timestamp:" is written otherwise
  kFileposHexPrefix,         // a filepos written with "0x" before its digits
  kTimestampTrailingText,    // a timestamp line with a further field after its filepos
  kIdKeyCase,                // an id line whose "id:" is written otherwise, such as "Id:"
  kDelayKeyCase,             // a delay line whose "delay:" is in another letter case
  kDelayKeySpaced,           // a delay line with a blank before the colon of "delay:"
  kMillisecondsShort,        // a timestamp line whose milliseconds have fewer than three digits
  kFileposWide,              // a filepos of more than nine digits
};
[[nodiscard]] std::string_view ProblemKindName(ProblemKind kind);

// The players whose showing the check foretells, as judged in ffmpeg 5.1,
// mplayer 1.5 and VLC 3.0 (tests/data/players/catalogue.tsv).
enum class Player { kFfmpeg, kMplayer, kVlc };
// What a player shows wrong: subtitles lost, shown at a wrong time, in wrong
// colours or in a wrong place, or the stream not offered at all.
enum class Effect { kLost, kWrongTime, kWrongColours, kWrongPlace, kNotOffered };
// The stable names: "ffmpeg", "mplayer", "vlc"; "lost", "wrong-time",
// "wrong-colours", "wrong-place", "not-offered".
[[nodiscard]] std::string_view PlayerName(Player player);
[[nodiscard]] std::string_view EffectName(Effect effect);

struct PlayerHit {
  Player player;
  Effect effect;
  bool operator==(const PlayerHit&) const = default;
};

// What the players show wrong in a pair with a problem of `kind`, in player
// order, more than one effect for a player when it has them. Empty for the
// kinds that only Braidwell's own programs refuse: those are notes.
[[nodiscard]] std::vector<PlayerHit> HitsOf(ProblemKind kind);

struct Problem {
  ProblemKind kind;
  std::optional<int> line;             // the index line, counted from 1
  std::optional<std::int64_t> offset;  // the byte offset in the .sub
  std::optional<int> stream;           // the stream it concerns, counted from 0
  std::string text;                    // one sentence: what is wrong, what players do
  std::vector<PlayerHit> hits = {};    // HitsOf(kind), filled in by the check
  // A note: no player shows the pair wrong for it; only Braidwell's programs mind.
  [[nodiscard]] bool IsNote() const { return hits.empty(); }
};

}  // namespace braidwell::vobsub
