// Subtitle timings for the alignment's tests: a film's dialogue, and a copy
// re-timed by another subtitler of another release, which knows where each line belongs.
#pragma once

#include <optional>
#include <random>
#include <vector>

#include "edits/Alignment.h"

namespace braidwell::testing {

// `count` lines of a film's dialogue in order: shown 0.7 to 7 s (most near
// 2 s), mostly a second or two apart, now and then after a pause of 4 to 30 s.
[[nodiscard]] std::vector<edits::TimedSubtitle> MakeFilm(std::mt19937& random, int count);

// A scene of `length_ms` that only one release has, at reference time `at_ms`.
struct SceneChange {
  double at_ms = 0;
  double length_ms = 0;
  bool input_has = false;  // only the input's release (else only the reference's)
};

// How the copy differs from the film, in the order it is applied.
struct Retiming {
  double kept = 1;                  // the share of the film's lines the subtitler kept
  double dropped = 0.02;            // then left out
  double merged = 0.05;             // joined with the next, when that follows within 1.5 s
  double split = 0.03;              // of those shown 2 s or more, cut in two
  double jitter_ms = 250;           // starts and ends each moved by up to this, evenly spread
  double added = 0.02;              // lines of its own, at random times, per line of the film
  std::vector<SceneChange> scenes;  // lines in a scene only the reference has are lost
  // Last, the release's clock: reference time = input time * speed + offset_ms
  // (then each scene change).
  double speed = 1;
  double offset_ms = 0;
};

struct RetimedCopy {
  std::vector<edits::TimedSubtitle> subtitles;  // in order of start
  // Where each start belongs in the reference's time; none for added lines.
  std::vector<std::optional<double>> truth_ms;
};

// Re-times `film` as `retiming` says, drawing from `random`.
[[nodiscard]] RetimedCopy Retime(const std::vector<edits::TimedSubtitle>& film,
                                 const Retiming& retiming, std::mt19937& random);

// How many of `copy`'s lines with a place in the reference `times` (the
// copy's times after an alignment, in its line order) puts within one frame
// (40 ms) of it, and how many have a place.
struct WithinFrame {
  int placed = 0;
  int belonging = 0;
};
[[nodiscard]] WithinFrame PlacedWithinFrame(const std::vector<std::int64_t>& times,
                                            const RetimedCopy& copy);

}  // namespace braidwell::testing
