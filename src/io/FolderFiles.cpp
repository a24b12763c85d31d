// A walk down a folder tree through the file layer's system calls.
#include "io/FolderFiles.h"

#include <algorithm>

#include "io/IoError.h"
#include "io/Paths.h"
#include "io/Sys.h"

namespace braidwell {
namespace {

void AddFilesUnder(const std::string& folder, std::vector<std::string>& files) {
  std::vector<std::string> names;
  if (sys::ListFolder(folder.c_str(), names) != 0) {
    throw IoError::FromSystemError(sys::LastError(), folder);
  }
  const bool ends_folder = !folder.empty() && EndsFolder(folder.back());
  for (const std::string& name : names) {
    std::string path = ends_folder ? folder + name : folder + kPreferredSeparator + name;
    const auto entry = sys::StatEntry(path.c_str());
    if (!entry) continue;  // gone since the listing
    if (entry->folder) {
      AddFilesUnder(path, files);
    } else if (entry->regular) {
      files.push_back(std::move(path));
    } else if (entry->link) {
      const auto target = sys::Stat(path.c_str());
      if (target && target->regular) files.push_back(std::move(path));
    }
  }
}

}  // namespace

std::vector<std::string> FilesUnder(const std::string& folder) {
  const auto info = sys::Stat(folder.c_str());
  if (!info || !info->folder) throw IoError("Folder not found", folder);
  std::vector<std::string> files;
  AddFilesUnder(folder, files);
  // Sorted as whole paths, so that a folder's files and its folders' files
  // keep one order whatever the separator.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace braidwell
