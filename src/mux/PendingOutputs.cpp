#include "mux/PendingOutputs.h"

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

}  // namespace

PendingOutputs::PendingOutputs(std::string final_sub, std::string final_idx)
    : final_sub_(std::move(final_sub)), final_idx_(std::move(final_idx)) {
  // Short hidden names, so that even a long output name leaves room for them.
  const std::string stem = FolderOf(final_sub_) + ".braidwell-" + RandomTag();
  temp_sub_ = stem + ".sub";
  temp_idx_ = stem + ".idx";
}

PendingOutputs::~PendingOutputs() {
  if (committed_) return;
  sys::Unlink(temp_sub_.c_str());
  sys::Unlink(temp_idx_.c_str());
}

std::string PendingOutputs::FinalNameOf(const std::string& path) const {
  if (path == temp_sub_) return final_sub_;
  if (path == temp_idx_) return final_idx_;
  return path;
}

void PendingOutputs::Commit() {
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
