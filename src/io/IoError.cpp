// The messages of the error report that are the same on every platform, and
// the file a failure names.
#include "io/IoError.h"

#include <new>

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

IoError FailureOnFile(const std::exception& failure, const std::string& path,
                      std::span<const TemporaryName> temporaries) {
  const auto* io = dynamic_cast<const IoError*>(&failure);
  if (io != nullptr && io->named()) return *io;
  if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr) {
    return IoError::Named("Out of memory", path);
  }
  for (const TemporaryName& name : temporaries) {
    if (io != nullptr && io->path() == name.temporary) {
      return IoError::Named(failure.what(), std::string(name.final_name));
    }
  }
  return IoError::Named(failure.what(), path);
}

}  // namespace braidwell
