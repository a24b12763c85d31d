// What POSIX error numbers mean: the messages of the error report, and the
// seam's predicates on them.
#include <cerrno>

#include "io/IoError.h"
#include "io/Paths.h"
#include "io/Sys.h"

namespace braidwell {
namespace {

// True when the folder that would hold `path` exists.
bool ParentFolderExists(const std::string& path) {
  const auto slash = LastSeparator(path);
  if (slash == std::string::npos) return true;  // the current folder
  const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
  const auto info = sys::Stat(folder.c_str());
  return info && info->folder;
}

}  // namespace

// A missing file and a missing folder both arrive as ENOENT; the path tells
// them apart.
IoError IoError::FromSystemError(int error, const std::string& path) {
  switch (error) {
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
      return AccessDenied(path);
    case ENOSPC:
    case EDQUOT:
      return DiskFull(path);
    default:
      return IoError("I/O error " + std::to_string(error), path);
  }
}

namespace sys {

bool NameTaken(int error) { return error == EEXIST; }

bool PathNotFound(int error) { return error == ENOENT || error == ENOTDIR; }

bool CopyNotPossible(int error) {
  return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

bool WritingFailed(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

}  // namespace sys
}  // namespace braidwell
