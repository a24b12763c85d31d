// The header settings that decide how a pair's pictures look: colours and frame size.
#pragma once

#include <optional>
#include <string>

#include "core/Progress.h"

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
// index at `path` (the lines before the first one that contains "index:").
// Throws IoError.
[[nodiscard]] PictureSettings ReadPictureSettings(const std::string& path, Progress& progress);

}  // namespace braidwell::index
