/*
 * Three passes plan one input's edit. The first reads the pictures that the refs name; the second
 * settles each line's fate in ref order and gathers the packs that kept and dropped lines use; the
 * third moves the pictures that a kept line claimed and collects their patches. Pictures are keyed
 * by filepos, so lines that share one also share its reading and its single move. The second pass
 * must end before packs are left out, because a later line may still keep what an earlier one
 * dropped.
 */
#include "edits/SubtitleTimes.h"

#include <algorithm>
#include <map>

#include "edits/PictureTimes.h"
#include "vobsub/IndexFields.h"
#include "vobsub/PackLayout.h"
#include "vobsub/PairUnits.h"
#include "vobsub/Subpicture.h"

namespace braidwell::edits {
namespace {

// Signed 64 bits, so that rounding a 32-bit filepos down to its pack gives the type the pack
// offsets have.
constexpr auto kPack = static_cast<std::int64_t>(vobsub::kPackSize);

// The packs of `dropped` that `kept` does not hold, as spans.
std::vector<vobsub::PackSpan> LeftOut(std::vector<std::int64_t> dropped,
                                      std::vector<std::int64_t> kept) {
  // Only `kept` needs sorting, for the binary search. `dropped` goes on in the order gathered, and
  // holds a pack twice when two dropped lines share a picture.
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
    const bool readable = found != pictures.end() && found->second.readable;
    const std::vector<std::int64_t>* packs =
        found != pictures.end() ? &found->second.packs : nullptr;
    LineTime& line = times.lines.emplace_back();
    line.line = ref.line;
    line.forced = readable && found->second.forced;
    if (ref.time) line.ms = map.MapMs(*ref.time);
    // The first test that matches decides, so each line is counted once: a forced line that also
    // lands before zero adds to dropped_forced alone. An unreadable picture counts as not forced,
    // so kForcedOnly drops its line before it could be counted as unreadable.
    if (forced == ForcedSubtitles::kNoForced && line.forced) {
      line.fate = LineFate::kForced;
      ++counts.dropped_forced;
    } else if (forced == ForcedSubtitles::kForcedOnly && !line.forced) {
      line.fate = LineFate::kNotForced;
      ++counts.dropped_not_forced;
    } else if (line.ms && *line.ms < 0) {
      line.fate = LineFate::kBeforeZero;
      ++counts.dropped_before_zero;
    } else if (!readable) {
      ++counts.unreadable;
      times.unreadable_lines.push_back(ref.line);
    } else if (!found->second.kept_by) {
      // The first kept line claims the picture, and its time goes with the move; dropped lines
      // never claim one.
      found->second.kept_by = r;
    }
    if (line.fate != LineFate::kKept) line.ms.reset();
    std::vector<std::int64_t>& side = line.fate == LineFate::kKept ? kept_packs : dropped_packs;
    if (packs != nullptr) side.insert(side.end(), packs->begin(), packs->end());
    // Whatever a kept line names stays, a picture or not.
    if (line.fate == LineFate::kKept) kept_packs.push_back(ref.filepos / kPack * kPack);
  }
  times.left_out = LeftOut(std::move(dropped_packs), std::move(kept_packs));
  // An identity map needs no patches and leaves `edited` at 0, while the fates and left_out still
  // hold.
  if (!map.IsIdentity()) {
    for (const auto& [filepos, picture] : pictures) {
      if (!picture.kept_by) continue;
      const vobsub::TimestampRef& ref = refs[*picture.kept_by];
      MovePicture(picture, map, NamingTime(picture, ref.time), times.patches);
      ++counts.edited;
    }
  }
  // Pictures come by filepos, but the packs of one may lie among another's, so file order has to
  // be made here.
  std::sort(
      times.patches.begin(), times.patches.end(),
      [](const subdata::BytePatch& a, const subdata::BytePatch& b) { return a.offset < b.offset; });
  counts.bytes_changed = static_cast<std::int64_t>(times.patches.size());
  return times;
}

}  // namespace braidwell::edits
