// Failures concerning a file, each carrying the exact text the user is shown
// and the file's path: what the file layer meets, and content that cannot be
// read as the format wants it.
#pragma once

#include <new>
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
  // A file whose size is no longer the one it had when a job planned its work on it.
  [[nodiscard]] static IoError ChangedWhileRead(std::string path);
  // A failure already reported on the file the user named (see OnFile).
  [[nodiscard]] static IoError Named(const std::string& message, std::string path) {
    IoError error(message, std::move(path));
    error.named_ = true;
    return error;
  }
  // A filepos that is not a hexadecimal number, in the index at `path`.
  [[nodiscard]] static IoError NoHexNumber(std::string path = {});

  // The file the failure concerns; empty when it concerns none.
  [[nodiscard]] const std::string& path() const noexcept { return path_; }
  // True when the path is the file the user named, and stays as it is.
  [[nodiscard]] bool named() const noexcept { return named_; }

 private:
  std::string path_;
  bool named_ = false;
};

// Runs `work`, reporting any failure in it as an IoError on `path` with the
// failure's own text: a failure on a temporary file, or a read that ran out
// of memory, is reported on the file the user named. Calls nest: the
// innermost OnFile names the file.
template <typename Work>
decltype(auto) OnFile(const std::string& path, Work&& work) {
  try {
    return work();
  } catch (const IoError& failure) {
    if (failure.named()) throw;
    throw IoError::Named(failure.what(), path);
  } catch (const std::bad_alloc&) {
    throw IoError::Named("Out of memory", path);
  } catch (const std::exception& failure) {
    throw IoError::Named(failure.what(), path);
  }
}

}  // namespace braidwell
