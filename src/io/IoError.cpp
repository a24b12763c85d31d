// Maps system error numbers to the messages of the error report.
#include "io/IoError.h"

#include <cerrno>
#include <string_view>

#include "io/Sys.h"

namespace braidwell {
namespace {

// True when the folder that would hold `path` exists.
bool ParentFolderExists(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return true;  // the current folder
  const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
  struct stat info {};
  return sys::Stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

IoError IoError::FromErrno(int error_number, const std::string& path) {
  switch (error_number) {
    case ENOENT:
      if (ParentFolderExists(path)) return IoError("File not found", path);
      return IoError("Invalid filename", path);
    case ENOTDIR:
    case ENAMETOOLONG:
      return IoError("Invalid filename", path);
    case EMFILE:
    case ENFILE:
      return IoError("Too many open files", path);
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      return IoError("File access denied", path);
    case ENOSPC:
    case EDQUOT:
      return DiskFull(path);
    default:
      return IoError("I/O error " + std::to_string(error_number), path);
  }
}

IoError IoError::ReadBeyondEnd(std::string path) {
  return IoError("Read beyond end of file", std::move(path));
}

IoError IoError::DiskFull(std::string path) { return IoError("Disk full", std::move(path)); }

}  // namespace braidwell
