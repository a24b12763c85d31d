// The messages of the error report that are the same on every platform.
#include "io/IoError.h"

namespace braidwell {

IoError IoError::AccessDenied(std::string path) {
  return IoError("File access denied", std::move(path));
}

IoError IoError::ReadBeyondEnd(std::string path) {
  return IoError("Read beyond end of file", std::move(path));
}

IoError IoError::NoHexNumber(std::string path) { return IoError("No Hex-Number", std::move(path)); }

IoError IoError::DiskFull(std::string path) { return IoError("Disk full", std::move(path)); }

IoError IoError::ChangedWhileRead(std::string path) {
  return IoError("Changed while it was read", std::move(path));
}

}  // namespace braidwell
