// Reading the times an alignment is found from, through the pair readers.
#include "edits/InputAlignment.h"

#include <map>

#include "vobsub/PairUnits.h"
#include "vobsub/Subpicture.h"

namespace braidwell::edits {
namespace {

// A control sequence's delay counts ticks of 1024/90000 s.
constexpr std::int64_t kDelayTick = 1024;

}  // namespace

std::vector<TimedSubtitle> ReadStreamTimes(const std::string& sub_path,
                                           const vobsub::PairIndex& index, int stream,
                                           const TimeMap& map) {
  std::vector<vobsub::TimestampRef> refs;
  for (const vobsub::TimestampRef& ref : index.timestamps) {
    if (ref.stream == stream && ref.time) refs.push_back(ref);
  }
  // How long each picture shows, by the filepos that found it; a later line
  // with the same filepos names the same picture.
  std::map<std::uint32_t, std::int64_t> shown_ms;
  {
    std::vector<std::uint8_t> scratch;
    vobsub::UnitLayout layout;
    // Only the packs of the stream's own units are read.
    vobsub::ForEachNamedUnit(
        sub_path, refs,
        [&](const vobsub::GatheredUnit& unit, std::size_t r) {
          if (!unit.complete()) return;
          vobsub::ReadUnitLayout(unit.Placed(scratch), layout);
          if (layout.fault != vobsub::UnitFault::kNone) return;
          if (const auto delay = vobsub::StopDelay(layout)) {
            shown_ms.emplace(refs[r].filepos,
                             map.MapDuration(std::int64_t{*delay} * kDelayTick) / kTicksPerMs);
          }
        },
        vobsub::UnitBytes::kHeadAndControls);
  }
  std::vector<TimedSubtitle> times;
  times.reserve(refs.size());
  for (const vobsub::TimestampRef& ref : refs) {
    const std::int64_t start = map.MapMs(*ref.time);
    const auto shown = shown_ms.find(ref.filepos);
    times.push_back({start, start + (shown != shown_ms.end() ? shown->second : 0)});
  }
  return times;
}

Alignment AlignToReference(const AlignTo& to, const std::string& input_sub,
                           const vobsub::PairIndex& input) {
  const vobsub::PairIndex reference = vobsub::ReadPairIndex(to.idx_path);
  const std::vector<TimedSubtitle> reference_times =
      ReadStreamTimes(to.sub_path, reference, to.stream, TimeMap(to.reference_time));
  const std::vector<TimedSubtitle> input_times = ReadStreamTimes(input_sub, input, 0, TimeMap());
  return AlignSubtitles(reference_times, input_times);
}

}  // namespace braidwell::edits
