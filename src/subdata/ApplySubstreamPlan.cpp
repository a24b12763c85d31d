#include "subdata/ApplySubstreamPlan.h"

#include <algorithm>
#include <vector>

#include "io/File.h"
#include "io/IoError.h"
#include "vobsub/PackLayout.h"

namespace braidwell::subdata {

using vobsub::kPackSize;
namespace {

// Packs are read, looked at and written back a batch at a time: two system
// calls per batch instead of two per pack.
constexpr std::int64_t kPacksPerBatch = 32;
// A batch takes microseconds; the window is let in every 16 of them.
constexpr std::int64_t kBatchesPerLook = 16;
constexpr auto kPack = static_cast<std::int64_t>(kPackSize);

// Calls `visit` with the substream number of every valid pack among the whole
// packs of [begin, end) of `file`. The number is passed by reference: when
// `write_back` is set, the numbers `visit` changed are written to the file.
template <typename Visit>
void VisitPacks(File& file, std::int64_t begin, std::int64_t end, bool write_back,
                Progress& progress, Visit visit) {
  std::vector<std::uint8_t> batch;
  const std::int64_t packs = (end - begin) / kPack;
  for (std::int64_t p = 0; p < packs;) {
    if (p % (kPacksPerBatch * kBatchesPerLook) == 0) progress.ProcessMessages();
    const std::int64_t at = begin + p * kPack;
    const std::int64_t count = std::min(packs - p, kPacksPerBatch);
    batch.resize(static_cast<std::size_t>(count * kPack));
    if (file.ReadFullAt(batch, at) < batch.size()) throw IoError::ReadBeyondEnd(file.path());
    std::size_t first_changed = batch.size();
    std::size_t last_changed = 0;
    for (std::size_t pack = 0; pack < batch.size(); pack += kPackSize) {
      const auto offset = vobsub::SubstreamOffset(
          std::span<const std::uint8_t>(batch).subspan(pack).template first<kPackSize>());
      if (!offset) continue;
      std::uint8_t& number = batch[pack + *offset];
      const std::uint8_t before = number;
      visit(number);
      if (number != before) {
        first_changed = std::min(first_changed, pack + *offset);
        last_changed = pack + *offset;
      }
    }
    // Only the bytes from the first change to the last go back; those between
    // them are written as they were read.
    if (write_back && first_changed < batch.size()) {
      file.WriteAllAt(std::span(batch).subspan(first_changed, last_changed - first_changed + 1),
                      at + static_cast<std::int64_t>(first_changed));
    }
    p += count;
  }
}

}  // namespace

std::bitset<256> SubstreamsPresent(File& file, std::int64_t begin, std::int64_t end,
                                   Progress& progress) {
  std::bitset<256> present;
  VisitPacks(file, begin, end, false, progress,
             [&present](std::uint8_t& number) { present.set(number); });
  return present;
}

void GatherSubstreamsPresent(const std::string& path, std::span<vobsub::InputSpan> inputs,
                             Progress& progress) {
  File file(path, File::Mode::kRead);
  for (vobsub::InputSpan& input : inputs) {
    if (input.streams.size() < 2) continue;
    input.numbers_present = SubstreamsPresent(file, input.begin, input.end, progress);
  }
  file.Close();
}

void ApplySubstreamPlan(const std::string& path, const vobsub::SubstreamPlan& plan,
                        Progress& progress) {
  File file(path, File::Mode::kReadWrite);
  for (const vobsub::PackRun& run : plan) {
    VisitPacks(file, run.begin, run.end, true, progress, [&run](std::uint8_t& number) {
      if (const auto renumbered = vobsub::NumberUnder(run, number)) number = *renumbered;
    });
  }
  file.Close();
}

}  // namespace braidwell::subdata
