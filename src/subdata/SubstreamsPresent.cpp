#include "subdata/SubstreamsPresent.h"

#include <algorithm>
#include <span>
#include <vector>

#include "io/IoError.h"
#include "vobsub/PackLayout.h"

namespace braidwell::subdata {

using vobsub::kPackSize;
namespace {

// Packs are read a batch at a time: one system call per batch instead of one
// per pack. A batch takes microseconds; the window is let in every 16 of them.
constexpr std::int64_t kPacksPerBatch = 32;
constexpr std::int64_t kBatchesPerLook = 16;
constexpr auto kPack = static_cast<std::int64_t>(kPackSize);

}  // namespace

std::bitset<256> SubstreamsPresent(File& file, std::int64_t begin, std::int64_t end,
                                   Progress& progress) {
  std::bitset<256> present;
  std::vector<std::uint8_t> batch;
  const std::int64_t packs = (end - begin) / kPack;
  for (std::int64_t p = 0; p < packs;) {
    if (p % (kPacksPerBatch * kBatchesPerLook) == 0) progress.ProcessMessages();
    const std::int64_t count = std::min(packs - p, kPacksPerBatch);
    batch.resize(static_cast<std::size_t>(count * kPack));
    if (file.ReadFullAt(batch, begin + p * kPack) < batch.size()) {
      throw IoError::ReadBeyondEnd(file.path());
    }
    for (std::size_t pack = 0; pack < batch.size(); pack += kPackSize) {
      const auto offset = vobsub::SubstreamOffset(
          std::span<const std::uint8_t>(batch).subspan(pack).first<kPackSize>());
      if (offset) present.set(batch[pack + *offset]);
    }
    p += count;
  }
  return present;
}

}  // namespace braidwell::subdata
