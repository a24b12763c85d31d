// Failures of the file layer, each carrying the exact text the user is shown.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace braidwell {

// A failed file operation, with the file it concerns when there is one.
class IoError : public std::runtime_error {
 public:
  explicit IoError(const std::string& message, std::string path = {})
      : std::runtime_error(message), path_(std::move(path)) {}

  // Maps a system error number met while working on `path` to its message. A
  // missing file and a missing folder both arrive as ENOENT; the path tells
  // them apart.
  [[nodiscard]] static IoError FromErrno(int error_number, const std::string& path);
  [[nodiscard]] static IoError ReadBeyondEnd(std::string path = {});
  [[nodiscard]] static IoError DiskFull(std::string path = {});

  // The file the failure concerns; empty when it concerns none.
  [[nodiscard]] const std::string& path() const noexcept { return path_; }

 private:
  std::string path_;
};

}  // namespace braidwell
