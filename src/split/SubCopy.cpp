#include "split/SubCopy.h"

#include <algorithm>

#include "io/IoError.h"
#include "vobsub/PackLayout.h"
#include "vobsub/PackOwnership.h"

namespace braidwell::split {
namespace {

constexpr auto kPack = static_cast<std::int64_t>(vobsub::kPackSize);
// The .sub goes through memory in pieces of this size: large enough that a
// call costs little beside its bytes, small enough to stay in the cache
// between the read and the write.
constexpr std::size_t kPieceSize = 256 * 1024;

// Notes the number of every pack in `bytes`, which begin on pack `first`;
// whole packs, but for the .sub's last, which may be cut short. With
// `renumber`, each subtitle pack's number becomes 0x20.
void NoteNumbers(std::span<std::uint8_t> bytes, std::size_t first, std::span<std::int16_t> numbers,
                 bool renumber) {
  std::int16_t* number = numbers.data() + first;
  for (std::size_t at = 0; at < bytes.size(); at += vobsub::kPackSize) {
    const auto pack = bytes.subspan(at, std::min(vobsub::kPackSize, bytes.size() - at));
    const auto fields = vobsub::ReadPack(pack);
    *number++ = fields ? pack[fields->substream_at] : vobsub::kNotSubtitle;
    if (fields && renumber) pack[fields->substream_at] = vobsub::kFirstSubstream;
  }
}

// Reads `length` bytes of `sub` from `from` piece by piece, handing each to
// `take` with how far past `from` it begins. A read that fails names the .sub.
template <typename Take>
void ReadPieces(File& sub, std::int64_t from, std::int64_t length,
                std::vector<std::uint8_t>& buffer, Take&& take) {
  if (buffer.size() < kPieceSize) buffer.resize(kPieceSize);
  for (std::int64_t done = 0; done < length;) {
    const auto wanted =
        static_cast<std::size_t>(std::min(static_cast<std::int64_t>(kPieceSize), length - done));
    const std::span<std::uint8_t> bytes = std::span(buffer).first(wanted);
    OnFile(sub.path(), [&] {
      if (sub.ReadFullAt(bytes, from + done) < wanted) throw IoError::ReadBeyondEnd(sub.path());
    });
    take(bytes, done);
    done += static_cast<std::int64_t>(wanted);
  }
}

}  // namespace

SubCopyPlan PlanSubCopy(std::int64_t sub_size, std::span<const int> owners,
                        std::span<const int> output_of, std::size_t outputs,
                        std::int64_t most_run_length) {
  SubCopyPlan plan;
  plan.output_sizes.assign(outputs, 0);
  plan.moved_to.assign(owners.size(), -1);
  for (std::size_t p = 0; p < owners.size(); ++p) {
    const int output =
        owners[p] == vobsub::kNoStream ? -1 : output_of[static_cast<std::size_t>(owners[p])];
    if (output < 0) {
      if (!plan.left_out.empty() && plan.left_out.back().last == p) {
        ++plan.left_out.back().last;
      } else {
        plan.left_out.push_back({p, p + 1});
      }
      continue;
    }
    const auto o = static_cast<std::size_t>(output);
    const std::int64_t from = static_cast<std::int64_t>(p) * kPack;
    const std::int64_t length = std::min(kPack, sub_size - from);
    plan.moved_to[p] = plan.output_sizes[o];
    CopyRun* last = plan.runs.empty() ? nullptr : &plan.runs.back();
    if (last != nullptr && last->output == o && last->from + last->length == from &&
        last->length + length <= most_run_length) {
      last->length += length;
    } else {
      plan.runs.push_back({from, length, o, plan.output_sizes[o]});
    }
    plan.output_sizes[o] += length;
  }
  return plan;
}

SubCopier::SubCopier(const std::string& sub_path)
    : sub_(OnFile(sub_path, [&] { return File(sub_path, File::Mode::kRead); })),
      sub_size_(OnFile(sub_path, [&] { return sub_.Size(); })) {}

void SubCopier::OpenOutputs(std::span<const std::string> temp_paths,
                            std::span<const std::string> final_paths) {
  final_paths_ = final_paths;
  outputs_.clear();
  for (std::size_t o = 0; o < temp_paths.size(); ++o) {
    outputs_.push_back(
        OnFile(final_paths[o], [&] { return File(temp_paths[o], File::Mode::kCreate); }));
  }
}

void SubCopier::Reserve(const SubCopyPlan& plan) noexcept {
  // Room found once saves the file system finding it page by page.
  for (std::size_t o = 0; o < outputs_.size(); ++o) outputs_[o].Reserve(plan.output_sizes[o]);
}

void SubCopier::Copy(const CopyRun& run, std::span<std::int16_t> numbers,
                     std::vector<std::uint8_t>& buffer) {
  File& output = outputs_[run.output];
  // Runs begin on packs, and pieces hold whole packs but for the .sub's last.
  ReadPieces(
      sub_, run.from, run.length, buffer, [&](std::span<std::uint8_t> bytes, std::int64_t done) {
        NoteNumbers(bytes, static_cast<std::size_t>((run.from + done) / kPack), numbers, true);
        OnFile(final_paths_[run.output], [&] { output.WriteAllAt(bytes, run.to + done); });
      });
}

void SubCopier::ReadNumbers(PackRange range, std::span<std::int16_t> numbers,
                            std::vector<std::uint8_t>& buffer) {
  const std::int64_t from = static_cast<std::int64_t>(range.first) * kPack;
  const std::int64_t end = std::min(static_cast<std::int64_t>(range.last) * kPack, sub_size_);
  OnFile(sub_.path(), [&] {
    ReadPieces(
        sub_, from, end - from, buffer, [&](std::span<std::uint8_t> bytes, std::int64_t done) {
          NoteNumbers(bytes, static_cast<std::size_t>((from + done) / kPack), numbers, false);
        });
  });
}

void SubCopier::Close() {
  for (std::size_t o = 0; o < outputs_.size(); ++o) {
    OnFile(final_paths_[o], [&] { outputs_[o].Close(); });
  }
}

}  // namespace braidwell::split
