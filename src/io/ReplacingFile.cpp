#include "io/ReplacingFile.h"

#include <utility>

#include "io/IoError.h"
#include "io/Paths.h"
#include "io/Sys.h"
#include "io/TemporaryNames.h"

namespace braidwell {
namespace {

// The extension of the name at the end of `path` ("" when it has none), so
// that the temporary file is of the same kind.
std::string ExtensionOf(const std::string& path) {
  const std::size_t name_at = FolderPart(path).size();
  const std::size_t dot = path.find_last_of('.');
  return dot == std::string::npos || dot < name_at ? std::string() : path.substr(dot);
}

}  // namespace

ReplacingFile::ReplacingFile(std::string final_path)
    : final_path_(std::move(final_path)),
      temp_path_(HiddenStemIn(FolderPart(final_path_)) + ExtensionOf(final_path_)) {
  file_.emplace(temp_path_, File::Mode::kCreateNew);
}

ReplacingFile::~ReplacingFile() {
  if (committed_) return;
  file_.reset();  // Windows removes no file that is open
  sys::Unlink(temp_path_.c_str());
}

void ReplacingFile::Commit() {
  file_->Close();
  // A link or a pipe put there is never opened, so never written through. One
  // put there after this look is replaced by the move, not followed either.
  if (const auto entry = sys::StatEntry(final_path_.c_str()); entry && !entry->regular) {
    throw IoError::AccessDenied(final_path_);
  }
  if (sys::Rename(temp_path_.c_str(), final_path_.c_str()) != 0) {
    throw IoError::FromOutputError(sys::LastError(), final_path_);
  }
  committed_ = true;
}

}  // namespace braidwell
