// The index side of a mux after the header: the streams of every input
// appended to the merged index, each input's fileposes moved to where its .sub
// begins in the merged .sub.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/MuxTables.h"
#include "core/Progress.h"
#include "index/PictureSettings.h"
#include "vobsub/PackOwnership.h"

namespace braidwell {

// Appends the inputs one at a time, in order, so that the copy of an input's
// .sub can begin as soon as its part of the index is written.
class MergedIndexAppender {
 public:
  // `stream_counts` gives the number of inputs and each one's streams.
  MergedIndexAppender(const PathTable& idx_paths, std::span<const int> stream_counts,
                      std::string merged_idx);

  // Appends the next input, whose .sub fills [begin, end) of the merged .sub,
  // and returns its span with its streams. Throws what the index stages throw.
  vobsub::InputSpan AppendNext(std::int64_t begin, std::int64_t end, Progress& progress);

  // A warning for each input whose pictures would show otherwise than the first's.
  [[nodiscard]] std::vector<std::string> TakeWarnings() { return std::move(warnings_); }

 private:
  const PathTable& idx_paths_;
  std::span<const int> stream_counts_;
  std::string merged_idx_;
  std::size_t next_ = 0;
  int streams_before_ = 0;
  index::PictureSettings first_settings_;
  std::vector<std::string> warnings_;
};

// All inputs at once: input i's .sub fills [starts[i], starts[i + 1]). Adds the
// warnings to `warnings`.
std::vector<vobsub::InputSpan> AppendInputs(const PathTable& idx_paths,
                                            std::span<const int> stream_counts,
                                            std::span<const std::int64_t> starts,
                                            const std::string& merged_idx,
                                            std::vector<std::string>& warnings, Progress& progress);

}  // namespace braidwell
