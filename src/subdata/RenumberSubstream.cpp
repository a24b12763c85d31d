#include "subdata/RenumberSubstream.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "io/File.h"
#include "io/IoError.h"
#include "subdata/PackLayout.h"

namespace braidwell::subdata {
namespace {

// Packs are read, changed in memory and written back a run at a time: two
// system calls per run instead of two per pack.
constexpr std::int64_t kPacksPerRun = 32;
constexpr auto kPack = static_cast<std::int64_t>(kPackSize);

}  // namespace

std::int64_t PackCount(std::int64_t length) {
  if (length <= 0) return 0;
  std::int64_t count = length / kPack;
  const std::int64_t remainder = length % kPack;
  if (remainder > kPack / 2 || (remainder == kPack / 2 && count % 2 != 0)) ++count;
  return count;
}

void RenumberSubstream(const std::string& path, std::int32_t start, std::int32_t end, int index) {
  File file(path, File::Mode::kReadWrite);
  const std::int64_t size = file.Size();
  // Offsets from an index can be negative or far apart: all arithmetic is 64-bit.
  const std::int64_t run_end = end == 0 ? size : end;
  const std::int64_t packs = PackCount(run_end - start);
  const auto number = static_cast<std::uint8_t>(kFirstSubstream + index);
  std::vector<std::uint8_t> run;
  std::int64_t p = 0;
  while (p < packs) {
    const std::int64_t pack_start = start + kPack * p;
    const std::int64_t length_at = pack_start + static_cast<std::int64_t>(kHeaderLengthOffset);
    if (length_at >= size) throw IoError::ReadBeyondEnd();
    if (length_at < 0) throw IoError::FromErrno(EINVAL, path);  // a seek before the file's start
    if (pack_start < 0 || pack_start + kPack > size) {
      ++p;  // not wholly inside the file: left alone
      continue;
    }
    // The packs from here on that lie wholly inside the file, as many as fit a run.
    const std::int64_t in_run = std::min({packs - p, (size - pack_start) / kPack, kPacksPerRun});
    run.resize(static_cast<std::size_t>(in_run * kPack));
    const std::size_t read = file.ReadFullAt(run, pack_start);
    if (read < kPackSize) throw IoError::ReadBeyondEnd();
    const std::size_t whole = read / kPackSize * kPackSize;
    std::size_t first_changed = whole;
    std::size_t last_changed = 0;
    for (std::size_t at = 0; at < whole; at += kPackSize) {
      const auto pack = std::span(run).subspan(at).first<kPackSize>();
      const auto offset = SubstreamOffset(pack);
      // A pack that already carries the number needs no write.
      if (offset && run[at + *offset] != number) {
        run[at + *offset] = number;
        first_changed = std::min(first_changed, at + *offset);
        last_changed = at + *offset;
      }
    }
    // Only the bytes from the first change to the last go back; those between
    // them are written as they were read.
    if (first_changed < whole) {
      file.WriteAllAt(std::span(run).subspan(first_changed, last_changed - first_changed + 1),
                      pack_start + static_cast<std::int64_t>(first_changed));
    }
    p += static_cast<std::int64_t>(whole / kPackSize);
  }
  file.Close();
}

}  // namespace braidwell::subdata
