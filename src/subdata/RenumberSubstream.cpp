#include "subdata/RenumberSubstream.h"

#include <array>
#include <cerrno>

#include "io/File.h"
#include "io/IoError.h"
#include "subdata/PackLayout.h"

namespace braidwell::subdata {

std::int64_t PackCount(std::int64_t length) {
  constexpr auto kPack = static_cast<std::int64_t>(kPackSize);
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
  const std::array<std::uint8_t, 1> number{static_cast<std::uint8_t>(kFirstSubstream + index)};
  std::array<std::uint8_t, kPackSize> pack{};
  for (std::int64_t p = 0; p < packs; ++p) {
    const std::int64_t pack_start = start + static_cast<std::int64_t>(kPackSize) * p;
    const std::int64_t length_at = pack_start + static_cast<std::int64_t>(kHeaderLengthOffset);
    if (length_at >= size) throw IoError::ReadBeyondEnd();
    if (length_at < 0) throw IoError::FromErrno(EINVAL, path);  // a seek before the file's start
    if (pack_start < 0 || pack_start + static_cast<std::int64_t>(kPackSize) > size) continue;
    if (file.ReadSomeAt(pack, pack_start) < pack.size()) throw IoError::ReadBeyondEnd();
    if (const auto at = SubstreamOffset(pack)) {
      file.WriteAllAt(number, pack_start + static_cast<std::int64_t>(*at));
    }
  }
  file.Close();
}

}  // namespace braidwell::subdata
