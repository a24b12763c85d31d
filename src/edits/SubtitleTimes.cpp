#include "edits/SubtitleTimes.h"

#include <algorithm>
#include <limits>
#include <map>

#include "core/Errors.h"
#include "vobsub/IndexFields.h"
#include "vobsub/PackLayout.h"
#include "vobsub/PairUnits.h"
#include "vobsub/Subpicture.h"

namespace braidwell::edits {
namespace {

constexpr std::int64_t kMaxDelay = std::numeric_limits<std::uint16_t>::max();
constexpr std::int64_t kStampModulus = std::int64_t{1} << 33;
constexpr auto kPack = static_cast<std::int64_t>(vobsub::kPackSize);

// A control sequence's delay and where its two bytes lie in the .sub.
struct DelayBytes {
  std::int64_t high_at = 0;
  std::int64_t low_at = 0;
  std::uint16_t delay = 0;
};

// What the plan needs of one picture, read once whichever lines name it.
struct Picture {
  bool readable = false;
  bool forced = false;
  std::vector<vobsub::PackStamp> stamps;
  std::vector<DelayBytes> delays;
  std::optional<std::size_t> kept_by;  // the first kept line that names it
  std::vector<std::int64_t> packs;     // every pack it takes bytes from, read or not
};

Picture ReadPicture(const vobsub::GatheredUnit& unit, std::vector<std::uint8_t>& scratch,
                    vobsub::UnitLayout& layout) {
  Picture picture;
  picture.packs = unit.packs;
  if (!unit.complete()) return picture;
  vobsub::ReadUnitLayout(unit.Placed(scratch), layout);
  if (layout.fault != vobsub::UnitFault::kNone) return picture;
  for (const vobsub::ControlSequence& sequence : layout.sequences) {
    const auto high = unit.FileOffsetOf(sequence.at);
    const auto low = unit.FileOffsetOf(sequence.at + 1);
    if (!high || !low) return picture;
    picture.delays.push_back({*high, *low, sequence.delay});
  }
  picture.readable = true;
  picture.forced = vobsub::IsForced(layout);
  picture.stamps = unit.stamps;
  return picture;
}

void AddChanged(std::int64_t at, std::uint8_t old_value, std::uint8_t value,
                std::vector<subdata::BytePatch>& patches) {
  if (value != old_value) patches.push_back({at, value});
}

// The patches that move `picture`; `time` names it in the refusal.
void MovePicture(const Picture& picture, const TimeMap& map, std::int64_t time,
                 std::vector<subdata::BytePatch>& patches) {
  for (const DelayBytes& bytes : picture.delays) {
    const std::int64_t delay = map.MapDuration(bytes.delay);
    if (delay > kMaxDelay) {
      throw EditError("A subtitle at " + vobsub::FormatTime(time) +
                      " would last longer than a subtitle can");
    }
    AddChanged(bytes.high_at, static_cast<std::uint8_t>(bytes.delay >> 8),
               static_cast<std::uint8_t>(delay >> 8), patches);
    AddChanged(bytes.low_at, static_cast<std::uint8_t>(bytes.delay),
               static_cast<std::uint8_t>(delay), patches);
  }
  for (const vobsub::PackStamp& stamp : picture.stamps) {
    const auto ticks = static_cast<std::int64_t>(vobsub::ReadTimeStamp(stamp.bytes));
    // The stamp holds 33 bits; a time past them comes round again, as a
    // stream of that length does.
    const std::int64_t moved = std::max<std::int64_t>(map.MapTicks(ticks), 0) % kStampModulus;
    const vobsub::TimeStampBytes bytes =
        vobsub::WithTimeStamp(stamp.bytes, static_cast<std::uint64_t>(moved));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      AddChanged(stamp.file_offset + static_cast<std::int64_t>(i), stamp.bytes[i], bytes[i],
                 patches);
    }
  }
}

// The packs of `dropped` that `kept` does not hold, as spans.
std::vector<vobsub::PackSpan> LeftOut(std::vector<std::int64_t> dropped,
                                      std::vector<std::int64_t> kept) {
  std::sort(kept.begin(), kept.end());
  std::erase_if(dropped, [&kept](std::int64_t pack) {
    return std::binary_search(kept.begin(), kept.end(), pack);
  });
  return vobsub::SpansOfPacks(std::move(dropped));
}

}  // namespace

SubtitleTimes PlanSubtitleTimes(const std::string& sub_path,
                                std::span<const vobsub::TimestampRef> refs, const TimeMap& map,
                                ForcedSubtitles forced) {
  // The pictures by the filepos that found them; a later line with the same
  // filepos names the same one.
  std::map<std::uint32_t, Picture> pictures;
  {
    std::vector<std::uint8_t> scratch;
    vobsub::UnitLayout layout;
    const vobsub::SubPart whole{sub_path, 0, {}, {}};
    vobsub::LaidOutSub(std::span(&whole, 1))
        .ForEachUnit(
            refs,
            [&](const vobsub::GatheredUnit& unit, std::size_t r) {
              pictures.emplace(refs[r].filepos, ReadPicture(unit, scratch, layout));
            },
            vobsub::UnitBytes::kHeadAndControls);
  }
  SubtitleTimes times;
  TimesCounts& counts = times.counts;
  std::vector<std::int64_t> kept_packs;
  std::vector<std::int64_t> dropped_packs;
  for (std::size_t r = 0; r < refs.size(); ++r) {
    const vobsub::TimestampRef& ref = refs[r];
    const auto found = pictures.find(ref.filepos);
    Picture* picture = found != pictures.end() && found->second.readable ? &found->second : nullptr;
    const std::vector<std::int64_t>* packs =
        found != pictures.end() ? &found->second.packs : nullptr;
    LineTime& line = times.lines.emplace_back();
    line.line = ref.line;
    line.forced = picture != nullptr && picture->forced;
    if (ref.time) line.ms = map.MapMs(*ref.time);
    if (forced == ForcedSubtitles::kNoForced && line.forced) {
      line.fate = LineFate::kForced;
      ++counts.dropped_forced;
    } else if (forced == ForcedSubtitles::kForcedOnly && !line.forced) {
      line.fate = LineFate::kNotForced;
      ++counts.dropped_not_forced;
    } else if (line.ms && *line.ms < 0) {
      line.fate = LineFate::kBeforeZero;
      ++counts.dropped_before_zero;
    } else if (picture == nullptr) {
      ++counts.unreadable;
      times.unreadable_lines.push_back(ref.line);
    } else if (!picture->kept_by) {
      picture->kept_by = r;
    }
    if (line.fate != LineFate::kKept) line.ms.reset();
    std::vector<std::int64_t>& side = line.fate == LineFate::kKept ? kept_packs : dropped_packs;
    if (packs != nullptr) side.insert(side.end(), packs->begin(), packs->end());
    // Whatever a kept line names stays, a picture or not.
    if (line.fate == LineFate::kKept) kept_packs.push_back(ref.filepos / kPack * kPack);
  }
  times.left_out = LeftOut(std::move(dropped_packs), std::move(kept_packs));
  if (!map.IsIdentity()) {
    for (const auto& [filepos, picture] : pictures) {
      if (!picture.kept_by) continue;
      const vobsub::TimestampRef& ref = refs[*picture.kept_by];
      // A line whose time does not parse is named by its picture's own time.
      const std::int64_t time = ref.time.value_or(
          picture.stamps.empty()
              ? 0
              : static_cast<std::int64_t>(vobsub::ReadTimeStamp(picture.stamps.front().bytes)) /
                    kTicksPerMs);
      MovePicture(picture, map, time, times.patches);
      ++counts.edited;
    }
  }
  std::sort(
      times.patches.begin(), times.patches.end(),
      [](const subdata::BytePatch& a, const subdata::BytePatch& b) { return a.offset < b.offset; });
  counts.bytes_changed = static_cast<std::int64_t>(times.patches.size());
  return times;
}

}  // namespace braidwell::edits
