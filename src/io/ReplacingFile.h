// An output that replaces an earlier run's file of its name: written under a
// hidden temporary name beside that name and moved over it once complete, so
// that the name never shows a part of the file and never leads elsewhere.
#pragma once

#include <optional>
#include <string>

#include "io/File.h"

namespace braidwell {

class ReplacingFile {
 public:
  // Creates the temporary file in the folder of `final_path`, never over an
  // existing file or through a link. Throws IoError.
  explicit ReplacingFile(std::string final_path);
  // Removes the temporary file unless Commit() succeeded.
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // The temporary file, open for writing; its failures name it.
  [[nodiscard]] File& file() { return *file_; }

  // Closes the file and gives it its final name. A regular file of that name
  // is replaced whole, never written into (a second link to it keeps its
  // bytes); an entry of any other kind (a link, a named pipe, a device, a
  // folder) is left as it is and throws IoError "File access denied" on the
  // final name. Other failures throw IoError.
  void Commit();

 private:
  std::string final_path_;
  std::string temp_path_;
  std::optional<File> file_;
  bool committed_ = false;
};

}  // namespace braidwell
