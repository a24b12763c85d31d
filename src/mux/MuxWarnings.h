// What the user must know of a mux that succeeds, kept as values while the mux
// runs and turned into the words the user reads only when it reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/MuxTables.h"
#include "edits/Alignment.h"
#include "edits/FrameFit.h"
#include "edits/InputEdits.h"
#include "vobsub/IndexFields.h"

namespace braidwell {

struct MuxWarning {
  enum class Kind {
    kPictureSettings,     // a later input's palette, frame size or both differ from the first's
    kCustomColours,       // a later input's custom colours are on and differ from the first's
    kColoursNotFitted,    // the inputs show more colours than a palette holds
    kUnreadablePictures,  // pictures whose colour numbers are left as they are
    kPicturesNotRetimed,  // pictures moved in the index whose own times are left as they are
    kAreasNotFitted,      // pictures moved into the first input's frame that do not fit whole
    kNotAligned,          // an input to be aligned whose timing is left as it is
    kStreamsUnread,       // lines that hold "index:" and begin no stream
  };
  Kind kind = Kind::kPictureSettings;
  std::size_t input = 0;  // the input it concerns, from 0
  // kPictureSettings: what differs.
  bool palette_differs = false;
  bool size_differs = false;
  // The frames were to be fitted into the first input's (--fit-frame).
  bool frame_fit_asked = false;
  // kColoursNotFitted: the colours shown, and how many of them are shown in
  // the nearest colour of the merged palette. kAreasNotFitted: the pictures
  // that do not fit whole, in not_fitted.
  int colours_shown = 0;
  int not_fitted = 0;
  // kUnreadablePictures, kPicturesNotRetimed: the timestamp lines, in order.
  // kStreamsUnread: the streams merged, then the lines that hold "index:".
  std::vector<int> lines;
  // kColoursNotFitted: for each input (from 0), how many different colours of
  // its own are shown in the nearest colour of the merged palette.
  std::vector<int> not_fitted_by_input;
  // kNotAligned: the reference's index as named, and why (Alignment::why_not).
  std::string reference;
  std::string why;

  friend bool operator==(const MuxWarning&, const MuxWarning&) = default;
};

// How one input's pictures were moved into the first input's frame.
struct FrameFitReport {
  vobsub::FrameSize from;
  vobsub::FrameSize to;
  edits::FrameFitCounts counts;
};

// What an alignment of one input found, against the reference whose index
// is named `reference`.
struct AlignmentReport {
  std::string reference;
  edits::Alignment found;
};

// What the edits of one input did, for the user to read after the mux.
struct EditReport {
  std::size_t input = 0;  // from 0
  edits::InputEdits asked;
  // When the times changed: the subtitles moved and the .sub's bytes changed.
  int subtitles_moved = 0;
  std::int64_t bytes_changed = 0;
  int dropped_before_zero = 0;
  int dropped_forced = 0;
  int dropped_not_forced = 0;
  // When its pictures were fitted into the first input's frame.
  std::optional<FrameFitReport> frame_fit;
  // When its timing was aligned to a reference's (confident; else a warning).
  std::optional<AlignmentReport> alignment;
};

// The text of `report`, the input named by its path: "B.idx: stream 1:
// language es; 912 subtitles fitted from 25 to 23.976 fps and moved by
// +1.200 s (2,736 bytes changed); 912 pictures moved from 720x480 into
// 720x576 (2,736 bytes changed)"; an alignment comes first, as "aligned to
// A.idx: 25 → 23.976 fps, +1.240 s, one cut at 00:41:12.300 (+2.002 s); 903
// of 912 subtitles match a subtitle of A.idx", the cut at the input's time.
[[nodiscard]] std::string EditReportText(const EditReport& report, const PathTable& idx_paths);

// The text of `warning`, the input named by its path in `idx_paths`; the one
// of colours not fitted names each input whose colours it concerns:
// "... 5 are shown in the nearest of them (B.idx: 3, C.idx: 2)".
[[nodiscard]] std::string MuxWarningText(const MuxWarning& warning, const PathTable& idx_paths);

}  // namespace braidwell
