// Where a path's folder part ends: after a '/' everywhere, and on Windows after
// a '\' or a drive's colon too ("C:name" is name in drive C's current folder).
#pragma once

#include <cstddef>
#include <string_view>

namespace braidwell {

#ifdef _WIN32
inline constexpr std::string_view kFolderEnds = "\\/:";
inline constexpr char kPreferredSeparator = '\\';
#else
inline constexpr std::string_view kFolderEnds = "/";
inline constexpr char kPreferredSeparator = '/';
#endif

// True when a path whose last character is `c` names a folder to put names after.
[[nodiscard]] constexpr bool EndsFolder(char c) {
  return kFolderEnds.find(c) != std::string_view::npos;
}

// The position of the character that ends `path`'s folder part, or npos when
// the path is a bare name.
[[nodiscard]] constexpr std::size_t LastSeparator(std::string_view path) {
  return path.find_last_of(kFolderEnds);
}

}  // namespace braidwell
