// The two outputs of a mux, written under temporary names beside their final
// names and moved into place only when the whole mux has succeeded.
#pragma once

#include <string>

namespace braidwell {

class PendingOutputs {
 public:
  // Chooses temporary names in the folder of `final_sub`; creates nothing.
  PendingOutputs(std::string final_sub, std::string final_idx);
  // Removes whatever the temporary names hold unless Commit() succeeded.
  ~PendingOutputs();
  PendingOutputs(const PendingOutputs&) = delete;
  PendingOutputs& operator=(const PendingOutputs&) = delete;

  [[nodiscard]] const std::string& TempSub() const noexcept { return temp_sub_; }
  [[nodiscard]] const std::string& TempIdx() const noexcept { return temp_idx_; }

  // The final name for a temporary one, so that a failure names the file the
  // user knows; any other path is returned as it is.
  [[nodiscard]] std::string FinalNameOf(const std::string& path) const;

  // Moves both files to their final names. A final name that has appeared in
  // the meantime is never overwritten: that throws MuxError and leaves neither
  // output behind. Other failures throw IoError.
  void Commit();

 private:
  std::string final_sub_;
  std::string final_idx_;
  std::string temp_sub_;
  std::string temp_idx_;
  bool committed_ = false;
};

}  // namespace braidwell
