// Failures that are not failures of the file layer, each carrying the exact
// text the user is shown.
#pragma once

#include <stdexcept>

namespace braidwell {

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
