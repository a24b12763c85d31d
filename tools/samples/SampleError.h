// The one error type of the sample maker; its message is the text the user sees.
#pragma once

#include <stdexcept>
#include <string>

namespace braidwell::samples {

class SampleError : public std::runtime_error {
 public:
  explicit SampleError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace braidwell::samples
