#include "split/SplitOutputs.h"

#include "io/Sys.h"

namespace braidwell::split {

void SplitOutputs::Add(std::string final_sub, std::string final_idx) {
  auto pending = std::make_unique<PendingOutputs>(final_sub, final_idx);
  pairs_.push_back({std::move(final_sub), std::move(final_idx), std::move(pending)});
}

void SplitOutputs::Commit() {
  std::size_t committed = 0;
  try {
    for (; committed < pairs_.size(); ++committed) pairs_[committed].pending->Commit();
  } catch (...) {
    // The pairs already in place are this split's own files: take them away.
    for (std::size_t i = 0; i < committed; ++i) {
      sys::Unlink(pairs_[i].final_sub.c_str());
      sys::Unlink(pairs_[i].final_idx.c_str());
    }
    throw;
  }
}

}  // namespace braidwell::split
