// Reading the times an alignment is found from, through the pair readers.
#include "edits/InputAlignment.h"

#include <exception>
#include <map>
#include <thread>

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
  // The reference's times are read on a second thread while this one reads
  // the input's: each is a thousand small reads of its own file.
  std::vector<TimedSubtitle> reference_times;
  std::exception_ptr reference_failure;
  {
    std::jthread reading([&] {
      try {
        const TimeMap map(to.reference_time);
        reference_times =
            ReadStreamTimes(to.sub_path, vobsub::ReadPairIndex(to.idx_path), to.stream, map);
      } catch (...) {
        reference_failure = std::current_exception();
      }
    });
    std::vector<TimedSubtitle> input_times;
    std::exception_ptr input_failure;
    try {
      input_times = ReadStreamTimes(input_sub, input, 0, TimeMap());
    } catch (...) {
      input_failure = std::current_exception();
    }
    reading.join();
    // The reference's failure first, as when the two were read in turn.
    if (reference_failure) std::rethrow_exception(reference_failure);
    if (input_failure) std::rethrow_exception(input_failure);
    return AlignSubtitles(reference_times, input_times);
  }
}

}  // namespace braidwell::edits
