// The .sub side of a split: a plan of which packs go to which output, and the
// copy through memory, which notes every pack's substream number as it passes
// so that the .sub need not be read once more to learn them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "io/File.h"

namespace braidwell::split {

// What the split learns of a .sub's packs.
struct PackTable {
  std::vector<std::int16_t> numbers;  // per pack, its substream number or vobsub::kNotSubtitle
  std::int64_t size = 0;              // the .sub's size: its last pack may be cut short
};

// Consecutive packs of the .sub that go to one output, one after another.
struct CopyRun {
  std::int64_t from = 0;  // in the .sub
  std::int64_t length = 0;
  std::size_t output = 0;
  std::int64_t to = 0;  // in the output
};

// Consecutive packs of the .sub, [first, last).
struct PackRange {
  std::size_t first = 0;
  std::size_t last = 0;
};

struct SubCopyPlan {
  std::vector<CopyRun> runs;               // in the order of the .sub
  std::vector<std::int64_t> output_sizes;  // per output
  std::vector<std::int64_t> moved_to;      // per pack, where it begins in its output, or -1
  std::vector<PackRange> left_out;         // the packs no run copies
};

// `owners` gives each pack of a .sub of `sub_size` bytes its stream (or
// vobsub::kNoStream), `output_of` each stream's output (or -1 for a stream not
// written). Runs are cut so that none is longer than `most_run_length`.
[[nodiscard]] SubCopyPlan PlanSubCopy(std::int64_t sub_size, std::span<const int> owners,
                                      std::span<const int> output_of, std::size_t outputs,
                                      std::int64_t most_run_length);

// Copies from a .sub into the outputs' .subs. Its copying calls may be made
// from two threads at once, each with a buffer of its own. Failures throw
// IoError naming the .sub or the output's entry of `final_paths`; a .sub that
// shrank since it was opened gives "Read beyond end of file". Outputs not
// closed are left for their owner to remove.
class SubCopier {
 public:
  // Opens the .sub.
  explicit SubCopier(const std::string& sub_path);

  // The .sub's size when it was opened.
  [[nodiscard]] std::int64_t sub_size() const noexcept { return sub_size_; }
  // Opens every output's .sub at `temp_paths`, emptied; again, to start over.
  void OpenOutputs(std::span<const std::string> temp_paths,
                   std::span<const std::string> final_paths);
  // Sets aside room for the outputs of `plan`.
  void Reserve(const SubCopyPlan& plan) noexcept;
  // Copies `run`, each subtitle pack's number becoming 0x20, and notes the
  // number each of its packs had in `numbers` (indexed by pack).
  void Copy(const CopyRun& run, std::span<std::int16_t> numbers, std::vector<std::uint8_t>& buffer);
  // Notes the numbers of the packs of `range` in `numbers`, copying nothing.
  void ReadNumbers(PackRange range, std::span<std::int16_t> numbers,
                   std::vector<std::uint8_t>& buffer);
  // Closes the outputs, reporting a failure to.
  void Close();

 private:
  std::span<const std::string> final_paths_;
  File sub_;
  std::int64_t sub_size_ = 0;
  std::vector<File> outputs_;
};

}  // namespace braidwell::split
