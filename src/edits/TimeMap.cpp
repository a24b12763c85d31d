#include "edits/TimeMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <numeric>
#include <string>

#include "core/Errors.h"
#include "core/Int128.h"
#include "vobsub/IndexFields.h"

namespace braidwell::edits {
namespace {

constexpr double kMaxFrameRate = 1000;

struct Fraction {
  std::int64_t num = 1;
  std::int64_t den = 1;
};

Fraction Lowest(std::int64_t num, std::int64_t den) {
  const std::int64_t divisor = std::gcd(num, den);
  return {num / divisor, den / divisor};
}

// The players' fractional rates are NTSC's, 1000/1001 of a whole one, given
// as written (23.976) or exactly (24000/1001, as the options read them).
Fraction FrameRate(double fps) {
  constexpr std::int64_t kNtscRates[] = {24000, 30000, 60000};
  for (const std::int64_t num : kNtscRates) {
    const double exact = static_cast<double>(num) / 1001;
    const double written = std::round(exact * 1000) / 1000;
    if (std::abs(fps - exact) < 1e-9 || std::abs(fps - written) < 1e-6) return {num, 1001};
  }
  if (!(fps > 0) || fps > kMaxFrameRate) {
    throw EditError("A frame rate must be more than 0 and at most 1000 frames per second");
  }
  if (std::abs(fps - std::round(fps)) > 1e-9) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", fps);
    throw EditError(std::string("Frame rate ") + text +
                    " is neither a whole number nor 23.976, 29.97 or 59.94");
  }
  return {static_cast<std::int64_t>(std::llround(fps)), 1};
}

// num / den rounded to the nearest whole number, a half upward, for den > 0.
Int128 RoundedQuotient(Int128 num, Int128 den) { return FloorDivide(num + num + den, den + den); }

// The same in 64 bits, for |num| below 2^60 and den from 1 to 2^20.
std::int64_t RoundedQuotient64(std::int64_t num, std::int64_t den) {
  const std::int64_t twice = num + num + den;
  const std::int64_t quotient = twice / (den + den);
  return quotient - (twice % (den + den) != 0 && twice < 0 ? 1 : 0);
}

// True when a map of these factors keeps every product of a time of up to
// 2^36 units (at most kTicksPerMs a millisecond) within 64 bits.
bool Fits64(std::int64_t rate_num, std::int64_t rate_den, std::int64_t sync_num,
            std::int64_t sync_den, std::int64_t anchor_ms, std::int64_t base_ms) {
  constexpr std::int64_t kSmallFactor = std::int64_t{1} << 20;
  constexpr std::int64_t kSmallMs = std::int64_t{1} << 30;
  return sync_num == 1 && sync_den == 1 && rate_num < kSmallFactor && rate_den < kSmallFactor &&
         anchor_ms < kSmallMs && anchor_ms > -kSmallMs && base_ms < kSmallMs && base_ms > -kSmallMs;
}

}  // namespace

TimeMap::TimeMap(const TimeEdits& edits) : durations_kept_(edits.durations_kept) {
  SetAffine(edits);
  fits_64_ = Fits64(rate_num_, rate_den_, sync_num_, sync_den_, anchor_ms_, base_ms_);
  SetCuts(edits.cuts);
}

void TimeMap::SetAffine(const TimeEdits& edits) {
  if (edits.frame_rate) {
    const Fraction from = FrameRate(edits.frame_rate->from);
    const Fraction to = FrameRate(edits.frame_rate->to);
    const Fraction rate = Lowest(from.num * to.den, from.den * to.num);
    rate_num_ = rate.num;
    rate_den_ = rate.den;
  }
  if (edits.speed) {
    if (edits.speed->num <= 0 || edits.speed->den <= 0) {
      throw EditError("A speed must be more than 0");
    }
    const Fraction speed = Lowest(edits.speed->num, edits.speed->den);
    const Fraction rate = Lowest(rate_num_ * speed.num, rate_den_ * speed.den);
    rate_num_ = rate.num;
    rate_den_ = rate.den;
  }
  if (!edits.sync.empty() && edits.shift_ms != 0) {
    throw EditError("Give either sync points or a shift, not both");
  }
  if (edits.sync.size() > 2) throw EditError("At most two sync points can be given");
  if (edits.sync.empty()) {
    base_ms_ = edits.shift_ms;
    return;
  }
  SyncPoint first = edits.sync.front();
  anchor_ms_ = first.old_ms;
  base_ms_ = first.new_ms;
  if (edits.sync.size() == 1) return;
  SyncPoint second = edits.sync.back();
  if (second.old_ms < first.old_ms) std::swap(first, second);
  if (second.old_ms == first.old_ms) {
    throw EditError("The two sync points have the same old time, " +
                    vobsub::FormatTime(first.old_ms));
  }
  if (second.new_ms <= first.new_ms) {
    throw EditError("The sync points would show a later subtitle (" +
                    vobsub::FormatTime(second.old_ms) + ") no later than an earlier one (" +
                    vobsub::FormatTime(first.old_ms) + ")");
  }
  const Fraction stretch = Lowest(second.new_ms - first.new_ms, second.old_ms - first.old_ms);
  sync_num_ = stretch.num;
  sync_den_ = stretch.den;
  anchor_ms_ = first.old_ms;
  base_ms_ = first.new_ms;
}

void TimeMap::SetCuts(std::span<const TimeCut> cuts) {
  std::vector<TimeCut> sorted(cuts.begin(), cuts.end());
  std::ranges::stable_sort(sorted, {}, &TimeCut::at_ms);
  std::int64_t shift = 0;
  for (const TimeCut& cut : sorted) {
    shift += cut.shift_ms;
    if (!cuts_.empty() && cuts_.back().at_ms == cut.at_ms) {
      cuts_.back().shift_ms = shift;
    } else {
      cuts_.push_back({cut.at_ms, shift, std::nullopt});
    }
  }
  // From the last piece back: each piece's times hold below where every
  // later piece begins.
  std::optional<std::int64_t> ceiling;
  for (auto piece = cuts_.rbegin(); piece != cuts_.rend(); ++piece) {
    piece->ceiling_ms = ceiling;
    const std::int64_t begins = MapAffine(piece->at_ms, 1) + piece->shift_ms;
    ceiling = ceiling ? std::min(*ceiling, begins) : begins;
  }
  ceiling_ms_ = ceiling;
}

const TimeMap::Piece* TimeMap::PieceOf(std::int64_t t, std::int64_t unit) const {
  const auto after = std::upper_bound(cuts_.begin(), cuts_.end(), t,
                                      [unit](std::int64_t time, const Piece& piece) {
                                        return Int128{time} < Int128{piece.at_ms} * unit;
                                      });
  return after == cuts_.begin() ? nullptr : &*std::prev(after);
}

std::int64_t TimeMap::Map(std::int64_t t, std::int64_t unit) const {
  const std::int64_t moved = MapAffine(t, unit);
  if (cuts_.empty() && !ceiling_ms_) return moved;
  const Piece* piece = PieceOf(t, unit);
  const Int128 shifted = Int128{moved} + Int128{piece ? piece->shift_ms : 0} * unit;
  const std::optional<std::int64_t>& ceiling = piece ? piece->ceiling_ms : ceiling_ms_;
  if (ceiling && Int128{*ceiling} * unit < shifted)
    return (Int128{*ceiling} * unit).ClampedToInt64();
  return shifted.ClampedToInt64();
}

TimeMap TimeMap::PieceAt(std::int64_t ms) const {
  TimeMap piece;
  piece.rate_num_ = rate_num_;
  piece.rate_den_ = rate_den_;
  piece.sync_num_ = sync_num_;
  piece.sync_den_ = sync_den_;
  piece.anchor_ms_ = anchor_ms_;
  piece.base_ms_ = base_ms_;
  piece.durations_kept_ = durations_kept_;
  const Piece* found = PieceOf(ms, 1);
  piece.base_ms_ += found ? found->shift_ms : 0;
  piece.ceiling_ms_ = found ? found->ceiling_ms : ceiling_ms_;
  piece.fits_64_ = Fits64(rate_num_, rate_den_, sync_num_, sync_den_, anchor_ms_, piece.base_ms_);
  return piece;
}

std::int64_t TimeMap::MapAffine(std::int64_t t, std::int64_t unit) const {
  // A map is asked once or twice for every subtitle: the usual one (a frame
  // rate and a shift) stays in 64 bits, where Int128's products cost more
  // than the rest of a line's edit.
  constexpr std::int64_t kSmallTime = std::int64_t{1} << 36;
  if (fits_64_ && t < kSmallTime && t > -kSmallTime && unit <= kTicksPerMs) {
    const std::int64_t moved = t * rate_num_ - anchor_ms_ * unit * rate_den_;
    return base_ms_ * unit + RoundedQuotient64(moved, rate_den_);
  }
  // Products of a time, a frame rate's factor and a stretch outgrow 64 bits.
  const Int128 moved = (Int128{t} * rate_num_ - Int128{anchor_ms_} * unit * rate_den_) * sync_num_;
  return (Int128{base_ms_} * unit + RoundedQuotient(moved, Int128{rate_den_} * sync_den_))
      .ClampedToInt64();
}

std::int64_t TimeMap::MapDuration(std::int64_t duration) const {
  if (durations_kept_) return duration;
  // Every delay the copy's editor moves (16 bits) takes the 64-bit path of the
  // usual maps, as times below 2^36 units do: a 128-bit division per delay
  // was a tenth of the editor's work.
  constexpr std::int64_t kSmallDuration = std::int64_t{1} << 36;
  if (fits_64_ && duration < kSmallDuration && duration > -kSmallDuration) {
    return RoundedQuotient64(duration * rate_num_, rate_den_);
  }
  return RoundedQuotient(Int128{duration} * rate_num_ * sync_num_, Int128{rate_den_} * sync_den_)
      .ClampedToInt64();
}

}  // namespace braidwell::edits
