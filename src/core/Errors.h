// Failures that are not failures of the file layer, each carrying the exact
// text the user is shown.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace braidwell {

// A filepos that is not a hexadecimal number, with the index it stands in when
// that is known.
class ConvertError : public std::runtime_error {
 public:
  explicit ConvertError(std::string path = {})
      : std::runtime_error("No Hex-Number"), path_(std::move(path)) {}

  [[nodiscard]] const std::string& path() const noexcept { return path_; }

 private:
  std::string path_;
};

// A mux that cannot finish for a reason the user can act on, such as an output
// name taken by another program while the mux ran.
class MuxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace braidwell
