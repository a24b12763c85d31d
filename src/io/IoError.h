// Failures of the file layer, each carrying the exact text the user is shown.
#pragma once

#include <stdexcept>
#include <string>

namespace braidwell {

// A failed file operation.
class IoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;

  // Maps a system error number met while working on `path` to its message. A
  // missing file and a missing folder both arrive as ENOENT; the path tells
  // them apart.
  [[nodiscard]] static IoError FromErrno(int error_number, const std::string& path);
  [[nodiscard]] static IoError ReadBeyondEnd();
  [[nodiscard]] static IoError DiskFull();
};

}  // namespace braidwell
