#include "edits/FrameFit.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>

#include "vobsub/PairUnits.h"

namespace braidwell::edits {
namespace {

constexpr std::int64_t kLastPlace = 4095;  // 12 bits

// The first of `size` places (columns or rows) at `wanted`, moved so that all
// lie within 0 to `limit` - 1 where they can; false in `fits` when they had
// to be moved or cannot all lie there.
std::int64_t Inside(std::int64_t wanted, std::int64_t size, std::int64_t limit, bool& fits) {
  const std::int64_t last_first = std::min(limit, kLastPlace + 1) - size;
  const std::int64_t placed = std::max<std::int64_t>(std::min(wanted, last_first), 0);
  if (placed != wanted || size > limit) fits = false;
  return placed;
}

// Every byte of every display area of a readable picture and where it lies;
// nothing when the picture cannot be read.
struct AreaAt {
  vobsub::AreaBytes bytes{};
  std::array<std::int64_t, vobsub::kAreaBytes> file_offsets{};
};

std::optional<std::vector<AreaAt>> AreasOf(const vobsub::GatheredUnit& unit,
                                           std::vector<std::uint8_t>& scratch,
                                           vobsub::UnitLayout& layout) {
  if (!unit.complete()) return std::nullopt;
  const std::span<const std::uint8_t> placed = unit.Placed(scratch);
  vobsub::ReadUnitLayout(placed, layout);
  if (layout.fault != vobsub::UnitFault::kNone) return std::nullopt;
  std::vector<AreaAt> areas;
  for (const vobsub::ControlCommand& command : layout.commands) {
    if (command.code != static_cast<std::uint8_t>(vobsub::Command::kSetArea)) continue;
    AreaAt& area = areas.emplace_back();
    for (std::uint32_t k = 0; k < vobsub::kAreaBytes; ++k) {
      const auto at = unit.FileOffsetOf(command.at + 1 + k);
      if (!at) return std::nullopt;
      area.bytes[k] = placed[command.at + 1 + k];
      area.file_offsets[k] = *at;
    }
  }
  return areas;
}

}  // namespace

vobsub::DisplayArea FitArea(const vobsub::DisplayArea& area, vobsub::FrameSize from,
                            vobsub::FrameSize to, bool& fits) {
  fits = true;
  const std::int64_t width = std::int64_t{area.x2} - area.x1 + 1;
  const std::int64_t height = std::int64_t{area.y2} - area.y1 + 1;
  // Twice the centre's column: x1 + x2 + 1. Its fraction of the width kept,
  // the new x1 is (centre2 * to / from - width) / 2, rounded.
  std::int64_t x1 = area.x1;
  if (from.width != to.width && from.width > 0) {
    const std::int64_t twice = (std::int64_t{area.x1} + area.x2 + 1) * to.width -
                               width * static_cast<std::int64_t>(from.width);
    const std::int64_t divisor = 2 * static_cast<std::int64_t>(from.width);
    x1 = twice >= 0 ? (twice + divisor / 2) / divisor : -((-twice + divisor / 2) / divisor);
  }
  std::int64_t y1 = area.y1;
  const bool lower = std::int64_t{area.y1} + area.y2 + 1 > static_cast<std::int64_t>(from.height);
  if (lower) y1 += static_cast<std::int64_t>(to.height) - static_cast<std::int64_t>(from.height);
  x1 = Inside(x1, width, to.width, fits);
  y1 = Inside(y1, height, to.height, fits);
  return {static_cast<int>(x1), static_cast<int>(x1 + width - 1), static_cast<int>(y1),
          static_cast<int>(y1 + height - 1)};
}

FrameFit PlanFrameFit(const std::string& sub_path, std::span<const vobsub::TimestampRef> refs,
                      vobsub::FrameSize from, vobsub::FrameSize to) {
  FrameFit fit;
  FrameFitCounts& counts = fit.counts;
  std::vector<std::uint8_t> scratch;
  vobsub::UnitLayout layout;
  // A filepos that no subtitle pack holds names no picture that can be read.
  std::set<std::uint32_t> found;
  const vobsub::SubPart whole{sub_path, 0, {}, {}};
  vobsub::LaidOutSub(std::span(&whole, 1))
      .ForEachUnit(
          refs,
          [&](const vobsub::GatheredUnit& unit, std::size_t r) {
            found.insert(refs[r].filepos);
            const auto areas = AreasOf(unit, scratch, layout);
            if (!areas) {
              ++counts.unreadable;
              return;
            }
            bool moved = false;
            bool fits_all = true;
            for (const AreaAt& area : *areas) {
              bool fits = true;
              const vobsub::AreaBytes bytes = vobsub::DisplayAreaBytes(
                  FitArea(vobsub::ReadDisplayArea(area.bytes), from, to, fits));
              fits_all = fits_all && fits;
              for (std::size_t k = 0; k < bytes.size(); ++k) {
                if (bytes[k] == area.bytes[k]) continue;
                fit.patches.push_back({area.file_offsets[k], bytes[k]});
                moved = true;
              }
            }
            if (moved) ++counts.moved;
            if (!fits_all) ++counts.not_fitting;
          },
          vobsub::UnitBytes::kHeadAndControls);
  for (const vobsub::TimestampRef& ref : refs) {
    if (found.insert(ref.filepos).second) ++counts.unreadable;
  }
  std::sort(
      fit.patches.begin(), fit.patches.end(),
      [](const subdata::BytePatch& a, const subdata::BytePatch& b) { return a.offset < b.offset; });
  counts.bytes_changed = static_cast<std::int64_t>(fit.patches.size());
  return fit;
}

}  // namespace braidwell::edits
