// Where a path's folder part ends: after a '/' everywhere, and on Windows after
// a '\' or a drive's colon too ("C:name" is name in drive C's current folder).
#pragma once

#include <cstddef>
#include <string>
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

// The folder part of `path` with the character that ends it; empty for a bare
// name, which lies in the current folder.
[[nodiscard]] inline std::string FolderPart(std::string_view path) {
  const std::size_t end = LastSeparator(path);
  return end == std::string_view::npos ? std::string() : std::string(path.substr(0, end + 1));
}

}  // namespace braidwell
