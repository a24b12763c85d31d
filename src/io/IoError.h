// Failures of the file layer, each carrying the exact text the user is shown.
#pragma once

#include <stdexcept>
#include <string>

namespace braidwell {

// A failed file operation. code() is the number behind the message: 2 file not
// found, 3 invalid filename, 4 too many open files, 5 access denied, 100 read
// beyond end of file, 101 disk full; any other value is the system's error number.
class IoError : public std::runtime_error {
 public:
  IoError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}

  // Maps a system error number met while working on `path` to its message. A
  // missing file and a missing folder both arrive as ENOENT; the path tells
  // them apart.
  [[nodiscard]] static IoError FromErrno(int error_number, const std::string& path);
  [[nodiscard]] static IoError ReadBeyondEnd();
  [[nodiscard]] static IoError DiskFull();

  [[nodiscard]] int code() const noexcept { return code_; }

 private:
  int code_;
};

// A filepos that is not a hexadecimal number.
class ConvertError : public std::runtime_error {
 public:
  ConvertError() : std::runtime_error("No Hex-Number") {}
};

// A mux that cannot finish for a reason the user can act on, such as an output
// name taken by another program while the mux ran.
class MuxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace braidwell
