// What Windows error codes (GetLastError()) mean: the messages of the error
// report, and the seam's predicates on them.
#include <windows.h>

#include "io/IoError.h"
#include "io/Sys.h"

namespace braidwell {

// A missing folder has a code of its own here (3), unlike on POSIX.
IoError IoError::FromSystemError(int error, const std::string& path) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return IoError("File not found", path);
    case ERROR_PATH_NOT_FOUND:
      return IoError("Invalid filename", path);
    case ERROR_TOO_MANY_OPEN_FILES:
      return IoError("Too many open files", path);
    case ERROR_ACCESS_DENIED:
      return AccessDenied(path);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return DiskFull(path);
    default:
      return IoError("I/O error " + std::to_string(error), path);
  }
}

namespace sys {

bool NameTaken(int error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

bool PathNotFound(int error) { return error == ERROR_PATH_NOT_FOUND; }

bool CopyNotPossible(int error) {
  return error == ERROR_NOT_SUPPORTED || error == ERROR_CALL_NOT_IMPLEMENTED;
}

bool WritingFailed(int error) {
  return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ||
         error == ERROR_FILE_TOO_LARGE;
}

}  // namespace sys
}  // namespace braidwell
