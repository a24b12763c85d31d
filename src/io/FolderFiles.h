// The regular files of a folder and of every folder under it, for the commands
// that take a whole folder of pairs.
#pragma once

#include <string>
#include <vector>

namespace braidwell {

// The paths of the regular files in `folder` and the folders under it, each
// `folder` + separator + the names on the way, sorted byte by byte. Links to
// files are listed; links to folders are not followed (a link back up would
// never end). Throws IoError naming the folder that cannot be read, and for a
// `folder` that is missing or no folder.
[[nodiscard]] std::vector<std::string> FilesUnder(const std::string& folder);

}  // namespace braidwell
