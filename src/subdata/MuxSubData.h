// The first stage of a mux: the .sub files of all inputs laid end to end.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/MuxTables.h"
#include "core/Progress.h"
#include "io/File.h"
#include "vobsub/OffsetMap.h"
#include "vobsub/PackOwnership.h"

namespace braidwell::subdata {

// An input's .sub file, opened before the mux plans anything, so that the plan
// and the copy see one file of one size. A file that cannot be opened keeps
// its failure, which the copy raises when the file's turn comes.
struct OpenedSub {
  std::optional<File> file;
  std::int64_t size = 0;
  std::exception_ptr failure;
};

// Opens the .sub file at `path` for the copy; a failure is kept, not thrown.
[[nodiscard]] OpenedSub OpenSub(const std::string& path);

// A byte of the merged .sub that gets another value than its input's.
struct BytePatch {
  std::int64_t offset = 0;
  std::uint8_t value = 0;

  friend bool operator==(const BytePatch&, const BytePatch&) = default;
};

// `patches`, at offsets in an input's own .sub in file order, at their offsets
// in the merged .sub under `map`; those in left-out packs go.
[[nodiscard]] std::vector<BytePatch> MapPatches(const vobsub::OffsetMap& map,
                                                std::vector<BytePatch> patches);

// Changes an input's bytes as the copy holds them in memory, for edits that
// are found while the bytes are read rather than planned ahead (so that the
// input is read once). The copy hands it the whole blocks it writes of the
// input, in file order, each piece before it is written.
class PieceEditor {
 public:
  // Reads bytes of the input at an offset into a buffer, as File::ReadFullAt.
  using ReadAt = std::function<std::size_t(std::span<std::uint8_t>, std::int64_t)>;

  virtual ~PieceEditor() = default;
  // Changes the bytes of `piece`, which begins at `input_offset` in the
  // input's own .sub, and appends to `later` the changes (at input offsets)
  // to bytes outside it, which the copy makes once the input is written.
  virtual void Edit(std::span<std::uint8_t> piece, std::int64_t input_offset,
                    std::vector<BytePatch>& later) = 0;
  // For a copy in parts at once: from now on this editor edits the input
  // before `input_offset` and the one returned the rest, each on its own
  // thread.
  [[nodiscard]] virtual std::shared_ptr<PieceEditor> Split(std::int64_t input_offset) = 0;
  // The end of its part: appends the changes still to make, reading on past
  // the part through `read_at` where what it edits runs on.
  virtual void Finish(const ReadAt& read_at, std::vector<BytePatch>& later) = 0;
};

// What the copy changes in one input: the runs of a plan that concern it and
// the bytes it patches, each in file order and at merged offsets, and the
// packs it leaves out, at offsets in the input's own .sub (OffsetMap's rules).
struct InputChanges {
  vobsub::SubstreamPlan runs;
  std::vector<BytePatch> patches;
  std::vector<vobsub::PackSpan> left_out;
  // Edits its bytes as they are copied, all of them through memory. Its
  // changes never meet `patches`'.
  std::shared_ptr<PieceEditor> editor;

  friend bool operator==(const InputChanges&, const InputChanges&) = default;
};

// The changes to input k (from 1); the runs and patches of input k + 1 come
// after those of input k. It may wait for them, and throw.
using ChangesOf = std::function<InputChanges(int k)>;

// True when a copy to a merged .sub of `merged_size` bytes is large enough to
// gain from helper threads; below that, starting them costs more than they save.
[[nodiscard]] bool IsLargeCopy(std::int64_t merged_size);

// Creates (or empties) `merged_path` and copies into it, in whole 2048-byte
// blocks, the opened `inputs` one after another, each written once with its
// changes: its left-out packs not at all, every later byte moving down by the
// bytes left out before it (OffsetMap), every valid pack (SubstreamOffset) that lies whole inside a
// run gets its number under that run (NumberUnder), every patched byte its value (at most one patch
// per byte, none on a substream number). The changes to input k (from 1) are asked for
// (`changes_of`) when its turn comes, before the input's own failure, if it kept one, is raised.
//
// Clears every position of `offsets`, then stores at position k + 1 the bytes
// written after input k (its left-out packs not counted), so that position k is where input k
// begins. The progress bar gets the range 0 to count + 1, one step per input, and ends at its
// maximum. When the copy is large (IsLargeCopy), room is set aside for the merged .sub first, and
// the kept blocks of every input of 2 MiB or more are copied in up to four parts at once (as many
// as the processors allow, at least two, each of 1 MiB or more), the first here and the others on
// helper threads. Blocks that nothing changes are copied inside the kernel
// where it can.
//
// Throws: std::invalid_argument for left-out packs that break OffsetMap's
// rules; MuxError (kTooLargeMessage) for an input that would take the merged
// .sub to 2 GiB; IoError ("Changed while it was read") for an input whose size
// is no longer the one it was opened with, as the plan and the index were made
// for that size; "Read beyond end of file" once the whole blocks of an input
// that is not whole blocks are written, or of one that shrinks during its
// copy; other IoErrors.
void MuxSubData(std::span<OpenedSub> inputs, const std::string& merged_path,
                const ChangesOf& changes_of, OffsetTable& offsets, Progress& progress);

}  // namespace braidwell::subdata
