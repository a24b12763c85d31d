// The open(2) flags of each open mode of the seam, for the POSIX system calls
// and for the test build's fault-injecting replacement of them.
#pragma once

#include <fcntl.h>

#include "io/Sys.h"

namespace braidwell::sys {

[[nodiscard]] inline int OpenFlagsFor(OpenMode mode) {
  switch (mode) {
    case OpenMode::kRead:
      return O_RDONLY | O_NONBLOCK;  // opening a pipe must not wait for a writer
    case OpenMode::kCreate:
      return O_RDWR | O_CREAT | O_TRUNC;
    case OpenMode::kReadWrite:
      return O_RDWR;
    case OpenMode::kAppend:
      return O_WRONLY | O_APPEND;
    case OpenMode::kOpenOrCreate:
      return O_RDWR | O_CREAT;
    case OpenMode::kCreateNew:
      return O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
  }
  return O_RDONLY;
}

}  // namespace braidwell::sys
