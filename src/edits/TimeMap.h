// The times of an input's subtitles as its time edits move them: one
// increasing affine map, t' = scale * t + offset, kept exact as fractions.
#pragma once

#include <cstdint>

#include "edits/InputEdits.h"

namespace braidwell::edits {

// 90 kHz ticks per millisecond, the clock of the .sub's time stamps.
inline constexpr std::int64_t kTicksPerMs = 90;

// Maps times and durations as `TimeEdits` ask: first the frame rate (times
// multiplied by from / to), then one sync point (a shift that takes its old
// time to its new one), two (a stretch and a shift through both, in either
// order), or the shift. 23.976, 29.97 and 59.94 frames per second are taken as
// 24000/1001, 30000/1001 and 60000/1001; any other rate must be whole.
// Each result is rounded once, to the nearest whole unit, a half upward.
class TimeMap {
 public:
  // No change: every time maps to itself.
  TimeMap() = default;
  // Throws EditError with the user's message for a frame rate that is not
  // above 0 or is neither whole nor one of the three above, sync points
  // together with a shift, more than two sync points, two with the same old
  // time, or two that would show a later subtitle earlier or at the same time.
  explicit TimeMap(const TimeEdits& edits);

  // A time in milliseconds, as the index writes it; may come out negative.
  [[nodiscard]] std::int64_t MapMs(std::int64_t ms) const { return Map(ms, 1); }
  // A time stamp in 90 kHz ticks; may come out negative.
  [[nodiscard]] std::int64_t MapTicks(std::int64_t ticks) const { return Map(ticks, kTicksPerMs); }
  // A duration in any unit: round(duration * scale).
  [[nodiscard]] std::int64_t MapDuration(std::int64_t duration) const;
  // True when every time maps to itself.
  [[nodiscard]] bool IsIdentity() const {
    return rate_num_ == rate_den_ && sync_num_ == sync_den_ && anchor_ms_ == 0 && base_ms_ == 0;
  }

 private:
  // t' = base + (t * rate - anchor) * sync, all in `unit`s of a millisecond.
  [[nodiscard]] std::int64_t Map(std::int64_t t, std::int64_t unit) const;

  // The frame rate's factor from / to, and the sync points' stretch, each in
  // lowest terms with a positive denominator.
  std::int64_t rate_num_ = 1;
  std::int64_t rate_den_ = 1;
  std::int64_t sync_num_ = 1;
  std::int64_t sync_den_ = 1;
  std::int64_t anchor_ms_ = 0;  // the first sync point's old time
  std::int64_t base_ms_ = 0;    // where it goes
  // True when no stretch is asked and the factors are small, so that every
  // time of up to 2^36 units maps within 64 bits (no 128-bit products).
  bool fits_64_ = true;
};

}  // namespace braidwell::edits
