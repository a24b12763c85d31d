/*
 * Fixed tables that turn the enumerators of a problem report into stable text and into
 * consequences. One switch gives a problem kind its hyphenated name, and another gives the list of
 * players it troubles, each paired with an effect. Two small switches then name the player and the
 * effect in such a pair, so a caller can go from one kind to a full line of text. Nothing here
 * keeps state or depends on an order of calls. The name and the hit list of a kind live in
 * separate switches, so a new kind needs a case in both.
 */
#include "vobsub/PairProblems.h"

namespace braidwell::vobsub {

// The views point at string literals, so they stay valid for the whole run and can be stored
// without copying. The switch has no default label, which lets a compiler with enum-switch
// warnings report an enumerator that has no case.
std::string_view ProblemKindName(ProblemKind kind) {
  switch (kind) {
    case ProblemKind::kTimestampUnparsable:
      return "timestamp-unparsable";
    case ProblemKind::kFileposUnparsable:
      return "filepos-unparsable";
    case ProblemKind::kTimestampOutsideStream:
      return "timestamp-outside-stream";
    case ProblemKind::kTimestampBackwards:
      return "timestamp-backwards";
    case ProblemKind::kIndexMissing:
      return "index-missing";
    case ProblemKind::kIndexDuplicate:
      return "index-duplicate";
    case ProblemKind::kIndexAbove31:
      return "index-above-31";
    case ProblemKind::kTooManyStreams:
      return "too-many-streams";
    case ProblemKind::kLangIdxNoStream:
      return "langidx-no-stream";
    case ProblemKind::kFileposPastEnd:
      return "filepos-past-end";
    case ProblemKind::kFileposOffPack:
      return "filepos-off-pack";
    case ProblemKind::kFileposNotSubtitle:
      return "filepos-not-subtitle";
    case ProblemKind::kSubstreamMismatch:
      return "substream-mismatch";
    case ProblemKind::kSubstreamNoStream:
      return "substream-no-stream";
    case ProblemKind::kSubSizeNotWholePacks:
      return "sub-size-not-whole-packs";
    case ProblemKind::kLanguageCodeUnreadable:
      return "language-code-unreadable";
    case ProblemKind::kPaletteNotHex:
      return "palette-not-hex";
    case ProblemKind::kDelayCarriedOver:
      return "delay-carried-over";
    case ProblemKind::kCtrlZLine:
      return "ctrl-z-line";
    case ProblemKind::kFileposShared:
      return "filepos-shared";
    case ProblemKind::kPacketHeaderMpeg1:
      return "packet-header-mpeg1";
    case ProblemKind::kSystemHeader:
      return "system-header";
    case ProblemKind::kPacketLength:
      return "packet-length";
    case ProblemKind::kPictureCutShort:
      return "picture-cut-short";
    case ProblemKind::kPictureSize:
      return "picture-size";
    case ProblemKind::kPictureControl:
      return "picture-control";
    case ProblemKind::kPictureInterleaved:
      return "picture-interleaved";
    case ProblemKind::kPictureOutsideFrame:
      return "picture-outside-frame";
    case ProblemKind::kPictureManyStates:
      return "picture-many-states";
    case ProblemKind::kStrayPacks:
      return "stray-packs";
    case ProblemKind::kPaletteMissing:
      return "palette-missing";
    case ProblemKind::kPaletteShort:
      return "palette-short";
    case ProblemKind::kCustomColours:
      return "custom-colours";
    case ProblemKind::kLoneCarriageReturn:
      return "lone-carriage-return";
    case ProblemKind::kDelaysInOneStream:
      return "delays-in-one-stream";
    case ProblemKind::kSubNameCase:
      return "sub-name-case";
    case ProblemKind::kPictureWiderThanArea:
      return "picture-wider-than-area";
    case ProblemKind::kPictureNoStop:
      return "picture-no-stop";
    case ProblemKind::kTimestampLoose:
      return "timestamp-loose";
    case ProblemKind::kFileposInPackHeader:
      return "filepos-in-pack-header";
    case ProblemKind::kTimeFieldWide:
      return "time-field-wide";
    // This name shortens the enumerator's words instead of spelling them out, so names cannot be
    // worked out from the enumerators by rule; this table is the place to look them up.
    case ProblemKind::kCarriageReturnLineEnds:
      return "cr-line-ends";
    case ProblemKind::kTimestampRepeated:
      return "timestamp-repeated";
    case ProblemKind::kPictureControlBackwards:
      return "picture-control-backwards";
    case ProblemKind::kPictureSizeLarger:
      return "picture-size-larger";
    case ProblemKind::kPictureAreaEmpty:
      return "picture-area-empty";
    case ProblemKind::kPictureRowsPastData:
      return "picture-rows-past-data";
    case ProblemKind::kDelayNegative:
      return "delay-negative";
    case ProblemKind::kPaletteEntryShort:
      return "palette-entry-short";
    case ProblemKind::kPaletteNoBlank:
      return "palette-no-blank";
    case ProblemKind::kFieldSeparator:
      return "field-separator";
    case ProblemKind::kPacketUnknownStream:
      return "packet-unknown-stream";
    case ProblemKind::kIdxNameCase:
      return "idx-name-case";
    case ProblemKind::kSubNameNotUpper:
      return "sub-name-not-upper";
    case ProblemKind::kSubNameNotLower:
      return "sub-name-not-lower";
    case ProblemKind::kPictureNoColours:
      return "picture-no-colours";
    case ProblemKind::kPictureStartOnly:
      return "picture-start-only";
    case ProblemKind::kPackStartBroken:
      return "pack-start-broken";
    case ProblemKind::kPictureOutlastsNext:
      return "picture-outlasts-next";
    case ProblemKind::kDelayBeforeStreams:
      return "delay-before-streams";
    case ProblemKind::kPictureColoursCarried:
      return "picture-colours-carried";
    case ProblemKind::kTimestampKeyCase:
      return "timestamp-key-case";
    case ProblemKind::kFileposHexPrefix:
      return "filepos-hex-prefix";
    case ProblemKind::kTimestampTrailingText:
      return "timestamp-trailing-text";
    case ProblemKind::kIdKeyCase:
      return "id-key-case";
    case ProblemKind::kDelayKeyCase:
      return "delay-key-case";
    case ProblemKind::kDelayKeySpaced:
      return "delay-key-spaced";
    case ProblemKind::kMillisecondsShort:
      return "milliseconds-short";
    case ProblemKind::kFileposWide:
      return "filepos-wide";
  }
  // Reached only by a value that matches no case above, such as an integer cast to the enum. The
  // caller still gets printable text, but cannot tell from it which value came in.
  return "unknown";
}

// Names the first half of a pair from HitsOf. As with the problem names, the text is a literal and
// outlives any caller.
std::string_view PlayerName(Player player) {
  switch (player) {
    case Player::kFfmpeg:
      return "ffmpeg";
    case Player::kMplayer:
      return "mplayer";
    case Player::kVlc:
      return "vlc";
  }
  return "unknown";
}

// Names the second half of a pair from HitsOf. The text says what goes wrong in the player, not
// why; the reason is the problem kind the pair was asked for.
std::string_view EffectName(Effect effect) {
  switch (effect) {
    case Effect::kLost:
      return "lost";
    case Effect::kWrongTime:
      return "wrong-time";
    case Effect::kWrongColours:
      return "wrong-colours";
    case Effect::kWrongPlace:
      return "wrong-place";
    case Effect::kNotOffered:
      return "not-offered";
  }
  return "unknown";
}

// The kinds the catalogue holds are as the players showed them; the others
// (marked "read") as the players' source reads.
std::vector<PlayerHit> HitsOf(ProblemKind kind) {
  // Short local names keep each row below readable as player, then effect. The rows hold to one
  // order: ffmpeg, mplayer, vlc, and for a player with two effects the loss before the wrong time.
  // New rows should keep it, since callers receive the list as written here.
  constexpr Player kF = Player::kFfmpeg;
  constexpr Player kM = Player::kMplayer;
  constexpr Player kV = Player::kVlc;
  constexpr Effect kLost = Effect::kLost;
  constexpr Effect kTime = Effect::kWrongTime;
  constexpr Effect kColours = Effect::kWrongColours;
  constexpr Effect kPlace = Effect::kWrongPlace;
  constexpr Effect kNotOffered = Effect::kNotOffered;
  // Each call builds a new vector that the caller owns. A player missing from a row has no effect
  // listed for that kind.
  switch (kind) {
    case ProblemKind::kTimestampUnparsable:
      return {{kF, kNotOffered}, {kV, kLost}, {kV, kTime}};
    case ProblemKind::kFileposUnparsable:
      return {{kF, kNotOffered}, {kM, kLost}, {kV, kLost}};
    case ProblemKind::kTimestampOutsideStream:
      return {{kF, kNotOffered}};
    case ProblemKind::kTimestampBackwards:
      // A player may stand in a row more than once, so the list's size counts effects, not
      // players: this row has six entries for three players. A caller that wants the players alone
      // must drop the repeats.
      return {{kF, kLost}, {kF, kTime}, {kM, kLost}, {kM, kTime}, {kV, kLost}, {kV, kTime}};
    case ProblemKind::kIndexMissing:
      return {{kV, kNotOffered}};
    case ProblemKind::kIndexDuplicate:
      return {{kF, kNotOffered}, {kV, kNotOffered}};
    // Stacked labels share one row, so changing the row changes both kinds. Split them first if
    // only one is to differ.
    case ProblemKind::kIndexAbove31:
    case ProblemKind::kTooManyStreams:  // read
      return {{kF, kNotOffered}, {kM, kNotOffered}, {kV, kNotOffered}};
    case ProblemKind::kLangIdxNoStream:
      return {{kM, kNotOffered}};
    case ProblemKind::kFileposPastEnd:
    case ProblemKind::kFileposOffPack:
      return {{kF, kLost}, {kV, kLost}, {kV, kTime}};
    case ProblemKind::kFileposInPackHeader:
      // The same two vlc effects as for an offset past the end or off a pack, but with no ffmpeg
      // entry, which is why this kind has its own case.
      return {{kV, kLost}, {kV, kTime}};
    case ProblemKind::kFileposNotSubtitle:
      return {{kF, kLost}, {kM, kLost}, {kV, kLost}};
    case ProblemKind::kSubstreamMismatch:
      return {{kF, kLost}, {kM, kLost}, {kV, kLost}};
    case ProblemKind::kPaletteNotHex:
      return {{kF, kColours}, {kM, kColours}, {kV, kColours}};
    case ProblemKind::kDelayCarriedOver:
      return {{kF, kTime}, {kM, kTime}};
    case ProblemKind::kFileposShared:
      return {{kF, kLost}, {kM, kLost}, {kM, kTime}, {kV, kLost}, {kV, kTime}};
    case ProblemKind::kPacketHeaderMpeg1:
      return {{kM, kLost}, {kV, kLost}, {kV, kTime}};
    case ProblemKind::kSystemHeader:
      return {{kM, kLost}};
    case ProblemKind::kPacketLength:
    case ProblemKind::kPictureCutShort:
    case ProblemKind::kPictureControl:
    case ProblemKind::kPictureAreaEmpty:
    case ProblemKind::kTimestampRepeated:
      return {{kF, kLost}, {kM, kLost}, {kV, kLost}};
    case ProblemKind::kPictureSize:
    case ProblemKind::kPictureControlBackwards:
      return {{kM, kLost}};
    case ProblemKind::kPictureSizeLarger:
      return {{kM, kLost}, {kV, kLost}, {kV, kTime}};
    case ProblemKind::kPictureInterleaved:
      return {{kF, kLost}};
    case ProblemKind::kPictureOutsideFrame:
      return {{kF, kLost}, {kM, kPlace}, {kV, kPlace}};
    case ProblemKind::kPictureManyStates:  // read
      return {{kF, kTime}};
    case ProblemKind::kStrayPacks:
      return {{kM, kLost}};
    case ProblemKind::kPaletteMissing:
      // The effect depends on the player: without a palette mplayer loses the pictures, while the
      // other two show them in wrong colours. A palette that is merely short, next below, lists
      // vlc alone.
      return {{kF, kColours}, {kM, kLost}, {kV, kColours}};
    case ProblemKind::kPaletteShort:
      return {{kV, kColours}};
    case ProblemKind::kCustomColours:
      return {{kM, kColours}};
    case ProblemKind::kCarriageReturnLineEnds:
      return {{kM, kNotOffered}};
    case ProblemKind::kLoneCarriageReturn:
      return {{kV, kLost}, {kV, kTime}};
    case ProblemKind::kTimeFieldWide:
      return {{kF, kNotOffered}};
    case ProblemKind::kDelaysInOneStream:
      return {{kF, kTime}, {kM, kTime}};
    case ProblemKind::kSubNameCase:
      // The general name-case kind hits all three players. The narrower kinds further down, for an
      // index name or for a name that is not upper or not lower case, each list a single player.
      return {{kF, kNotOffered}, {kM, kNotOffered}, {kV, kNotOffered}};
    case ProblemKind::kPictureWiderThanArea:
    case ProblemKind::kPictureRowsPastData:
      return {{kF, kLost}, {kM, kPlace}, {kV, kLost}};
    case ProblemKind::kPictureNoStop:
      return {{kF, kLost}, {kF, kTime}, {kM, kLost}};
    case ProblemKind::kPictureStartOnly:
      return {{kF, kLost}};
    case ProblemKind::kPictureNoColours:
      return {{kF, kLost}, {kM, kLost}, {kV, kColours}};
    case ProblemKind::kDelayNegative:
      return {{kM, kTime}, {kV, kTime}};
    case ProblemKind::kPaletteEntryShort:
      return {{kF, kColours}, {kM, kColours}, {kV, kColours}};
    case ProblemKind::kPaletteNoBlank:
      return {{kM, kLost}};
    case ProblemKind::kPacketUnknownStream:
      return {{kM, kLost}};
    case ProblemKind::kIdxNameCase:
      return {{kM, kNotOffered}};
    case ProblemKind::kSubNameNotUpper:
      return {{kF, kNotOffered}};
    case ProblemKind::kSubNameNotLower:
      // Here vlc is listed with a loss, whereas the general name-case kind lists it as not
      // offering the stream, so the two rows cannot be merged.
      return {{kV, kLost}};
    case ProblemKind::kPackStartBroken:
      return {{kV, kLost}, {kV, kTime}};
    case ProblemKind::kPictureOutlastsNext:
      return {{kV, kPlace}};
    case ProblemKind::kDelayBeforeStreams:
      return {{kV, kTime}};
    case ProblemKind::kPictureColoursCarried:
      return {{kV, kColours}};
    case ProblemKind::kTimestampKeyCase:
      return {{kF, kLost}, {kV, kLost}, {kV, kTime}};
    case ProblemKind::kFileposHexPrefix:
      return {{kM, kLost}, {kM, kTime}};
    case ProblemKind::kIdKeyCase:
      return {{kF, kNotOffered}, {kV, kNotOffered}};
    case ProblemKind::kDelayKeyCase:
      // A delay key in another case leaves vlc out; a key with a space, in the next case, adds it.
      return {{kF, kTime}, {kM, kTime}};
    case ProblemKind::kDelayKeySpaced:
      return {{kF, kTime}, {kM, kTime}, {kV, kTime}};
    case ProblemKind::kMillisecondsShort:
      return {{kF, kTime}, {kM, kTime}};
    case ProblemKind::kFileposWide:
      return {{kM, kLost}};
    // What only Braidwell's programs refuse.
    case ProblemKind::kSubstreamNoStream:
    // These kinds have names like the rest but yield an empty list, so an empty result does not
    // mean that there is no problem. Callers must cope with a kind that has no players to show.
    case ProblemKind::kSubSizeNotWholePacks:
    case ProblemKind::kLanguageCodeUnreadable:
    case ProblemKind::kCtrlZLine:
    case ProblemKind::kTimestampLoose:
    case ProblemKind::kFieldSeparator:
    case ProblemKind::kTimestampTrailingText:
      return {};
  }
  // A value with no case gives the same empty list as the kinds just above, so the result alone
  // cannot tell the two apart. A new enumerator left out of this switch would therefore look like
  // one that no player minds.
  return {};
}

}  // namespace braidwell::vobsub
