#include "subdata/MuxSubData.h"

#include <algorithm>
#include <cstdint>

#include "core/Errors.h"
#include "core/Limits.h"
#include "core/Messages.h"
#include "io/File.h"
#include "io/IoError.h"
#include "subdata/PackLayout.h"

namespace braidwell::subdata {
namespace {

// Blocks are copied many at a time, inside the kernel; each still counts on its
// own for the window's messages and the short-block rule. A chunk takes a few
// milliseconds, so the window's messages are never held up for long.
constexpr std::int64_t kBlocksPerChunk = 512;
constexpr auto kBlock = static_cast<std::int64_t>(kPackSize);

}  // namespace

void MuxSubData(int count, const PathTable& sub_paths, const std::string& merged_path,
                OffsetTable& offsets, Window& window) {
  File merged(merged_path, File::Mode::kCreate);
  offsets.fill(0);
  window.SetProgressMin(0);
  window.SetProgressMax(count + 1);
  window.SetProgressPosition(0);

  std::int64_t total = 0;
  for (int k = 1; k <= count; ++k) {
    window.SetProgressPosition(k);
    File input(sub_paths[k - 1], File::Mode::kRead);
    const std::int64_t size = input.Size();
    // An input that grew after the mux was allowed to start is caught before
    // its bytes are copied, not after.
    if (total + size / kBlock * kBlock >= kMaxMergedSize) {
      throw MuxError(kTooLargeMessage);
    }
    std::int64_t position = 0;
    while (position < size) {
      // Never more than the whole blocks the file had when it was opened.
      const std::int64_t blocks = std::min((size - position) / kBlock, kBlocksPerChunk);
      // Once per block, the short last block included.
      for (std::int64_t block = 0; block < std::max<std::int64_t>(blocks, 1); ++block) {
        window.ProcessMessages();
      }
      if (blocks == 0)
        throw IoError::ReadBeyondEnd(input.path());  // the short last block is not written
      const auto wanted = static_cast<std::size_t>(blocks * kBlock);
      std::size_t copied = 0;
      while (copied < wanted) {
        const std::size_t n = merged.CopyFrom(input, wanted - copied);
        if (n == 0) {
          // The file shrank under us: keep its whole blocks, drop the torn one.
          merged.Truncate(total + static_cast<std::int64_t>(copied) / kBlock * kBlock);
          throw IoError::ReadBeyondEnd(input.path());
        }
        copied += n;
      }
      position += blocks * kBlock;
      total += blocks * kBlock;
      if (total >= kMaxMergedSize) throw MuxError(kTooLargeMessage);
    }
    input.Close();
    offsets[k + 1] = static_cast<std::int32_t>(total);
  }
  merged.Close();
  window.SetProgressPosition(window.ProgressMax());
}

}  // namespace braidwell::subdata
