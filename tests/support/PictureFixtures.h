// Subtitle pictures built byte by byte, for the tests of what drawing them may
// cost and where their files go: a plain area of one pixel value, shown in as
// many display states as asked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "edits/Alignment.h"
#include "support/Fixtures.h"

namespace braidwell::testing {

struct PlainPicture {
  // The area in screen columns and rows, both ends included (12 bits each).
  int x1 = 0;
  int x2 = 15;
  int y1 = 0;
  int y2 = 7;
  // Display states: the first control sequence starts it in palette entry 7
  // (white in MakeIdx's palette), each later one changes its contrast, and a
  // last one stops it.
  int states = 1;
  // Started with the forced start command (0x00) instead of the start (0x01).
  bool forced = false;
  // The delay of the sequence that stops it, in ticks of 1024/90000 s; below
  // 0: states + 100.
  int stop_delay = -1;
};

// The subpicture unit of `picture`: every pixel of its area pixel value 1.
[[nodiscard]] std::vector<std::uint8_t> MakePlainUnit(const PlainPicture& picture);

// Writes <dir>/<name>.idx (MakeIdx: one stream "en", frame 720x576) and .sub,
// one subtitle per picture in packs of its own; returns the .idx path.
std::string WritePicturePair(const TempDir& dir, const std::string& name,
                             const std::vector<PlainPicture>& pictures);

// One stream of a pair of pictures.
struct PictureStream {
  std::string language = "en";
  std::vector<PlainPicture> pictures;  // its subtitles, one each
};

// Writes <dir>/<name>.idx (MakeIdx, frame 720x576) and .sub, one subtitle per
// picture in packs of its own, stream s's on substream 0x20 + s, the n-th
// subtitle of each stream at second n. In runs, each stream's packs follow
// the previous stream's; interleaved, the streams take turns subtitle by
// subtitle. Returns the .idx path.
std::string WritePictureStreams(const TempDir& dir, const std::string& name,
                                const std::vector<PictureStream>& streams,
                                bool interleaved = false);

// Writes <dir>/<name>.idx (MakeIdx: one stream of `language`, frame 720x576)
// and .sub, one plain picture per subtitle of `times` (in order of start) in
// packs of its own: its index line and its time stamp at its start, its stop
// at its end to the nearest delay tick. Returns the .idx path.
std::string WriteTimedPair(const TempDir& dir, const std::string& name,
                           const std::vector<edits::TimedSubtitle>& times,
                           const std::string& language = "en");

// The times written on stream `stream`'s timestamp lines of the pair at
// `idx_path`, in line order (-1 for one that does not parse), read as the
// program reads them.
[[nodiscard]] std::vector<std::int64_t> StreamTimes(const std::string& idx_path, int stream);

}  // namespace braidwell::testing
