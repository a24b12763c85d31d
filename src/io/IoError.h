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

  // Maps the platform's error code (sys::LastError()) met while working on
  // `path` to its message: one table per platform (SystemErrorPosix.cpp,
  // SystemErrorWindows.cpp).
  [[nodiscard]] static IoError FromSystemError(int error, const std::string& path);
  [[nodiscard]] static IoError AccessDenied(std::string path = {});
  [[nodiscard]] static IoError ReadBeyondEnd(std::string path = {});
  [[nodiscard]] static IoError DiskFull(std::string path = {});

  // The file the failure concerns; empty when it concerns none.
  [[nodiscard]] const std::string& path() const noexcept { return path_; }

 private:
  std::string path_;
};

}  // namespace braidwell
