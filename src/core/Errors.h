// Failures that concern no one file, each carrying the exact text the user is shown.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace braidwell {

// A mux that cannot finish for a reason the user can act on, such as an output
// name taken by another program while the mux ran.
class MuxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An edit of an input that cannot be made as asked, such as sync points that
// would show later subtitles earlier.
class EditError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace braidwell
