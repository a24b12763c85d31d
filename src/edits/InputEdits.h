// What a user asks to change in one input's streams while it is joined or
// edited: index lines (language, name, default), the subtitles' times, which
// subtitles stay (forced or not), and where the pictures sit in the frame.
// Every edit leaves the pictures as they are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vobsub/IndexFields.h"

namespace braidwell::edits {

// A stream of an input, counted from 0 in the order its index declares its
// streams; none: every stream of the input.
using StreamChoice = std::optional<int>;

struct LanguageEdit {
  StreamChoice stream;
  std::string code;  // two lowercase letters, as the id line carries it
};

struct NameEdit {
  StreamChoice stream;
  std::string name;  // the stream's alt: line
};

// The input was timed for `from` frames per second and is fitted to `to`:
// times and durations are multiplied by from / to.
struct FrameRateChange {
  double from = 0;
  double to = 0;
};

// A subtitle shown at `old_ms` (after a frame-rate change, if any) is shown at
// `new_ms`.
struct SyncPoint {
  std::int64_t old_ms = 0;
  std::int64_t new_ms = 0;
};

// A clock that runs off, or a frame-rate change found rather than named:
// times and durations are multiplied by num / den (both above 0).
struct Speed {
  std::int64_t num = 1;
  std::int64_t den = 1;

  friend bool operator==(const Speed&, const Speed&) = default;
};

// From input time `at_ms` on (as written, before any other change), times
// move `shift_ms` further (earlier when negative): a scene one release has
// and the other lacks.
struct TimeCut {
  std::int64_t at_ms = 0;
  std::int64_t shift_ms = 0;

  friend bool operator==(const TimeCut&, const TimeCut&) = default;
};

// Applied in this order: the frame rate, the speed, then the sync points or
// the shift (never both), then the cuts. One sync point shifts; two stretch
// and shift through both.
struct TimeEdits {
  std::optional<FrameRateChange> frame_rate;
  std::optional<Speed> speed;
  std::vector<SyncPoint> sync;  // none, one or two
  std::int64_t shift_ms = 0;
  std::vector<TimeCut> cuts;  // at most four, as an alignment finds them
  // The display times stay as written under the speed: a copy whose starts
  // alone a tool re-timed, as an alignment finds it.
  bool durations_kept = false;

  [[nodiscard]] bool Changes() const {
    return frame_rate || (speed && speed->num != speed->den) || !sync.empty() || shift_ms != 0 ||
           !cuts.empty();
  }
};

// The stream an input's timing is aligned to: a stream of a reference pair,
// whose times count as its own time edits move them.
struct AlignTo {
  // The reference's index; empty: the mux's reference stream, which the
  // engine names before the mux starts.
  std::string idx_path;
  std::string sub_path;  // the reference's .sub, which the engine finds
  int stream = 0;        // of the reference's own streams, from 0
  TimeEdits reference_time;
};

// Which subtitles of the input stay: forced ones start with the command 0x00
// instead of 0x01.
enum class ForcedSubtitles { kAll, kForcedOnly, kNoForced };

struct InputEdits {
  std::vector<LanguageEdit> languages;  // in the order given; a later one wins
  std::vector<NameEdit> names;
  // The stream of this input that becomes the merged pair's default.
  std::optional<int> default_stream;
  TimeEdits time;
  // Its times found from a reference's and applied as `time` is: never
  // together with a time edit of its own.
  std::optional<AlignTo> align;
  ForcedSubtitles forced = ForcedSubtitles::kAll;
  // The frame its pictures are moved into (its size: line then says so).
  std::optional<vobsub::FrameSize> frame;

  [[nodiscard]] bool Changes() const {
    return !languages.empty() || !names.empty() || default_stream || time.Changes() || align ||
           forced != ForcedSubtitles::kAll || frame;
  }
};

}  // namespace braidwell::edits
