// Pairs named as media servers read subtitle files, <base>.<language>[.<flag>...].idx:
// what a name says, how such pairs group and order into one merged pair named
// <base>.idx, and the language and name each stream then carries.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "edits/InputEdits.h"

namespace braidwell::media {

// The flags a name may carry after its language, any letter case.
enum class MediaFlag { kForced, kSdh, kCc, kHi, kDefault };

// What the name of one .idx says.
struct MediaName {
  std::string base;              // the path up to the language: its folder and base name
  std::string written_language;  // as the name writes it: "en", "eng", "English"
  std::string language;          // its two-letter code
  std::vector<MediaFlag> flags;  // in the order written, each once

  [[nodiscard]] bool Has(MediaFlag flag) const;
};

// Reads `idx_path`'s file name as <base>.<language>[.<flag>...].idx (".idx" in
// any letter case): the language a two- or three-letter code or an English
// name as vobsub::TwoLetterCode reads it, the flags forced, sdh, cc, hi,
// default. A last segment that is both a flag and a language ("Show.hi.idx") is
// the language when no language stands before it. Nothing when the name is
// not of that form or the base would be empty.
[[nodiscard]] std::optional<MediaName> ReadMediaName(std::string_view idx_path);

// "de", "de(forced)", "en(sdh,default)": a pair in a report line.
[[nodiscard]] std::string PairLabel(const MediaName& name);

// The alt: name of the pair's streams: the language's English name and its
// flags but default, "German", "German (forced)", "English (forced, SDH)".
[[nodiscard]] std::string StreamName(const MediaName& name);

// The edits that make a pair's streams carry what its name says: each stream
// whose id line has no known two-letter code (`stream_languages`, one per
// stream, as the id lines write it: "", "xx", "--", "und") takes the name's
// language; every stream takes StreamName; the default flag makes its first
// stream the merged default.
[[nodiscard]] edits::InputEdits PairEdits(const MediaName& name,
                                          std::span<const std::string> stream_languages);

// The value of --order: languages separated by commas, each read as
// vobsub::TwoLetterCode reads it; their two-letter codes. Throws
// edits::EditOptionError for an empty or unknown one:
// "--order: xx names no language".
[[nodiscard]] std::vector<std::string> ReadLanguageOrder(std::string_view list);

struct MediaPair {
  std::string idx_path;
  MediaName name;
};

// The pairs of one base, to be joined into OutputIdx() and OutputSub().
struct MediaGroup {
  std::string base;
  std::vector<MediaPair> pairs;  // in stream order

  [[nodiscard]] std::string OutputIdx() const { return base + ".idx"; }
  [[nodiscard]] std::string OutputSub() const { return base + ".sub"; }
  // The base without its folder: the group's name in a report.
  [[nodiscard]] std::string Title() const;
};

// Puts a group's pairs in stream order. Without `order` (two-letter codes):
// the full pairs, then the forced ones, each sorted by its language as the
// names write it, letter case aside, then by path. With it: the languages it names
// in its order, then the others, each language's full pairs before its forced
// ones.
void OrderPairs(std::vector<MediaPair>& pairs, std::span<const std::string> order);

// The groups of the .idx paths among `paths` whose names ReadMediaName reads,
// by base (folder included), sorted by base, each in OrderPairs's order. A
// path that is another group's output (a merged pair of an earlier run) is
// in no group.
[[nodiscard]] std::vector<MediaGroup> GroupMediaPairs(std::span<const std::string> paths,
                                                      std::span<const std::string> order);

// The group `paths` make in the order given, for a mux of exactly these
// pairs: nothing unless ReadMediaName reads every one and they share one base.
[[nodiscard]] std::optional<MediaGroup> GroupAsGiven(std::span<const std::string> paths);

}  // namespace braidwell::media
