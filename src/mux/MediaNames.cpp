// The media servers' naming of subtitle files, read and written.
#include "mux/MediaNames.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <tuple>

#include "edits/EditOptions.h"
#include "io/Paths.h"
#include "vobsub/Ascii.h"
#include "vobsub/Languages.h"

namespace braidwell::media {
namespace {

// One row per flag. PairLabel writes the file spelling and StreamName the other, so the two can
// differ in case or leave a flag out.
struct FlagSpelling {
  MediaFlag flag;
  std::string_view in_file;  // as a file name carries it, lower case
  std::string_view in_name;  // in a stream's name; empty: not named
};

constexpr std::array<FlagSpelling, 5> kFlags = {{
    {MediaFlag::kForced, "forced", "forced"},
    {MediaFlag::kSdh, "sdh", "SDH"},
    {MediaFlag::kCc, "cc", "CC"},
    {MediaFlag::kHi, "hi", "HI"},
    {MediaFlag::kDefault, "default", ""},
}};

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::ranges::transform(lower, lower.begin(), vobsub::ToLower);
  return lower;
}

// Compares the whole segment in any case: "Forced" is a flag, "forced2" is not. The result points
// into kFlags, or is null.
const FlagSpelling* FlagOf(std::string_view segment) {
  const std::string lower = Lower(segment);
  const auto* found = std::ranges::find(kFlags, lower, &FlagSpelling::in_file);
  return found == kFlags.end() ? nullptr : found;
}

// Gives at least one segment, and keeps empty ones: "Film..en" is "Film", "" and "en". The
// segments are views into `stem`, which must outlive them.
std::vector<std::string_view> DotSegments(std::string_view stem) {
  std::vector<std::string_view> segments;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = stem.find('.', start);
    // Without a further dot the length is huge, and substr cuts it to what is left.
    segments.push_back(stem.substr(start, dot - start));
    if (dot == std::string_view::npos) return segments;
    start = dot + 1;
  }
}

// The name read with the language at `at` of `segments`; nothing when the segment
// there is no language or the base is empty.
std::optional<MediaName> NameWithLanguageAt(std::string_view folder,
                                            const std::vector<std::string_view>& segments,
                                            std::size_t at) {
  // A language in the first segment would leave no base before it.
  if (at == 0) return std::nullopt;
  const auto code = vobsub::TwoLetterCode(segments[at]);
  if (!code) return std::nullopt;
  MediaName name;
  name.base = std::string(folder);
  for (std::size_t i = 0; i < at; ++i) {
    if (i > 0) name.base += '.';
    name.base.append(segments[i]);
  }
  // Reached with an empty first segment: ".en.idx" has "" before "en", so the base is nothing but
  // the folder.
  if (name.base.size() == folder.size()) return std::nullopt;
  name.written_language = std::string(segments[at]);
  name.language = std::string(*code);
  for (std::size_t i = at + 1; i < segments.size(); ++i) {
    // Used without a null check: the caller must pass an `at` after which all segments are flags,
    // as ReadMediaName does by walking back from the end.
    const MediaFlag flag = FlagOf(segments[i])->flag;
    if (!name.Has(flag)) name.flags.push_back(flag);
  }
  return name;
}

}  // namespace

bool MediaName::Has(MediaFlag flag) const { return std::ranges::find(flags, flag) != flags.end(); }

std::optional<MediaName> ReadMediaName(std::string_view idx_path) {
  const std::size_t folder_end = LastSeparator(idx_path);
  const std::size_t file_start = folder_end == std::string_view::npos ? 0 : folder_end + 1;
  const std::string_view folder = idx_path.substr(0, file_start);
  std::string_view file = idx_path.substr(file_start);
  constexpr std::string_view kIdx = ".idx";
  // The `<=` also turns away a file named just ".idx". The extension is matched in any case.
  if (file.size() <= kIdx.size() || Lower(file.substr(file.size() - kIdx.size())) != kIdx) {
    return std::nullopt;
  }
  file.remove_suffix(kIdx.size());
  const std::vector<std::string_view> segments = DotSegments(file);
  // The flags from the end, then the language before them.
  std::size_t at = segments.size() - 1;
  while (at > 0 && FlagOf(segments[at]) != nullptr) --at;
  // "Film.en.forced.idx" steps back over "forced" and finds "en". "Film.hi.idx" steps back over
  // "hi" to "Film", which has no base before it, so the second try takes "hi" as the language.
  if (auto name = NameWithLanguageAt(folder, segments, at)) return name;
  // "hi" is a flag and Hindi's code: with no language before it, it is the language.
  if (at + 1 < segments.size()) return NameWithLanguageAt(folder, segments, at + 1);
  return std::nullopt;
}

// Gives "en" without flags and "en(forced,sdh)" with two, in the order the file name has them.
std::string PairLabel(const MediaName& name) {
  std::string label = name.language;
  for (std::size_t i = 0; i < name.flags.size(); ++i) {
    label += i == 0 ? '(' : ',';
    label.append(std::ranges::find(kFlags, name.flags[i], &FlagSpelling::flag)->in_file);
  }
  if (!name.flags.empty()) label += ')';
  return label;
}

// A language without an English name is shown by its code. Flags without a spelling for names are
// skipped before the brackets are added, so a pair whose one flag is "default" gets no empty
// brackets.
std::string StreamName(const MediaName& name) {
  std::string text = vobsub::EnglishName(name.language).value_or(name.language);
  std::string flags;
  for (const MediaFlag flag : name.flags) {
    const std::string_view in_name = std::ranges::find(kFlags, flag, &FlagSpelling::flag)->in_name;
    if (in_name.empty()) continue;
    if (!flags.empty()) flags += ", ";
    flags.append(in_name);
  }
  if (!flags.empty()) text += " (" + flags + ")";
  return text;
}

edits::InputEdits PairEdits(const MediaName& name, std::span<const std::string> stream_languages) {
  edits::InputEdits edits;
  for (std::size_t i = 0; i < stream_languages.size(); ++i) {
    const std::string& own = stream_languages[i];
    const auto known = vobsub::TwoLetterCode(own);
    // A stream keeps its language just when that is already the exact two-letter code. For a file
    // named "en" with streams "fr" and "eng", the first stays "fr" and the second is set to "en".
    if (!known || *known != own) {
      edits.languages.push_back({static_cast<int>(i), name.language});
    }
  }
  edits.names.push_back({std::nullopt, StreamName(name)});
  if (name.Has(MediaFlag::kDefault)) edits.default_stream = 0;
  return edits;
}

// An empty entry, as in "en,,fr" or after a trailing comma, is refused with a message of its own.
// Spaces are not trimmed here, and a repeated code is kept, its first place being the one that
// counts in OrderPairs.
std::vector<std::string> ReadLanguageOrder(std::string_view list) {
  std::vector<std::string> codes;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = list.find(',', start);
    const std::string_view written = list.substr(start, comma - start);
    const auto code = vobsub::TwoLetterCode(written);
    if (!code) {
      throw edits::EditOptionError(
          written.empty() ? std::string("--order: an empty language in ") + std::string(list)
                          : "--order: " + std::string(written) + " names no language");
    }
    codes.emplace_back(*code);
    if (comma == std::string_view::npos) return codes;
    start = comma + 1;
  }
}

std::string MediaGroup::Title() const {
  const std::size_t end = LastSeparator(base);
  return end == std::string::npos ? base : base.substr(end + 1);
}

// With the order "fr,en", French pairs rank 0, English 1 and all others 2. Within a rank full
// pairs come before forced ones, then the language as written decides, then the path, so the
// result does not hang on the order the paths came in.
void OrderPairs(std::vector<MediaPair>& pairs, std::span<const std::string> order) {
  const auto rank = [&](const MediaPair& pair) {
    const auto found = std::ranges::find(order, pair.name.language);
    return static_cast<std::size_t>(found - order.begin());  // the others: order.size()
  };
  const auto key = [&](const MediaPair& pair) {
    const bool forced = pair.name.Has(MediaFlag::kForced);
    // Without an order every rank is 0: forced pairs go after all full ones.
    return std::make_tuple(rank(pair), forced, Lower(pair.name.written_language), pair.idx_path);
  };
  std::stable_sort(pairs.begin(), pairs.end(),
                   [&](const MediaPair& a, const MediaPair& b) { return key(a) < key(b); });
}

std::vector<MediaGroup> GroupMediaPairs(std::span<const std::string> paths,
                                        std::span<const std::string> order) {
  // A map, so the groups come out sorted by base whatever the order of `paths`.
  std::map<std::string, std::vector<MediaPair>> by_base;
  for (const std::string& path : paths) {
    if (auto name = ReadMediaName(path)) {
      std::string base = name->base;
      by_base[base].push_back({path, *std::move(name)});
    }
  }
  // All groups' output names are gathered before any pair is dropped, as the output of one group
  // can read as a pair of another. With "Film.en.fr.idx" present, "Film.en.idx" is the output of
  // base "Film.en" and is taken out of the group "Film".
  std::set<std::string> outputs;
  for (const auto& [base, pairs] : by_base) outputs.insert(base + ".idx");
  std::vector<MediaGroup> groups;
  for (auto& [base, pairs] : by_base) {
    std::erase_if(pairs, [&](const MediaPair& pair) { return outputs.contains(pair.idx_path); });
    // A group can lose all its pairs that way, and is then left out.
    if (pairs.empty()) continue;
    OrderPairs(pairs, order);
    groups.push_back({base, std::move(pairs)});
  }
  return groups;
}

// All or nothing, unlike GroupMediaPairs: one name that cannot be read, or a second base, gives no
// group, and so does an empty list. The pairs keep the order given, and none is dropped for having
// an output's name.
std::optional<MediaGroup> GroupAsGiven(std::span<const std::string> paths) {
  MediaGroup group;
  for (const std::string& path : paths) {
    auto name = ReadMediaName(path);
    // The first path sets the base, so the comparison waits until the group holds a pair.
    if (!name || (!group.pairs.empty() && name->base != group.base)) return std::nullopt;
    group.base = name->base;
    group.pairs.push_back({path, *std::move(name)});
  }
  if (group.pairs.empty()) return std::nullopt;
  return group;
}

}  // namespace braidwell::media
