// Reads every subtitle stream of a file through libavformat and libavcodec, as players built
// on them do.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace braidwell::interop {

struct DecodedSubtitle {
  std::int64_t time_ms = 0;
  std::int64_t duration_ms = 0;  // from its start to its end, as the decoder gives them
  int rects = 0;                 // rectangles decoded; the fields below describe the first
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // colour indices, row after row
  std::array<std::uint32_t, 4> rgba{};
  int packet_size = 0;  // of the packet the demuxer handed over for it
};

struct DecodedStream {
  std::string codec;
  std::string language;
  std::vector<DecodedSubtitle> subtitles;  // only those that decoded to a picture
};

// Opens the file (any format libavformat knows: VobSub .idx, Matroska), decodes every packet
// of every subtitle stream, and returns the streams in file order. Throws std::runtime_error
// when the file cannot be opened or a decoder is missing. With `forced_subs_only` the
// decoders get their option of that name and hand over the forced subtitles only.
[[nodiscard]] std::vector<DecodedStream> DecodeSubtitleStreams(const std::string& path,
                                                               bool forced_subs_only = false);

}  // namespace braidwell::interop
