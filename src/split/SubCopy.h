// The .sub side of a split: one read to learn every pack's number, a plan of
// which bytes go to which output, and the copy, run by run, inside the kernel
// where no byte changes.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "io/File.h"

namespace braidwell::split {

// What one read of a .sub finds.
struct PackTable {
  std::vector<std::int16_t> numbers;  // per pack, its substream number or vobsub::kNotSubtitle
  std::int64_t size = 0;              // the .sub's size: its last pack may be cut short
};
// Throws IoError naming `sub_path`.
[[nodiscard]] PackTable ReadPackTable(const std::string& sub_path);

// Consecutive packs of the .sub that go to one output, one after another.
struct CopyRun {
  std::int64_t from = 0;  // in the .sub
  std::int64_t length = 0;
  std::size_t output = 0;
  std::int64_t to = 0;    // in the output
  bool renumber = false;  // some subtitle pack in it carries a number other than 0x20
};

struct SubCopyPlan {
  std::vector<CopyRun> runs;               // in the order of the .sub
  std::vector<std::int64_t> output_sizes;  // per output
  std::vector<std::int64_t> moved_to;      // per pack, where it begins in its output, or -1
};

// `owners` gives each pack's stream (or vobsub::kNoStream), `output_of` each
// stream's output (or -1 for a stream not written).
[[nodiscard]] SubCopyPlan PlanSubCopy(const PackTable& table, std::span<const int> owners,
                                      std::span<const int> output_of, std::size_t outputs);

// Writes every output's .sub to `temp_paths` as the plan says, each subtitle
// pack's number becoming 0x20. Its positioned calls let two threads copy
// runs of one plan at once. Failures throw IoError naming the .sub or the
// output's entry of `final_paths`; a .sub that shrank since it was read gives
// "Read beyond end of file". Outputs not closed are left for their owner to remove.
class SubCopier {
 public:
  SubCopier(const std::string& sub_path, const SubCopyPlan& plan,
            std::span<const std::string> temp_paths, std::span<const std::string> final_paths);

  // Copies `runs`, calling `look` before each; `look` may throw to stop.
  void Copy(std::span<const CopyRun> runs, const std::function<void()>& look);
  // Closes the outputs, reporting a failure to.
  void Close();

 private:
  std::string sub_path_;
  std::span<const std::string> temp_paths_;
  std::span<const std::string> final_paths_;
  File sub_;
  std::vector<File> outputs_;
};

// The runs of `plan` in two parts for two threads, the first holding about
// `first_share` of the bytes.
[[nodiscard]] std::pair<std::span<const CopyRun>, std::span<const CopyRun>> Parts(
    const SubCopyPlan& plan, double first_share);

}  // namespace braidwell::split
