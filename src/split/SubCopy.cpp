#include "split/SubCopy.h"

#include <algorithm>
#include <optional>

#include "io/File.h"
#include "io/IoError.h"
#include "vobsub/PackLayout.h"
#include "vobsub/PackOwnership.h"
#include "vobsub/PackReader.h"

namespace braidwell::split {
namespace {

constexpr auto kPack = static_cast<std::int64_t>(vobsub::kPackSize);
// Runs that change bytes go through memory in pieces of this size.
constexpr std::size_t kPieceSize = 256 * 1024;

std::int64_t PackLength(const PackTable& table, std::size_t p) {
  return std::min(kPack, table.size - static_cast<std::int64_t>(p) * kPack);
}

// Copies `run` through memory, each subtitle pack's number set to 0x20.
void CopyRenumbered(File& sub, File& output, const CopyRun& run, std::vector<std::uint8_t>& piece) {
  for (std::int64_t done = 0; done < run.length;) {
    const auto wanted = static_cast<std::size_t>(
        std::min(static_cast<std::int64_t>(kPieceSize), run.length - done));
    const std::span<std::uint8_t> bytes = std::span(piece).first(wanted);
    if (sub.ReadFullAt(bytes, run.from + done) < wanted) throw IoError::ReadBeyondEnd(sub.path());
    // Runs begin on packs and pieces hold whole packs, but for the .sub's last.
    for (std::size_t at = 0; at < bytes.size(); at += vobsub::kPackSize) {
      const auto pack = bytes.subspan(at, std::min(vobsub::kPackSize, bytes.size() - at));
      if (const auto fields = vobsub::ReadPack(pack)) {
        pack[fields->substream_at] = vobsub::kFirstSubstream;
      }
    }
    output.WriteAllAt(bytes, run.to + done);
    done += static_cast<std::int64_t>(wanted);
  }
}

void CopyAsItIs(File& sub, File& output, const CopyRun& run) {
  for (std::int64_t done = 0; done < run.length;) {
    const std::size_t copied = output.CopyFrom(sub, run.from + done, run.to + done,
                                               static_cast<std::size_t>(run.length - done));
    if (copied == 0) throw IoError::ReadBeyondEnd(sub.path());
    done += static_cast<std::int64_t>(copied);
  }
}

// Runs `work`, naming a failure on an output's temporary file by the output's
// final name, and one on the .sub by the .sub's.
template <typename Work>
void NamingOutput(const std::string& temp_path, const std::string& final_path, Work&& work) {
  try {
    work();
  } catch (const IoError& failure) {
    if (failure.named()) throw;
    throw IoError::Named(failure.what(), failure.path() == temp_path ? final_path : failure.path());
  }
}

}  // namespace

PackTable ReadPackTable(const std::string& sub_path) {
  PackTable table;
  OnFile(sub_path, [&] {
    File sub(sub_path, File::Mode::kRead);
    const auto take = [&](std::span<const std::uint8_t> pack) {
      const auto fields = vobsub::ReadPack(pack);
      table.numbers.push_back(fields ? pack[fields->substream_at] : vobsub::kNotSubtitle);
    };
    // Mapped, only the pack headers are brought into the process, not every byte.
    if (const std::optional<FileMapping> mapping = sub.MapForReading()) {
      const std::span<const std::uint8_t> bytes = mapping->bytes();
      std::size_t at = 0;
      for (; at + vobsub::kPackSize <= bytes.size(); at += vobsub::kPackSize) {
        take(bytes.subspan(at, vobsub::kPackSize));
      }
      if (at < bytes.size()) take(bytes.subspan(at));
      table.size = static_cast<std::int64_t>(bytes.size());
      return;
    }
    vobsub::PackReader reader(sub);
    while (const auto pack = reader.Next()) take(*pack);
    if (reader.tail_bytes() > 0) take(reader.tail());
    table.size = reader.bytes_read();
  });
  return table;
}

SubCopyPlan PlanSubCopy(const PackTable& table, std::span<const int> owners,
                        std::span<const int> output_of, std::size_t outputs) {
  SubCopyPlan plan;
  plan.output_sizes.assign(outputs, 0);
  plan.moved_to.assign(table.numbers.size(), -1);
  for (std::size_t p = 0; p < table.numbers.size(); ++p) {
    if (owners[p] == vobsub::kNoStream) continue;
    const int output = output_of[static_cast<std::size_t>(owners[p])];
    if (output < 0) continue;
    const auto o = static_cast<std::size_t>(output);
    const std::int64_t from = static_cast<std::int64_t>(p) * kPack;
    const std::int64_t length = PackLength(table, p);
    const bool renumber =
        table.numbers[p] != vobsub::kNotSubtitle && table.numbers[p] != vobsub::kFirstSubstream;
    plan.moved_to[p] = plan.output_sizes[o];
    CopyRun* last = plan.runs.empty() ? nullptr : &plan.runs.back();
    if (last != nullptr && last->output == o && last->from + last->length == from &&
        last->renumber == renumber) {
      last->length += length;
    } else {
      plan.runs.push_back({from, length, o, plan.output_sizes[o], renumber});
    }
    plan.output_sizes[o] += length;
  }
  return plan;
}

SubCopier::SubCopier(const std::string& sub_path, const SubCopyPlan& plan,
                     std::span<const std::string> temp_paths,
                     std::span<const std::string> final_paths)
    : sub_path_(sub_path),
      temp_paths_(temp_paths),
      final_paths_(final_paths),
      sub_(OnFile(sub_path, [&] { return File(sub_path, File::Mode::kRead); })) {
  for (std::size_t o = 0; o < temp_paths.size(); ++o) {
    outputs_.push_back(
        OnFile(final_paths[o], [&] { return File(temp_paths[o], File::Mode::kCreate); }));
    // Room found once saves the file system finding it page by page.
    outputs_.back().Reserve(plan.output_sizes[o]);
  }
}

void SubCopier::Copy(std::span<const CopyRun> runs, const std::function<void()>& look) {
  std::vector<std::uint8_t> piece;
  for (const CopyRun& run : runs) {
    look();
    File& output = outputs_[run.output];
    NamingOutput(temp_paths_[run.output], final_paths_[run.output], [&] {
      if (run.renumber) {
        if (piece.empty()) piece.resize(kPieceSize);
        CopyRenumbered(sub_, output, run, piece);
      } else {
        CopyAsItIs(sub_, output, run);
      }
    });
  }
}

void SubCopier::Close() {
  for (std::size_t o = 0; o < outputs_.size(); ++o) {
    OnFile(final_paths_[o], [&] { outputs_[o].Close(); });
  }
}

std::pair<std::span<const CopyRun>, std::span<const CopyRun>> Parts(const SubCopyPlan& plan,
                                                                    double first_share) {
  std::int64_t total = 0;
  for (const CopyRun& run : plan.runs) total += run.length;
  const auto first_bytes = static_cast<std::int64_t>(static_cast<double>(total) * first_share);
  std::int64_t first = 0;
  std::size_t split = 0;
  while (split < plan.runs.size() && first < first_bytes) first += plan.runs[split++].length;
  const std::span<const CopyRun> runs(plan.runs);
  return {runs.first(split), runs.subspan(split)};
}

}  // namespace braidwell::split
