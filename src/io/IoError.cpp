// The messages of the error report that are the same on every platform, and
// the file a failure names.
#include "io/IoError.h"

#include <new>

#include "io/Paths.h"
#include "io/Sys.h"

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

// The user is told of the folder, which is what is to be made or named again,
// rather than of an output that cannot exist without it.
IoError IoError::FromOutputError(int error, const std::string& path) {
  const std::size_t end = LastSeparator(path);
  if (sys::PathNotFound(error) && end != std::string::npos) {
    // A bare name lies in the current folder, which is there.
    const std::string folder = end == 0 ? path.substr(0, 1) : path.substr(0, end);
    const auto info = sys::Stat(folder.c_str());
    if (!info || !info->folder) return Named("Folder not found", folder);
  }
  return FromSystemError(error, path);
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
