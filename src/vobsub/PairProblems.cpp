#include "vobsub/PairProblems.h"

namespace braidwell::vobsub {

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
  }
  return "unknown";
}

}  // namespace braidwell::vobsub
