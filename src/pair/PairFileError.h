// A file of a pair that could not be read or written, with the error's own
// message and the path it concerns.
#pragma once

#include <new>
#include <stdexcept>
#include <string>
#include <utility>

namespace braidwell::pair {

class PairFileError : public std::runtime_error {
 public:
  // `message` is the text of the error that stopped the work on `path`.
  PairFileError(std::string path, const std::string& message)
      : std::runtime_error(message), path_(std::move(path)) {}

  [[nodiscard]] const std::string& path() const noexcept { return path_; }

 private:
  std::string path_;
};

// Runs `work`, turning the file layer's errors into a PairFileError on `path`.
template <typename Work>
decltype(auto) OnFile(const std::string& path, Work&& work) {
  try {
    return work();
  } catch (const PairFileError&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw PairFileError(path, "Out of memory");
  } catch (const std::exception& failure) {
    throw PairFileError(path, failure.what());
  }
}

}  // namespace braidwell::pair
