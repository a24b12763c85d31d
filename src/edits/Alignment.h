// How one stream's subtitles line up with a reference stream's of the same film:
// a speed, an offset and up to four cuts, found from when lines appear and vanish.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "edits/InputEdits.h"

namespace braidwell::edits {

// When a subtitle is shown, in milliseconds; `end_ms` is not before `start_ms`.
struct TimedSubtitle {
  std::int64_t start_ms = 0;
  std::int64_t end_ms = 0;
};

// From input time `at_ms` on, times move `shift_ms` further (earlier when
// negative): a scene one release has and the other lacks.
using AlignmentCut = TimeCut;

// Where an input's times belong in the reference's, as MapAlignedMs() applies it.
struct Alignment {
  // False when the streams do not line up with confidence; `why_not` then
  // says why, in the user's words, and the rest proposes no change.
  bool confident = false;
  std::string why_not;
  // Input times are multiplied by speed_num / speed_den (lowest terms, both
  // above 0). `frame_rate` is set when that is one of the usual frame rate
  // changes exactly, as TimeEdits reads one (from / to); a speed without it is
  // a clock drift.
  std::int64_t speed_num = 1;
  std::int64_t speed_den = 1;
  std::optional<FrameRateChange> frame_rate;
  // The display times are kept as they are under the speed: the input's ends
  // lie where its starts put them only without it, as when a tool re-timed
  // the starts alone.
  bool durations_kept = false;
  // Then moved by `offset_ms`, then by each cut's shift from its position on;
  // the cuts are in increasing order of position, at most four.
  std::int64_t offset_ms = 0;
  std::vector<AlignmentCut> cuts;
  // The input's subtitles of which the start or the end meets a reference
  // subtitle's under this alignment (also when not confident), of `total`.
  int matched = 0;
  int total = 0;
};

// Input subtitles and reference subtitles, each in any order; fewer than 20
// in either makes an alignment that is not confident. The speed is one of
// the frame rate changes between 23.976 (24000/1001), 24 and 25 frames per
// second, or a clock drift of at most 0.6 %, or none; the offset at most 10
// minutes either way. A subtitle inside an input stretch the reference lacks
// is held at the time of the first one after its cut (MapAlignedMs), so that
// the order holds. Never throws but std::bad_alloc.
[[nodiscard]] Alignment AlignSubtitles(std::span<const TimedSubtitle> reference,
                                       std::span<const TimedSubtitle> input);

// The time edits that apply `alignment`: its speed, its offset as the shift,
// its cuts.
[[nodiscard]] TimeEdits AlignedTimeEdits(const Alignment& alignment);

// Input time `ms` mapped through `alignment` as TimeMap maps it: round(ms *
// speed), a half upward, plus the offset, plus the shift of every cut at or
// before `ms`, held below the time the next piece begins at.
[[nodiscard]] std::int64_t MapAlignedMs(const Alignment& alignment, std::int64_t ms);

}  // namespace braidwell::edits
