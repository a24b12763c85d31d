#include "subdata/MuxSubData.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "io/File.h"
#include "io/IoError.h"
#include "mux/Messages.h"
#include "subdata/PackLayout.h"

namespace braidwell::subdata {
namespace {

// Blocks are read and written many at a time; each still counts on its own for
// the window's messages and the short-block rule.
constexpr std::size_t kBlocksPerChunk = 128;
constexpr auto kBlock = static_cast<std::int64_t>(kPackSize);

// Fills as much of `buffer` as the file still holds; returns the bytes read.
std::size_t ReadChunk(File& input, std::span<std::uint8_t> buffer) {
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    const std::size_t n = input.ReadSome(buffer.subspan(filled));
    if (n == 0) break;
    filled += n;
  }
  return filled;
}

}  // namespace

void MuxSubData(int count, const PathTable& sub_paths, const std::string& merged_path,
                OffsetTable& offsets, Window& window) {
  File merged(merged_path, File::Mode::kCreate);
  offsets.fill(0);
  window.SetProgressMin(0);
  window.SetProgressMax(count + 1);
  window.SetProgressPosition(0);

  std::vector<std::uint8_t> buffer(kBlocksPerChunk * kPackSize);
  std::int64_t total = 0;
  for (int k = 1; k <= count; ++k) {
    window.SetProgressPosition(k);
    File input(sub_paths[k - 1], File::Mode::kRead);
    const std::int64_t size = input.Size();
    std::int64_t position = 0;
    while (position < size) {
      // Never more than the blocks the file had when it was opened.
      const std::int64_t wanted_blocks = (size - position + kBlock - 1) / kBlock;
      const auto wanted = static_cast<std::size_t>(
          std::min<std::int64_t>(wanted_blocks, kBlocksPerChunk) * kPackSize);
      const std::size_t read = ReadChunk(input, std::span(buffer).first(wanted));
      const std::size_t whole = read / kPackSize * kPackSize;
      for (std::size_t block = 0; block < whole; block += kPackSize) window.ProcessMessages();
      if (whole > 0) merged.WriteAll(std::span(buffer).first(whole));
      position += static_cast<std::int64_t>(whole);
      total += static_cast<std::int64_t>(whole);
      if (total > std::numeric_limits<std::int32_t>::max()) throw MuxError(kTooLargeMessage);
      // A short block, or a file that shrank under us, cannot be copied whole.
      if (whole < read || read == 0) {
        window.ProcessMessages();
        throw IoError::ReadBeyondEnd();
      }
    }
    input.Close();
    offsets[k + 1] = static_cast<std::int32_t>(total);
  }
  merged.Close();
  window.SetProgressPosition(window.ProgressMax());
}

}  // namespace braidwell::subdata
