// The times of an input's subtitles as its time edits move them: an increasing
// affine map, t' = scale * t + offset, kept exact as fractions, in pieces
// between the cuts.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "edits/InputEdits.h"

namespace braidwell::edits {

// 90 kHz ticks per millisecond, the clock of the .sub's time stamps.
inline constexpr std::int64_t kTicksPerMs = 90;

// Maps times and durations as `TimeEdits` ask: first the frame rate (times
// multiplied by from / to), then one sync point (a shift that takes its old
// time to its new one), two (a stretch and a shift through both, in either
// order), or the shift, then the cuts: each adds its shift to the times from
// its position on. 23.976, 29.97 and 59.94 frames per second are taken as
// 24000/1001, 30000/1001 and 60000/1001; any other rate must be whole.
// Each result is rounded once, to the nearest whole unit, a half upward.
//
// A cut that moves times earlier (the input has a scene the other release
// lacks) would show the subtitles inside that scene after the first one past
// the cut. They are kept, and held at that one's time instead: no time maps
// later than a time after it does, so the subtitles keep their order and
// none is lost (each shows until the next one replaces it).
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
  // A duration in any unit: round(duration * scale), or as it is when the
  // edits keep the display times; cuts leave it alone.
  [[nodiscard]] std::int64_t MapDuration(std::int64_t duration) const;
  // The map, without cuts, that moves the subtitle whose time as written is
  // `ms` and every time stamp of its picture: its piece's, so that a picture
  // stays beside its index line whichever side of a cut its stamps lie.
  // PieceAt(ms).MapMs(ms) == MapMs(ms).
  [[nodiscard]] TimeMap PieceAt(std::int64_t ms) const;
  // True when every time maps to itself.
  [[nodiscard]] bool IsIdentity() const {
    return rate_num_ == rate_den_ && sync_num_ == sync_den_ && anchor_ms_ == 0 && base_ms_ == 0 &&
           cuts_.empty() && !ceiling_ms_;
  }

 private:
  // A cut as the map applies it: from `at_ms` on (in ms as written), `shift_ms`
  // is the sum of its own and every earlier cut's shift, and no time maps
  // past `ceiling_ms` (the least time a later piece begins at), if any.
  struct Piece {
    std::int64_t at_ms = 0;
    std::int64_t shift_ms = 0;
    std::optional<std::int64_t> ceiling_ms;
  };

  void SetAffine(const TimeEdits& edits);
  void SetCuts(std::span<const TimeCut> cuts);
  // t' = base + (t * rate - anchor) * sync, all in `unit`s of a millisecond,
  // then the piece of t moves it and its ceiling holds it.
  [[nodiscard]] std::int64_t Map(std::int64_t t, std::int64_t unit) const;
  // The same without the pieces.
  [[nodiscard]] std::int64_t MapAffine(std::int64_t t, std::int64_t unit) const;
  // The piece that `t` (in `unit`s) lies in: none before the first cut.
  [[nodiscard]] const Piece* PieceOf(std::int64_t t, std::int64_t unit) const;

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
  bool durations_kept_ = false;
  // In increasing order of position; before the first, times hold at
  // ceiling_ms_ when it is set.
  std::vector<Piece> cuts_;
  std::optional<std::int64_t> ceiling_ms_;
};

}  // namespace braidwell::edits
