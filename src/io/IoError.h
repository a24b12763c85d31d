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
  // A failure already reported on the file the user named (see OnFile).
  [[nodiscard]] static IoError Named(const std::string& message, std::string path) {
    IoError error(message, std::move(path));
    error.named_by_caller_ = true;
    return error;
  }
  // A filepos that is not a hexadecimal number, in the index at `path`.
  [[nodiscard]] static IoError NoHexNumber(std::string path = {});

  // The file the failure concerns; empty when it concerns none.
  [[nodiscard]] const std::string& path() const noexcept { return path_; }

 private:
  template <typename Work>
  friend decltype(auto) OnFile(const std::string& path, Work&& work);

  std::string path_;
  bool named_by_caller_ = false;  // set by OnFile, whose path is the one to report
};

// Runs `work`, reporting any failure in it as an IoError on `path` with the
// failure's own text: a failure on a temporary file, or a read that ran out
// of memory, is reported on the file the user named. Calls nest: the
// innermost OnFile names the file.
template <typename Work>
decltype(auto) OnFile(const std::string& path, Work&& work) {
  const auto named = [&path](const std::string& message) { return IoError::Named(message, path); };
  try {
    return work();
  } catch (const IoError& failure) {
    if (failure.named_by_caller_) throw;
    throw named(failure.what());
  } catch (const std::bad_alloc&) {
    throw named("Out of memory");
  } catch (const std::exception& failure) {
    throw named(failure.what());
  }
}

}  // namespace braidwell
