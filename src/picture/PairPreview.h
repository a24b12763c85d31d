// A pair read for looking at, one subtitle at a time: its streams with their
// language, count and time range, and each subtitle's picture in its own
// colours over a checkerboard. Reads, never writes. The windows show it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "picture/RgbaImage.h"
#include "vobsub/IndexFields.h"

namespace braidwell::picture {

struct PreviewSubtitle {
  std::optional<std::int64_t> time_ms;  // as written on its line
  int line = 0;
  std::vector<std::uint8_t> unit;  // its subpicture unit; empty when its packs hold none
  // When its picture stops, from its unit's stop command; nothing without a
  // time, a whole unit or a stop.
  std::optional<std::int64_t> end_ms;
  bool forced = false;  // started with the forced start command
};

struct PreviewStream {
  std::string language;                    // as written on its id line
  std::vector<PreviewSubtitle> subtitles;  // in line order
};

struct PairPreview {
  vobsub::Palette palette{};
  std::optional<vobsub::FrameSize> frame_size;  // from the index's size line
  std::vector<PreviewStream> streams;
};

// Where a preview stands in its pair: a stream, and a subtitle of it.
struct PreviewPlace {
  std::size_t stream = 0;
  std::size_t subtitle = 0;

  [[nodiscard]] bool HasPrevious() const { return subtitle > 0; }
  [[nodiscard]] bool HasNext(const PairPreview& pair) const {
    return subtitle + 1 < pair.streams.at(stream).subtitles.size();
  }
  // Each moves one subtitle when there is one to move to; false otherwise.
  bool StepBack() { return HasPrevious() && (--subtitle, true); }
  bool StepOn(const PairPreview& pair) { return HasNext(pair) && (++subtitle, true); }
};

// Reads the pair whose index is at `idx_path` and the .sub beside it. Throws IoError.
[[nodiscard]] PairPreview ReadPairPreview(const std::string& idx_path);

// "0  en English  24 subtitles, 2 forced  00:00:01.000 to 00:01:00.500": the
// language's name after its code when the code is known; the forced count
// only when there are some.
[[nodiscard]] std::string StreamSummary(const PairPreview& pair, std::size_t stream);
// "3 of 24  00:00:06.000 to 00:00:08.250  forced  line 12": the end when the
// subtitle's picture says when it stops, "forced" for a forced subtitle.
[[nodiscard]] std::string SubtitleCaption(const PairPreview& pair, std::size_t stream,
                                          std::size_t subtitle);
// The subtitle's first display state over a checkerboard, with a margin, its
// area cut to the frame as the pictures of a check are (Drawing.h); a
// checkerboard with "no picture" when it cannot be read or lies outside the
// frame. Its memory is bounded by the frame, whatever the unit holds.
[[nodiscard]] RgbaImage PreviewPicture(const PairPreview& pair, std::size_t stream,
                                       std::size_t subtitle);

// 01:02:03.456; "no time" for nothing.
[[nodiscard]] std::string TimeText(const std::optional<std::int64_t>& ms);

}  // namespace braidwell::picture
