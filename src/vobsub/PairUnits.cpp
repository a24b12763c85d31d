#include "vobsub/PairUnits.h"

#include <algorithm>
#include <numeric>
#include <optional>

#include "vobsub/PackReader.h"

namespace braidwell::vobsub {

void ForEachPairUnit(const std::string& sub_path, std::span<const TimestampRef> refs,
                     const std::function<void(const GatheredUnit&, std::size_t)>& found) {
  // The lines in filepos order; streams laid out one after another come so.
  std::vector<std::size_t> order(refs.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&refs](std::size_t a, std::size_t b) {
    return refs[a].filepos < refs[b].filepos;
  });
  UnitGatherer gatherer(
      [&](GatheredUnit&& unit, int tag) { found(unit, order[static_cast<std::size_t>(tag)]); },
      [](std::int64_t, std::uint8_t) {});
  std::size_t next = 0;
  const auto take = [&](std::int64_t offset, std::span<const std::uint8_t> pack) {
    const std::optional<PackFields> fields = ReadPack(pack);
    std::optional<int> starts;
    for (; next < order.size() &&
           refs[order[next]].filepos < offset + static_cast<std::int64_t>(pack.size());
         ++next) {
      const std::int64_t within = refs[order[next]].filepos - offset;
      if (!starts && fields &&
          (within == 0 || within == static_cast<std::int64_t>(fields->packet_at))) {
        starts = static_cast<int>(next);
      }
    }
    if (fields) gatherer.Take(offset, pack, *fields, starts);
  };
  PackReader reader(sub_path);
  while (const auto pack = reader.Next()) take(reader.offset(), *pack);
  if (reader.tail_bytes() > 0) take(reader.offset() + kPackSize, reader.tail());
  gatherer.Finish();
}

}  // namespace braidwell::vobsub
