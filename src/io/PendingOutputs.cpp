#include "io/PendingOutputs.h"

#include <utility>

#include "io/IoError.h"
#include "io/Paths.h"
#include "io/Sys.h"
#include "io/TemporaryNames.h"

namespace braidwell {
namespace {

void MoveNoReplace(const std::string& from, const std::string& to) {
  if (sys::RenameNoReplace(from.c_str(), to.c_str()) == 0) return;
  const int error = sys::LastError();
  if (sys::NameTaken(error)) throw OutputNameTaken("The file " + to + " already exists");
  throw IoError::FromOutputError(error, to);
}

void LinkNoReplace(sys::NativeFile file, const std::string& to) {
  if (sys::LinkUnnamed(file, to.c_str()) == 0) return;
  const int error = sys::LastError();
  if (sys::NameTaken(error)) throw OutputNameTaken("The file " + to + " already exists");
  throw IoError::FromOutputError(error, to);
}

void MoveReplacing(const std::string& from, const std::string& to) {
  if (sys::Rename(from.c_str(), to.c_str()) != 0)
    throw IoError::FromOutputError(sys::LastError(), to);
}

// Creates the file `path`: never one that exists, never through a link.
void CreateHidden(const std::string& path) {
  const sys::NativeFile file = sys::Open(path.c_str(), sys::OpenMode::kCreateNew);
  if (file == sys::kNoFile) throw IoError::FromOutputError(sys::LastError(), path);
  if (sys::Close(file) != 0) {
    const int error = sys::LastError();
    sys::Unlink(path.c_str());
    throw IoError::FromSystemError(error, path);
  }
}

}  // namespace

PendingOutputs::PendingOutputs(std::string final_sub, std::string final_idx)
    : final_sub_(std::move(final_sub)), final_idx_(std::move(final_idx)) {
  // Files without a name first: a process killed at any point leaves nothing.
  const std::string folder = FolderPart(final_sub_);
  const std::string folder_path = folder.empty() ? "." : folder;
  unnamed_sub_ = sys::OpenUnnamed(folder_path.c_str());
  if (unnamed_sub_ != sys::kNoFile) unnamed_idx_ = sys::OpenUnnamed(folder_path.c_str());
  if (unnamed_idx_ != sys::kNoFile && sys::Stat(sys::PathOfOpenFile(unnamed_sub_).c_str())) {
    temp_sub_ = sys::PathOfOpenFile(unnamed_sub_);
    temp_idx_ = sys::PathOfOpenFile(unnamed_idx_);
    return;
  }
  CloseUnnamed();
  const std::string stem = HiddenStemIn(folder);
  temp_sub_ = stem + ".sub";
  temp_idx_ = stem + ".idx";
  // A failure names the final file, the one the user knows.
  OnFile(final_sub_, [&] { CreateHidden(temp_sub_); });
  try {
    OnFile(final_idx_, [&] { CreateHidden(temp_idx_); });
  } catch (...) {
    sys::Unlink(temp_sub_.c_str());
    throw;
  }
}

PendingOutputs::~PendingOutputs() {
  if (unnamed_sub_ != sys::kNoFile) {
    CloseUnnamed();  // what has no name goes with its last descriptor
    return;
  }
  if (committed_) return;
  sys::Unlink(temp_sub_.c_str());
  sys::Unlink(temp_idx_.c_str());
}

void PendingOutputs::CloseUnnamed() noexcept {
  if (unnamed_sub_ != sys::kNoFile) sys::Close(unnamed_sub_);
  if (unnamed_idx_ != sys::kNoFile) sys::Close(unnamed_idx_);
  unnamed_sub_ = unnamed_idx_ = sys::kNoFile;
}

void PendingOutputs::Commit(Naming naming) {
  if (naming == Naming::kReplace) {
    CommitReplacing();
    return;
  }
  if (unnamed_sub_ != sys::kNoFile) {
    LinkNoReplace(unnamed_sub_, final_sub_);
    try {
      LinkNoReplace(unnamed_idx_, final_idx_);
    } catch (...) {
      sys::Unlink(final_sub_.c_str());  // ours: named a moment ago
      throw;
    }
    committed_ = true;
    return;
  }
  MoveNoReplace(temp_sub_, final_sub_);
  try {
    MoveNoReplace(temp_idx_, final_idx_);
  } catch (...) {
    // Take the .sub back, so that a failed mux leaves no output at all; when
    // even that fails, the .sub, which is ours, goes.
    if (sys::Rename(final_sub_.c_str(), temp_sub_.c_str()) != 0) sys::Unlink(final_sub_.c_str());
    throw;
  }
  committed_ = true;
}

void PendingOutputs::CommitReplacing() {
  if (unnamed_sub_ != sys::kNoFile) {
    // A file without a name can only be linked to a free name: a hidden one
    // first, which is then moved over the final name.
    const std::string stem = HiddenStemIn(FolderPart(final_sub_));
    std::array<std::string, 2> hidden = {stem + ".sub", stem + ".idx"};
    LinkNoReplace(unnamed_sub_, hidden[0]);
    try {
      LinkNoReplace(unnamed_idx_, hidden[1]);
    } catch (...) {
      sys::Unlink(hidden[0].c_str());
      throw;
    }
    CloseUnnamed();
    temp_sub_ = std::move(hidden[0]);
    temp_idx_ = std::move(hidden[1]);
  }
  // Two names cannot change in one step: the old .sub waits under a hidden
  // name until the new .idx has its own, so that a failure between the two
  // never pairs the new .sub with the old .idx.
  std::string kept_sub;
  if (const auto old_sub = sys::StatEntry(final_sub_.c_str()); old_sub && old_sub->regular) {
    kept_sub = HiddenStemIn(FolderPart(final_sub_)) + ".sub";
    if (sys::RenameNoReplace(final_sub_.c_str(), kept_sub.c_str()) != 0)
      throw IoError::FromOutputError(sys::LastError(), final_sub_);
  }
  try {
    MoveReplacing(temp_sub_, final_sub_);
    MoveReplacing(temp_idx_, final_idx_);
  } catch (...) {
    // The old .sub takes its name back (over the new one, if that was moved).
    if (!kept_sub.empty()) sys::Rename(kept_sub.c_str(), final_sub_.c_str());
    throw;
  }
  committed_ = true;
  // The new pair is whole: a kept .sub that cannot be removed is only a
  // hidden file left over, not a reason to call the mux failed.
  if (!kept_sub.empty()) sys::Unlink(kept_sub.c_str());
}

}  // namespace braidwell
