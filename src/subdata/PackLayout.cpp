#include "subdata/PackLayout.h"

namespace braidwell::subdata {
namespace {

constexpr std::uint8_t kPackStart = 0xBA;
constexpr std::uint8_t kSystemHeader = 0xBB;
constexpr std::uint8_t kPrivateStream1 = 0xBD;
constexpr std::size_t kPackHeaderLength = 14;

// True when a start code 00 00 01 `id` stands at `at`.
bool StartCodeAt(std::span<const std::uint8_t, kPackSize> pack, std::size_t at, std::uint8_t id) {
  return at + 4 <= pack.size() && pack[at] == 0 && pack[at + 1] == 0 && pack[at + 2] == 1 &&
         pack[at + 3] == id;
}

}  // namespace

std::optional<std::size_t> SubstreamOffset(std::span<const std::uint8_t, kPackSize> pack) {
  // MPEG-2 pack header: the two bits after the start code are 01.
  if (!StartCodeAt(pack, 0, kPackStart) || (pack[4] & 0xC0) != 0x40) return std::nullopt;
  // Pack stuffing is honoured so the PES header is found.
  std::size_t at = kPackHeaderLength + (pack[13] & 0x07);
  if (StartCodeAt(pack, at, kSystemHeader)) {
    if (at + 6 > pack.size()) return std::nullopt;
    at += 6 + ((static_cast<std::size_t>(pack[at + 4]) << 8) | pack[at + 5]);
  }
  if (!StartCodeAt(pack, at, kPrivateStream1) || at + 9 > pack.size()) return std::nullopt;
  const std::size_t target = at + 9 + pack[at + 8];
  if (target >= pack.size()) return std::nullopt;
  return target;
}

}  // namespace braidwell::subdata
