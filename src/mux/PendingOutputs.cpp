#include "mux/PendingOutputs.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <utility>

#include "core/Errors.h"
#include "io/IoError.h"
#include "io/Sys.h"

namespace braidwell {
namespace {

// The folder part of a path, with its trailing slash; empty for the current folder.
std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string RandomTag() {
  std::random_device source;
  const auto value = (static_cast<unsigned long long>(source()) << 32) | source();
  char tag[24];
  std::snprintf(tag, sizeof tag, "%016llx", value);
  return tag;
}

void MoveNoReplace(const std::string& from, const std::string& to) {
  if (sys::RenameNoReplace(from.c_str(), to.c_str()) == 0) return;
  if (errno == EEXIST) throw MuxError("The file " + to + " already exists");
  throw IoError::FromErrno(errno, to);
}

void LinkNoReplace(int fd, const std::string& to) {
  if (sys::LinkUnnamed(fd, to.c_str()) == 0) return;
  if (errno == EEXIST) throw MuxError("The file " + to + " already exists");
  throw IoError::FromErrno(errno, to);
}

// Creates the file `path` for the mux: never one that exists, never through a link.
void CreateHidden(const std::string& path) {
#ifdef O_NOFOLLOW
  constexpr int kNoFollow = O_NOFOLLOW;
#else
  constexpr int kNoFollow = 0;
#endif
  const int fd = sys::Open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | kNoFollow, 0666);
  if (fd < 0) throw IoError::FromErrno(errno, path);
  sys::Close(fd);
}

}  // namespace

PendingOutputs::PendingOutputs(std::string final_sub, std::string final_idx)
    : final_sub_(std::move(final_sub)), final_idx_(std::move(final_idx)) {
  // Files without a name first: a process killed at any point leaves nothing.
  const std::string folder = FolderOf(final_sub_);
  const std::string folder_path = folder.empty() ? "." : folder;
  unnamed_sub_ = sys::OpenUnnamed(folder_path.c_str(), 0666);
  if (unnamed_sub_ >= 0) unnamed_idx_ = sys::OpenUnnamed(folder_path.c_str(), 0666);
  struct stat info {};
  if (unnamed_idx_ >= 0 && sys::Stat(sys::PathOfOpenFile(unnamed_sub_).c_str(), &info) == 0) {
    temp_sub_ = sys::PathOfOpenFile(unnamed_sub_);
    temp_idx_ = sys::PathOfOpenFile(unnamed_idx_);
    return;
  }
  CloseUnnamed();
  // Short hidden names, so that even a long output name leaves room for them.
  const std::string stem = folder + ".braidwell-" + RandomTag();
  temp_sub_ = stem + ".sub";
  temp_idx_ = stem + ".idx";
  CreateHidden(temp_sub_);
  try {
    CreateHidden(temp_idx_);
  } catch (...) {
    sys::Unlink(temp_sub_.c_str());
    throw;
  }
}

PendingOutputs::~PendingOutputs() {
  if (unnamed_sub_ >= 0) {
    CloseUnnamed();  // what has no name goes with its last descriptor
    return;
  }
  if (committed_) return;
  sys::Unlink(temp_sub_.c_str());
  sys::Unlink(temp_idx_.c_str());
}

void PendingOutputs::CloseUnnamed() noexcept {
  if (unnamed_sub_ >= 0) sys::Close(unnamed_sub_);
  if (unnamed_idx_ >= 0) sys::Close(unnamed_idx_);
  unnamed_sub_ = unnamed_idx_ = -1;
}

std::string PendingOutputs::FinalNameOf(const std::string& path) const {
  if (path == temp_sub_) return final_sub_;
  if (path == temp_idx_) return final_idx_;
  return path;
}

void PendingOutputs::Commit() {
  if (unnamed_sub_ >= 0) {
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

}  // namespace braidwell
