/*
 * Maps the two enumerations of a pair report to fixed text by plain lookups that keep no state.
 * Both functions return views of string literals, so a result stays valid for the whole run.
 */
#include "pair/PairReport.h"

namespace braidwell::pair {

std::string_view ProblemKindName(ProblemKind kind) {
  // With no default case, a compiler that warns about unhandled enumerators can point out a kind
  // that has no name here.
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
  }
  // Reached only by a value that matches no case, such as an integer cast to the enum.
  return "unknown";
}

std::string_view OwnershipName(Ownership ownership) {
  return ownership == Ownership::kSubstream ? "substream" : "runs";
}

}  // namespace braidwell::pair
