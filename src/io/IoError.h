// Failures concerning a file, each carrying the exact text the user is shown
// and the file's path: what the file layer meets, and content that cannot be
// read as the format wants it.
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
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
  // The same for an output being made at `path` (created, named or moved
  // there, or a folder made): when the folder that would hold it is missing,
  // or is no folder, the failure is "Folder not found", names that folder and
  // is Named(), so that it stays as it is; any other failure is
  // FromSystemError's.
  [[nodiscard]] static IoError FromOutputError(int error, const std::string& path);
  [[nodiscard]] static IoError AccessDenied(std::string path = {});
  [[nodiscard]] static IoError ReadBeyondEnd(std::string path = {});
  [[nodiscard]] static IoError DiskFull(std::string path = {});
  // A file whose size is no longer the one it had when a job planned its work on it.
  [[nodiscard]] static IoError ChangedWhileRead(std::string path);
  // A failure already reported on the file the user named (see FailureOnFile).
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

// A hidden output's temporary name, and the final name the user knows it by.
struct TemporaryName {
  std::string_view temporary;
  std::string_view final_name;
};

// `failure`, met while working on the file the user knows as `path`, as the
// IoError the user is shown: with the failure's own text ("Out of memory" for
// memory that ran out) and named, so that the calls around it leave it as it
// is. It names the file an inner call named already; for a failure on one of
// `temporaries`, that output's final name; `path` otherwise.
[[nodiscard]] IoError FailureOnFile(const std::exception& failure, const std::string& path,
                                    std::span<const TemporaryName> temporaries = {});

// Runs `work`; a failure in it goes on as FailureOnFile makes it on `path`.
// Calls nest: the innermost names the file.
template <typename Work>
decltype(auto) OnFile(const std::string& path, Work&& work) {
  try {
    return work();
  } catch (const std::exception& failure) {
    throw FailureOnFile(failure, path);
  }
}

}  // namespace braidwell
