// The first stage of a mux: the .sub files of all inputs laid end to end.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/MuxTables.h"
#include "core/Progress.h"
#include "io/File.h"
#include "vobsub/PackOwnership.h"

namespace braidwell::subdata {

// An input's .sub file, open, with the size it had when it was opened.
struct OpenedSub {
  File file;
  std::int64_t size = 0;
};

// Opens the .sub file at `path` for the copy. Throws IoError.
[[nodiscard]] OpenedSub OpenSub(const std::string& path);

// Creates (or empties) `merged_path` and copies into it, in whole 2048-byte
// blocks, the files at positions 0 to count - 1 of `sub_paths`, each opened
// when its turn comes. Clears every position of `offsets`, then stores at
// position k + 1 the bytes written after input k, so that position k is where
// input k begins. The progress bar gets the range 0 to count + 1, one step per
// input, and ends at its maximum. A file whose size is not a whole number of
// blocks throws "Read beyond end of file" once its whole blocks are written;
// other failures throw IoError.
void MuxSubData(int count, const PathTable& sub_paths, const std::string& merged_path,
                OffsetTable& offsets, Progress& progress);

// A byte of the merged .sub that gets another value than its input's.
struct BytePatch {
  std::int64_t offset = 0;
  std::uint8_t value = 0;

  friend bool operator==(const BytePatch&, const BytePatch&) = default;
};

// What the copy changes in one input: the runs of a plan that concern it and
// the bytes it patches, each in file order.
struct InputChanges {
  vobsub::SubstreamPlan runs;
  std::vector<BytePatch> patches;

  friend bool operator==(const InputChanges&, const InputChanges&) = default;
};

// The changes to input k (from 1); the runs and patches of input k + 1 come
// after those of input k. It may wait for them, and throw.
using ChangesOf = std::function<InputChanges(int k)>;

// True when a copy to a merged .sub of `merged_size` bytes is large enough to
// gain from a second thread; below that, starting one costs more than it saves.
[[nodiscard]] bool IsLargeCopy(std::int64_t merged_size);

// The same copy of inputs opened beforehand, which also gives every valid pack
// (SubstreamOffset) that lies whole inside a run of the plan its number under
// that run (NumberUnder), as it is written: the merged file comes out as the
// copy followed by ApplySubstreamPlan would leave it, each byte written once;
// the patched bytes (at most one patch per byte, none on a substream number)
// get their values too. The changes to input k are asked for (`changes_of`)
// when its turn comes, before it is taken from `inputs`. When the copy is large (IsLargeCopy), room
// is set aside for the merged .sub first, and the second half of every input of 2 MiB or more is
// copied on a second thread while the first half is copied here. Blocks outside every run are
// copied inside the kernel where it can. Each input is copied with the size it has when its turn
// comes, as MuxSubData would; when that is not the size it was opened with, the plan no longer
// fits, and from that input on nothing is renumbered or patched: the merged
// offset where that input begins is returned then, nothing otherwise.
[[nodiscard]] std::optional<std::int64_t> MuxSubDataPlanned(std::span<OpenedSub> inputs,
                                                            const std::string& merged_path,
                                                            const ChangesOf& changes_of,
                                                            OffsetTable& offsets,
                                                            Progress& progress);

}  // namespace braidwell::subdata
