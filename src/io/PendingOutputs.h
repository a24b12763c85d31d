// Two outputs, a .sub and its .idx (a mux's, or one pair of a split), written
// without a name or under temporary names beside their final names, and given
// those names only when the whole job has succeeded.
#pragma once

#include <array>
#include <stdexcept>
#include <string>

#include "io/IoError.h"
#include "io/Sys.h"

namespace braidwell {

// An output's final name taken by another file while the outputs were being
// written: they never replace it. The text ("The file ... already exists") is
// the user's message and holds the name, so it names no file apart as IoError does.
class OutputNameTaken : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PendingOutputs {
 public:
  // Creates the two files in the folder of `final_sub`: without a name where
  // the system can (Linux, O_TMPFILE), so that nothing is left behind even if
  // the process is killed; otherwise (Windows, say) under hidden temporary
  // names, never taking over an existing file or link. Throws IoError naming
  // the final name of the file it cannot make.
  PendingOutputs(std::string final_sub, std::string final_idx);
  // Removes the files unless Commit() succeeded.
  ~PendingOutputs();
  PendingOutputs(const PendingOutputs&) = delete;
  PendingOutputs& operator=(const PendingOutputs&) = delete;

  // The paths through which the stages open the files.
  [[nodiscard]] const std::string& TempSub() const noexcept { return temp_sub_; }
  [[nodiscard]] const std::string& TempIdx() const noexcept { return temp_idx_; }

  // The temporary names with their final names, so that a failure on one
  // names the file the user knows (FailureOnFile).
  [[nodiscard]] std::array<TemporaryName, 2> TemporaryNames() const noexcept {
    return {{{temp_sub_, final_sub_}, {temp_idx_, final_idx_}}};
  }

  enum class Naming {
    kNoReplace,  // a final name another file has is never taken over
    kReplace,    // a regular file of a final name is replaced whole
  };

  // Gives both files their final names, the .sub first. kNoReplace: a final
  // name that has appeared in the meantime is never overwritten; that throws
  // OutputNameTaken and leaves neither output behind. kReplace: each file is
  // moved over a file of its name in one step, so the old file stays whole
  // until the new one, complete, takes its place; the old .sub is kept aside
  // until the new .idx has its name, so that a failure on the way puts the old
  // pair back as it was. Other failures throw IoError.
  void Commit(Naming naming = Naming::kNoReplace);

 private:
  void CloseUnnamed() noexcept;
  void CommitReplacing();

  std::string final_sub_;
  std::string final_idx_;
  std::string temp_sub_;
  std::string temp_idx_;
  bool committed_ = false;
  // The files without a name, kNoFile when the hidden names are used.
  sys::NativeFile unnamed_sub_ = sys::kNoFile;
  sys::NativeFile unnamed_idx_ = sys::kNoFile;
};

}  // namespace braidwell
