#include "subdata/MuxSubData.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "core/Errors.h"
#include "core/Limits.h"
#include "core/Messages.h"
#include "core/WorkerThread.h"
#include "io/IoError.h"
#include "vobsub/PackLayout.h"

namespace braidwell::subdata {

using vobsub::kPackSize;
namespace {

// Blocks are copied many at a time, inside the kernel; each still counts on its
// own for the window's messages and the short-block rule. A chunk takes a few
// milliseconds, so the window's messages are never held up for long.
constexpr std::int64_t kBlocksPerChunk = 512;
constexpr auto kBlock = static_cast<std::int64_t>(kPackSize);
// Blocks that get new numbers go through memory in pieces of this size, small
// enough to stay in the processor's cache between the read and the write.
constexpr std::size_t kPieceSize = 256 * 1024;
// A planned copy of at least this many bytes uses helper threads (WorkerThread).
// Below it a thread costs about what it saves.
constexpr std::int64_t kSecondThreadFrom = 16 * 1024 * 1024;
// Inputs of at least this many blocks (2 MiB) are copied in parts at once, each
// part of at least half as many; a smaller one is copied before another thread
// would have started on it.
constexpr std::int64_t kSplitFrom = 2 * kBlocksPerChunk;
// The most parts an input is copied in at once. Writes to one file take turns
// in the kernel (ext4 holds the file's lock for each), so past four parts the
// threads mostly wait: on 15 processors 8 parts were 5 % slower than 4, and 4
// were 12 % faster than 2 for the edited mux.
constexpr int kMaxCopiers = 4;

// The parts an input may be copied in at once on a machine of `processors`
// (0 when unknown, as std::thread::hardware_concurrency says).
int CopiersFor(unsigned processors) {
  return std::clamp(static_cast<int>(std::min(processors, 64U)), 2, kMaxCopiers);
}

// Gives the valid packs of `piece`, which lies at `at` in the merged file, their
// numbers under `plan`. `next_run` is the first run that may still concern
// this piece or a later one.
void Renumber(std::span<std::uint8_t> piece, std::int64_t at, const vobsub::SubstreamPlan& plan,
              std::size_t& next_run) {
  for (std::size_t pack = 0; pack + kPackSize <= piece.size(); pack += kPackSize) {
    const std::int64_t begin = at + static_cast<std::int64_t>(pack);
    while (next_run < plan.size() && plan[next_run].end <= begin) ++next_run;
    if (next_run == plan.size()) return;
    const vobsub::PackRun& run = plan[next_run];
    if (run.begin > begin || begin + kBlock > run.end) continue;
    const auto offset = vobsub::SubstreamOffset(piece.subspan(pack).first<kPackSize>());
    if (!offset) continue;
    if (const auto number = vobsub::NumberUnder(run, piece[pack + *offset])) {
      piece[pack + *offset] = *number;
    }
  }
}

// True when some run of `plan` from `next_run` on touches [begin, end).
bool PlanTouches(const vobsub::SubstreamPlan& plan, std::size_t& next_run, std::int64_t begin,
                 std::int64_t end) {
  while (next_run < plan.size() && plan[next_run].end <= begin) ++next_run;
  return next_run < plan.size() && plan[next_run].begin < end;
}

// The runs of `plan` from `first_run` on that touch [begin, end); the runs are
// in file order, so the search stops at the first one past `end`.
vobsub::SubstreamPlan RunsWithin(const vobsub::SubstreamPlan& plan, std::size_t first_run,
                                 std::int64_t begin, std::int64_t end) {
  vobsub::SubstreamPlan runs;
  for (std::size_t i = first_run; i < plan.size() && plan[i].begin < end; ++i) {
    if (plan[i].end > begin) runs.push_back(plan[i]);
  }
  return runs;
}

// Patches from `next_patch` on that lie in [begin, end), as offsets in file
// order; `next_patch` moves past those before `begin`.
std::span<const BytePatch> PatchesWithin(std::span<const BytePatch> patches,
                                         std::size_t& next_patch, std::int64_t begin,
                                         std::int64_t end) {
  while (next_patch < patches.size() && patches[next_patch].offset < begin) ++next_patch;
  std::size_t last = next_patch;
  while (last < patches.size() && patches[last].offset < end) ++last;
  return patches.subspan(next_patch, last - next_patch);
}

// Gives the bytes of `piece`, which lies at `at` in the merged file, their patches.
void Patch(std::span<std::uint8_t> piece, std::int64_t at, std::span<const BytePatch> patches) {
  for (const BytePatch& patch : patches) {
    piece[static_cast<std::size_t>(patch.offset - at)] = patch.value;
  }
}

// Whole blocks of an input and where they go in the merged .sub.
struct BlockRange {
  File* input;
  std::int64_t from;    // offset in the input
  std::int64_t blocks;  // how many
  std::int64_t at;      // offset in the merged .sub
};

// Copies `range` into `merged` with positioned calls, so that two threads can
// each copy a range of the same files at once. Chunks that a run of `plan` or
// a patch touches go through memory in pieces, every valid pack given its
// number under `plan` (from `next_run` on) and every patched byte its value;
// the others go inside the kernel where it can. `look` runs once per block,
// before the block is copied. `piece` is the caller's buffer of kPieceSize bytes.
void CopyRange(const BlockRange& range, File& merged, const vobsub::SubstreamPlan& plan,
               std::size_t& next_run, std::span<const BytePatch> patches,
               std::span<std::uint8_t> piece, const std::function<void()>& look,
               PieceEditor* editor, std::vector<BytePatch>* later) {
  std::size_t next_patch = 0;
  File& input = *range.input;
  for (std::int64_t done = 0; done < range.blocks;) {
    const std::int64_t blocks = std::min(range.blocks - done, kBlocksPerChunk);
    const std::int64_t from = range.from + done * kBlock;
    const std::int64_t at = range.at + done * kBlock;
    const std::int64_t length = blocks * kBlock;
    std::size_t first_patch = next_patch;
    if (editor != nullptr || PlanTouches(plan, next_run, at, at + length) ||
        !PatchesWithin(patches, first_patch, at, at + length).empty()) {
      for (std::int64_t copied = 0; copied < length;) {
        const auto wanted = static_cast<std::size_t>(
            std::min(static_cast<std::int64_t>(kPieceSize), length - copied));
        for (std::size_t block = 0; block < wanted / kPackSize; ++block) look();
        const std::size_t read = input.ReadFullAt(piece.first(wanted), from + copied);
        // The file may have shrunk under us: its whole blocks go, the torn one does not.
        const std::size_t whole = read / kPackSize * kPackSize;
        // The editor reads the packs as the input holds them, numbers included.
        if (editor != nullptr) editor->Edit(piece.first(whole), from + copied, *later);
        Renumber(piece.first(whole), at + copied, plan, next_run);
        Patch(piece.first(whole), at + copied,
              PatchesWithin(patches, next_patch, at + copied,
                            at + copied + static_cast<std::int64_t>(whole)));
        merged.WriteAllAt(piece.first(whole), at + copied);
        if (read < wanted) throw IoError::ReadBeyondEnd(input.path());
        copied += static_cast<std::int64_t>(wanted);
      }
    } else {
      for (std::int64_t block = 0; block < blocks; ++block) look();
      for (std::int64_t copied = 0; copied < length;) {
        const std::size_t n = merged.CopyFrom(input, from + copied, at + copied,
                                              static_cast<std::size_t>(length - copied));
        if (n == 0) {
          // The file shrank under us: keep its whole blocks, drop the torn one.
          merged.Truncate(at + copied / kBlock * kBlock);
          throw IoError::ReadBeyondEnd(input.path());
        }
        copied += static_cast<std::int64_t>(n);
      }
    }
    done += blocks;
  }
}

// The kept blocks of an input of `blocks` whole blocks from its `first`-th
// kept block on, `count` of them, as ranges placed by `map`.
std::vector<BlockRange> KeptRanges(File& input, std::int64_t blocks, const vobsub::OffsetMap& map,
                                   std::int64_t first, std::int64_t count) {
  std::vector<BlockRange> ranges;
  std::int64_t kept_before = 0;  // kept blocks before `begin`
  std::int64_t begin = 0;        // in blocks
  const auto add = [&](std::int64_t end) {
    end = std::min(end, blocks);
    if (end <= begin) return;
    const std::int64_t from = std::max(begin, begin + first - kept_before);
    const std::int64_t to = std::min(end, begin + first + count - kept_before);
    if (from < to)
      ranges.push_back(
          {&input, from * kBlock, to - from, map.start() + (kept_before + from - begin) * kBlock});
    kept_before += end - begin;
  };
  for (const vobsub::PackSpan& span : map.left_out()) {
    add(span.begin / kBlock);
    begin = std::max(begin, span.end / kBlock);
  }
  add(blocks);
  return ranges;
}

// Copies `ranges` in turn, each with the patches that lie in it, through
// `editor` when there is one, which then ends its part: its changes outside
// the pieces go to `later`.
void CopyRanges(std::span<const BlockRange> ranges, File& merged, const vobsub::SubstreamPlan& plan,
                std::size_t& next_run, std::span<const BytePatch> patches,
                std::span<std::uint8_t> piece, const std::function<void()>& look,
                PieceEditor* editor = nullptr, std::vector<BytePatch>* later = nullptr) {
  std::size_t next_patch = 0;
  for (const BlockRange& range : ranges) {
    CopyRange(range, merged, plan, next_run,
              PatchesWithin(patches, next_patch, range.at, range.at + range.blocks * kBlock), piece,
              look, editor, later);
  }
  if (editor == nullptr) return;
  File* input = ranges.empty() ? nullptr : ranges.front().input;
  editor->Finish(
      [input](std::span<std::uint8_t> bytes, std::int64_t at) -> std::size_t {
        return input != nullptr ? input->ReadFullAt(bytes, at) : 0;
      },
      *later);
}

// Makes the editor's changes outside its pieces, once every piece is written.
void WriteLater(File& merged, const vobsub::OffsetMap& map, std::vector<BytePatch> later) {
  for (const BytePatch& patch : MapPatches(map, std::move(later))) {
    merged.WriteAllAt(std::span(&patch.value, 1), patch.offset);
  }
}

}  // namespace

std::vector<BytePatch> MapPatches(const vobsub::OffsetMap& map, std::vector<BytePatch> patches) {
  std::erase_if(patches, [&map](BytePatch& patch) {
    const std::optional<std::int64_t> at = map.Map(patch.offset);
    if (at) patch.offset = *at;
    return !at;
  });
  return patches;
}

bool IsLargeCopy(std::int64_t merged_size) { return merged_size >= kSecondThreadFrom; }

OpenedSub OpenSub(const std::string& path) {
  OpenedSub opened;
  try {
    opened.file.emplace(path, File::Mode::kRead);
    opened.size = opened.file->Size();
  } catch (...) {
    opened.file.reset();
    opened.failure = std::current_exception();
  }
  return opened;
}

void MuxSubData(std::span<OpenedSub> inputs, const std::string& merged_path,
                const ChangesOf& changes_of, OffsetTable& offsets, Progress& progress) {
  std::int64_t size_sum = 0;
  std::int64_t whole_blocks = 0;
  for (const OpenedSub& input : inputs) {
    size_sum += input.size;
    whole_blocks += input.size / kBlock * kBlock;
  }
  // Small copies stay on one thread with nothing set aside.
  const bool large = IsLargeCopy(size_sum);
  // Emptied only when it is not empty already: a file truncated and then
  // written is flushed to the disk when it is closed on some file systems
  // (ext4), which holds the mux up for as long as the disk takes.
  File merged(merged_path, File::Mode::kOpenOrCreate);
  if (merged.Size() != 0) merged.Truncate(0);
  // Room found once for the whole file saves the file system finding it one
  // page at a time during the writes (about a tenth of a 100 MiB copy on ext4).
  if (large) merged.Reserve(whole_blocks);
  offsets.fill(0);
  const int count = static_cast<int>(inputs.size());
  progress.SetProgressMin(0);
  progress.SetProgressMax(count + 1);
  progress.SetProgressPosition(0);

  // One helper thread per processor beyond this one, up to kMaxCopiers parts.
  const int max_parts = large ? CopiersFor(std::thread::hardware_concurrency()) : 1;
  // Each part's buffer is made, not cleared, by the thread that copies the part
  // when it first needs it: its pages are then first touched there, beside the
  // other parts, not all here before the copy begins (half a millisecond).
  std::vector<std::unique_ptr<std::uint8_t[]>> pieces(static_cast<std::size_t>(max_parts));
  const auto piece_of = [&pieces](std::size_t part) {
    std::unique_ptr<std::uint8_t[]>& piece = pieces[part];
    if (!piece) piece = std::make_unique_for_overwrite<std::uint8_t[]>(kPieceSize);
    return std::span(piece.get(), kPieceSize);
  };
  std::vector<std::unique_ptr<WorkerThread>> helpers;
  for (int i = 1; i < max_parts; ++i) helpers.push_back(std::make_unique<WorkerThread>());
  vobsub::SubstreamPlan plan;
  std::size_t next_run = 0;
  std::int64_t total = 0;
  const std::function<void()> look = [&progress] { progress.ProcessMessages(); };
  for (int k = 1; k <= count; ++k) {
    progress.SetProgressPosition(k);
    InputChanges changes = changes_of(k);
    OpenedSub& opened = inputs[static_cast<std::size_t>(k - 1)];
    if (opened.failure) std::rethrow_exception(opened.failure);
    File& input = *opened.file;
    plan.insert(plan.end(), std::make_move_iterator(changes.runs.begin()),
                std::make_move_iterator(changes.runs.end()));
    const std::span<const BytePatch> patches = changes.patches;
    const std::int64_t size = input.Size();
    const std::int64_t blocks = size / kBlock;
    const vobsub::OffsetMap map(total, std::move(changes.left_out));
    const std::int64_t kept = blocks - map.LeftOutBytes(blocks * kBlock) / kBlock;
    // An input that grew after the mux was allowed to start is caught before
    // its bytes are copied, not after.
    if (total + kept * kBlock >= kMaxMergedSize) throw MuxError(kTooLargeMessage);
    if (size != opened.size) throw IoError::ChangedWhileRead(input.path());
    // A large input is copied in parts at once, the first here and each other
    // on a helper thread; the parts are contiguous in the merged .sub.
    const int parts = static_cast<int>(
        std::clamp<std::int64_t>(kept * 2 / kSplitFrom, 1, static_cast<std::int64_t>(max_parts)));
    // An editor's changes outside the pieces it is given, made at the end.
    PieceEditor* const editor = changes.editor.get();
    std::vector<std::vector<BytePatch>> later(static_cast<std::size_t>(parts));
    std::vector<std::vector<BlockRange>> ranges;
    for (int part = 0; part < parts; ++part) {
      const std::int64_t first = kept * part / parts;
      ranges.push_back(KeptRanges(input, blocks, map, first, kept * (part + 1) / parts - first));
    }
    // Each part's editor is split off the one before it, which keeps the
    // pictures before the part.
    std::vector<std::shared_ptr<PieceEditor>> editors(static_cast<std::size_t>(parts));
    if (editor != nullptr) {
      for (int part = 1; part < parts; ++part) {
        PieceEditor* const before = part == 1 ? editor : editors[part - 1].get();
        editors[part] = before->Split(ranges[part].front().from);
      }
    }
    // Started inside the try: a part left running must not outlive what it uses.
    try {
      for (int part = 1; part < parts; ++part) {
        const auto i = static_cast<std::size_t>(part);
        const std::int64_t part_at = ranges[i].front().at;
        const std::int64_t part_end = ranges[i].back().at + ranges[i].back().blocks * kBlock;
        std::size_t part_patch = 0;
        helpers[i - 1]->Start(
            [&, i, part_ranges = std::move(ranges[i]),
             runs = RunsWithin(plan, next_run, part_at, part_end),
             part_patches = PatchesWithin(patches, part_patch, part_at, part_end)](
                const std::function<void()>& part_look) {
              std::size_t part_next_run = 0;
              CopyRanges(part_ranges, merged, runs, part_next_run, part_patches, piece_of(i),
                         part_look, editors[i].get(), &later[i]);
            });
      }
      CopyRanges(ranges[0], merged, plan, next_run, patches, piece_of(0), look, editor, &later[0]);
      // The parts are waited for in file order, so that the first failure in
      // the file is the one reported.
      for (int part = 1; part < parts; ++part) {
        helpers[static_cast<std::size_t>(part - 1)]->Finish(look);
      }
    } catch (...) {
      for (int part = 1; part < parts; ++part) {
        helpers[static_cast<std::size_t>(part - 1)]->Abandon();
      }
      throw;
    }
    // Every part is written: what the editors change outside their pieces
    // may lie in any part.
    if (editor != nullptr) {
      std::vector<BytePatch> all_later;
      for (const std::vector<BytePatch>& part_later : later) {
        all_later.insert(all_later.end(), part_later.begin(), part_later.end());
      }
      std::sort(all_later.begin(), all_later.end(),
                [](const BytePatch& a, const BytePatch& b) { return a.offset < b.offset; });
      WriteLater(merged, map, std::move(all_later));
    }
    total += kept * kBlock;
    if (size % kBlock != 0) {
      look();  // the short last block counts too, and is not written
      throw IoError::ReadBeyondEnd(input.path());
    }
    input.Close();
    offsets[k + 1] = static_cast<std::int32_t>(total);
  }
  merged.Close();
  progress.SetProgressPosition(progress.ProgressMax());
}

}  // namespace braidwell::subdata
