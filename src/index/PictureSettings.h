// The header settings that decide how a pair's pictures look: colours and frame size.
#pragma once

#include <optional>
#include <string>

#include "core/Progress.h"
#include "vobsub/IndexLines.h"

namespace braidwell::index {

struct PictureSettings {
  // The text after "palette:" and after "size:", blanks and tabs left out and
  // letters in lower case, so that the same values written differently match;
  // nothing when the header has no such line.
  std::optional<std::string> palette;
  std::optional<std::string> size;
  // The text after "custom colors:", trimmed, as written.
  std::optional<std::string> custom_colours;

  bool operator==(const PictureSettings&) const = default;
};

// The settings of the first "palette:" and "size:" lines of the header of the
// index `input` (the lines before the first one that contains "index:").
[[nodiscard]] PictureSettings ReadPictureSettings(const vobsub::IndexText& input,
                                                  Progress& progress);

// A pair holds one "custom colors:" line: true when `later`'s are on and hold
// other colours than `first`'s, which the merged pair then loses.
[[nodiscard]] bool CustomColoursDiffer(const PictureSettings& first, const PictureSettings& later);

}  // namespace braidwell::index
