// The outputs of a split: one pair of files per stream, each written without
// a name or under temporary names, all named together once every one is complete.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "io/PendingOutputs.h"

namespace braidwell::split {

class SplitOutputs {
 public:
  SplitOutputs() = default;
  // Removes the files of every pair unless Commit() succeeded.
  ~SplitOutputs() = default;
  SplitOutputs(const SplitOutputs&) = delete;
  SplitOutputs& operator=(const SplitOutputs&) = delete;

  // Adds a pair and creates its two files, without a name or under hidden
  // temporary names beside `final_sub` (see PendingOutputs). Throws IoError.
  void Add(std::string final_sub, std::string final_idx);

  [[nodiscard]] std::size_t size() const noexcept { return pairs_.size(); }
  [[nodiscard]] const std::string& TempSub(std::size_t i) const {
    return pairs_[i].pending->TempSub();
  }
  [[nodiscard]] const std::string& TempIdx(std::size_t i) const {
    return pairs_[i].pending->TempIdx();
  }
  [[nodiscard]] const std::string& FinalSub(std::size_t i) const { return pairs_[i].final_sub; }
  [[nodiscard]] const std::string& FinalIdx(std::size_t i) const { return pairs_[i].final_idx; }

  // Moves every pair to its final names, never over an existing file. When a
  // pair cannot be moved, the pairs moved before it are removed again, so that
  // either every output is in place or none. Throws what PendingOutputs::Commit
  // throws (OutputNameTaken for a name taken meanwhile, IoError otherwise).
  void Commit();

 private:
  struct Pair {
    std::string final_sub;
    std::string final_idx;
    std::unique_ptr<PendingOutputs> pending;
  };
  std::vector<Pair> pairs_;
};

}  // namespace braidwell::split
