#include "subdata/MuxSubData.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/Errors.h"
#include "core/Limits.h"
#include "core/Messages.h"
#include "io/IoError.h"
#include "io/WriteBehind.h"
#include "subdata/PackLayout.h"

namespace braidwell::subdata {
namespace {

// Blocks are copied many at a time, inside the kernel; each still counts on its
// own for the window's messages and the short-block rule. A chunk takes a few
// milliseconds, so the window's messages are never held up for long.
constexpr std::int64_t kBlocksPerChunk = 512;
constexpr auto kBlock = static_cast<std::int64_t>(kPackSize);
// Blocks that get new numbers go through memory in pieces of this size, small
// enough to stay in the processor's cache between the read and the write.
constexpr std::size_t kPieceSize = 256 * 1024;
// A planned copy of at least this many bytes writes from a second thread while
// it reads the next pieces (WriteBehind). Below it the threads cost about what
// they save: 10 MiB took 6.6 ms with them and 6.0 ms without.
constexpr std::int64_t kWriteBehindFrom = 16 * 1024 * 1024;
// Pieces read ahead of the writer: enough that neither side waits for long.
constexpr std::size_t kPiecesAhead = 4;

// Gives the valid packs of `piece`, which lies at `at` in the merged file, their
// numbers under `plan`. `next_run` is the first run that may still concern
// this piece or a later one.
void Renumber(std::span<std::uint8_t> piece, std::int64_t at, const SubstreamPlan& plan,
              std::size_t& next_run) {
  for (std::size_t pack = 0; pack + kPackSize <= piece.size(); pack += kPackSize) {
    const std::int64_t begin = at + static_cast<std::int64_t>(pack);
    while (next_run < plan.size() && plan[next_run].end <= begin) ++next_run;
    if (next_run == plan.size()) return;
    const PackRun& run = plan[next_run];
    if (run.begin > begin || begin + kBlock > run.end) continue;
    const auto offset = SubstreamOffset(piece.subspan(pack).first<kPackSize>());
    if (!offset) continue;
    if (const auto number = NumberUnder(run, piece[pack + *offset])) {
      piece[pack + *offset] = *number;
    }
  }
}

// True when some run of `plan` from `next_run` on touches [begin, end).
bool PlanTouches(const SubstreamPlan& plan, std::size_t& next_run, std::int64_t begin,
                 std::int64_t end) {
  while (next_run < plan.size() && plan[next_run].end <= begin) ++next_run;
  return next_run < plan.size() && plan[next_run].begin < end;
}

// The merged .sub as the copy writes it: directly, or from a second thread
// (WriteBehind) that writes each piece while the next one is read.
class MergedOutput {
 public:
  MergedOutput(File& file, bool write_behind) : file_(file) {
    if (write_behind) behind_.emplace(file, kPieceSize, kPiecesAhead);
  }

  // The buffer for the next piece.
  std::span<std::uint8_t> Buffer() {
    if (behind_) return behind_->TakeBuffer();
    piece_.resize(kPieceSize);
    return piece_;
  }
  // Writes the first `length` bytes of the buffer Buffer() gave last.
  void Write(std::size_t length) {
    if (behind_) {
      behind_->Queue(length);
    } else {
      file_.WriteAll(std::span(piece_).first(length));
    }
  }
  // The file itself, for the kernel's copy and for cutting it: once every
  // piece is written, so that nothing is written after or beside it.
  File& Settled() {
    if (behind_) behind_->Drain();
    return file_;
  }
  // Throws the failure of a write still under way, which came before the
  // failure the caller is handling and so is the one to report.
  void ThrowEarlierFailure() {
    if (behind_) behind_->Drain();
  }

 private:
  File& file_;
  std::optional<WriteBehind> behind_;
  std::vector<std::uint8_t> piece_;
};

// Copies `wanted` bytes of `input` from its position to the merged .sub at
// `at` through memory, piece by piece, giving the valid packs their numbers
// under `plan`.
void CopyRenumbered(File& input, std::size_t wanted, std::int64_t at, const SubstreamPlan& plan,
                    std::size_t& next_run, MergedOutput& merged, Window& window) {
  std::size_t copied = 0;
  while (copied < wanted) {
    const std::span<std::uint8_t> buffer = merged.Buffer();
    const std::size_t length = std::min(kPieceSize, wanted - copied);
    // Once per block, as for the kernel's copy.
    for (std::size_t block = 0; block < length / kPackSize; ++block) window.ProcessMessages();
    std::size_t filled = 0;
    while (filled < length) {
      const std::size_t n = input.ReadSome(buffer.subspan(filled, length - filled));
      if (n == 0) break;
      filled += n;
    }
    // The file may have shrunk under us: its whole blocks go, the torn one does not.
    const std::size_t whole = filled / kPackSize * kPackSize;
    Renumber(buffer.first(whole), at + static_cast<std::int64_t>(copied), plan, next_run);
    merged.Write(whole);
    copied += whole;
    if (filled < length) throw IoError::ReadBeyondEnd(input.path());
  }
}

// Copies `wanted` bytes of `input` from its position to the end of `merged`,
// at `at`, inside the kernel where it can.
void CopyUnchanged(File& input, std::size_t wanted, std::int64_t at, File& merged) {
  std::size_t copied = 0;
  while (copied < wanted) {
    const std::size_t n = merged.CopyFrom(input, wanted - copied);
    if (n == 0) {
      // The file shrank under us: keep its whole blocks, drop the torn one.
      merged.Truncate(at + static_cast<std::int64_t>(copied) / kBlock * kBlock);
      throw IoError::ReadBeyondEnd(input.path());
    }
    copied += n;
  }
}

// How a copy writes the merged .sub.
struct CopyWay {
  // The pieces that get new numbers are written from a second thread.
  bool write_behind = false;
  // Bytes to set aside on the disk before the first write, when not 0.
  std::int64_t expected_size = 0;
};

// The copy both forms share. `open(k)` gives input k (from 1) when its turn
// comes; `runs_of`, when given, the runs of the plan that concern input k just
// before. Returns where the renumbering stopped because an input's size was no
// longer the one the plan was made for, or nothing.
template <typename Open>
std::optional<std::int64_t> CopyInputs(int count, Open open, const std::string& merged_path,
                                       const RunsOf* runs_of, CopyWay way, OffsetTable& offsets,
                                       Window& window) {
  // Emptied only when it is not empty already: a file truncated and then
  // written is flushed to the disk when it is closed on some file systems
  // (ext4), which holds the mux up for as long as the disk takes.
  File merged_file(merged_path, File::Mode::kOpenOrCreate);
  if (merged_file.Size() != 0) merged_file.Truncate(0);
  // Room found once for the whole file saves the file system finding it one
  // page at a time during the writes (about a tenth of a 100 MiB copy on ext4).
  if (way.expected_size != 0) merged_file.Reserve(way.expected_size);
  offsets.fill(0);
  window.SetProgressMin(0);
  window.SetProgressMax(count + 1);
  window.SetProgressPosition(0);

  MergedOutput merged(merged_file, way.write_behind);
  SubstreamPlan plan_so_far;
  std::size_t next_run = 0;
  std::optional<std::int64_t> renumbered_until;
  std::int64_t total = 0;
  const auto copy_input = [&](int k) {
    window.SetProgressPosition(k);
    SubstreamPlan runs;
    if (runs_of != nullptr) runs = (*runs_of)(k);
    OpenedSub opened = open(k);
    File& input = opened.file;
    // The size now, as a copy that opens its inputs as it goes would see it.
    const std::int64_t size = input.Size();
    if (runs_of != nullptr && size != opened.size) {
      runs_of = nullptr;  // the plan no longer fits: the rest is copied as it is
      renumbered_until = total;
    }
    if (runs_of != nullptr) plan_so_far.insert(plan_so_far.end(), runs.begin(), runs.end());
    // An input that grew after the mux was allowed to start is caught before
    // its bytes are copied, not after.
    if (total + size / kBlock * kBlock >= kMaxMergedSize) throw MuxError(kTooLargeMessage);
    std::int64_t position = 0;
    while (position < size) {
      // Never more than the whole blocks the file had when it was opened.
      const std::int64_t blocks = std::min((size - position) / kBlock, kBlocksPerChunk);
      const bool renumbered =
          runs_of != nullptr && PlanTouches(plan_so_far, next_run, total, total + blocks * kBlock);
      if (blocks == 0) {
        window.ProcessMessages();  // the short last block counts too, and is not written
        throw IoError::ReadBeyondEnd(input.path());
      }
      const auto wanted = static_cast<std::size_t>(blocks * kBlock);
      if (renumbered) {
        CopyRenumbered(input, wanted, total, plan_so_far, next_run, merged, window);
      } else {
        for (std::int64_t block = 0; block < blocks; ++block) window.ProcessMessages();
        CopyUnchanged(input, wanted, total, merged.Settled());
      }
      position += blocks * kBlock;
      total += blocks * kBlock;
      if (total >= kMaxMergedSize) throw MuxError(kTooLargeMessage);
    }
    input.Close();
    offsets[k + 1] = static_cast<std::int32_t>(total);
  };
  try {
    for (int k = 1; k <= count; ++k) copy_input(k);
    // An input that shrank after the plan leaves room set aside past the end.
    if (total < way.expected_size) merged.Settled().Truncate(total);
    merged.Settled();
  } catch (...) {
    merged.ThrowEarlierFailure();
    throw;
  }
  merged_file.Close();
  window.SetProgressPosition(window.ProgressMax());
  return renumbered_until;
}

}  // namespace

bool IsLargeCopy(std::int64_t merged_size) { return merged_size >= kWriteBehindFrom; }

OpenedSub OpenSub(const std::string& path) {
  File file(path, File::Mode::kRead);
  const std::int64_t size = file.Size();
  return {std::move(file), size};
}

void MuxSubData(int count, const PathTable& sub_paths, const std::string& merged_path,
                OffsetTable& offsets, Window& window) {
  CopyInputs(
      count, [&](int k) { return OpenSub(sub_paths[k - 1]); }, merged_path, nullptr, CopyWay{},
      offsets, window);
}

std::optional<std::int64_t> MuxSubDataPlanned(std::span<OpenedSub> inputs,
                                              const std::string& merged_path, const RunsOf& runs_of,
                                              OffsetTable& offsets, Window& window) {
  std::int64_t size = 0;
  std::int64_t whole_blocks = 0;
  for (const OpenedSub& input : inputs) {
    size += input.size;
    whole_blocks += input.size / kBlock * kBlock;
  }
  // Small copies stay as they were: one thread, nothing set aside.
  const CopyWay way = IsLargeCopy(size) ? CopyWay{true, whole_blocks} : CopyWay{};
  return CopyInputs(
      static_cast<int>(inputs.size()),
      [&](int k) { return std::move(inputs[static_cast<std::size_t>(k - 1)]); }, merged_path,
      &runs_of, way, offsets, window);
}

}  // namespace braidwell::subdata
