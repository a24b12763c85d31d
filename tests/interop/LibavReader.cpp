// Reads every subtitle stream of a file through libavformat and libavcodec.
#include "LibavReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>

namespace braidwell::interop {
namespace {

// Decodes the subtitle streams of a file into plain structs. It opens the container, then one
// decoder for each subtitle stream, then reads packets in the order the demuxer gives them and
// sends each to the decoder stored under its stream index. The deleters hand libav's objects to
// unique_ptr, so a throw midway still releases what was opened. What is returned holds copies only
// and outlives the libav objects.
struct FormatCloser {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecFreer {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct PacketFreer {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;

std::string ErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Copies all it needs out of `subtitle`, so the caller can free that straight afterwards.
DecodedSubtitle Describe(const AVSubtitle& subtitle, std::int64_t packet_ms) {
  DecodedSubtitle result;
  // Display times are milliseconds counted from the packet's time: a packet at 2000 with start 40
  // and end 1540 gives time 2040 and duration 1500.
  result.time_ms = packet_ms + subtitle.start_display_time;
  // Both fields are unsigned 32-bit, so they are widened first: an end before the start gives a
  // negative duration instead of wrapping round.
  result.duration_ms = static_cast<std::int64_t>(subtitle.end_display_time) -
                       static_cast<std::int64_t>(subtitle.start_display_time);
  result.rects = static_cast<int>(subtitle.num_rects);
  if (subtitle.num_rects == 0) return result;
  const AVSubtitleRect& rect = *subtitle.rects[0];
  result.x = rect.x;
  result.y = rect.y;
  result.width = rect.w;
  result.height = rect.h;
  for (int row = 0; row < rect.h; ++row) {
    // Rows lie `linesize[0]` bytes apart, which may be more than the width; copying `rect.w` bytes
    // of each keeps padding out of `pixels`.
    const std::uint8_t* line = rect.data[0] + static_cast<std::ptrdiff_t>(row) * rect.linesize[0];
    result.pixels.insert(result.pixels.end(), line, line + rect.w);
  }
  // For these bitmaps `data[1]` is the palette, four bytes an entry; entries past `nb_colors` stay
  // 0.
  for (int i = 0; i < 4 && i < rect.nb_colors; ++i) {
    std::memcpy(&result.rgba[static_cast<std::size_t>(i)], rect.data[1] + 4 * i, 4);
  }
  return result;
}

}  // namespace

std::vector<DecodedStream> DecodeSubtitleStreams(const std::string& path, bool forced_subs_only) {
  av_log_set_level(AV_LOG_ERROR);
  AVFormatContext* raw = nullptr;
  if (const int error = avformat_open_input(&raw, path.c_str(), nullptr, nullptr); error < 0) {
    throw std::runtime_error("libavformat cannot open " + path + ": " + ErrorText(error));
  }
  const FormatPtr format(raw);
  if (const int error = avformat_find_stream_info(format.get(), nullptr); error < 0) {
    throw std::runtime_error("libavformat cannot read " + path + ": " + ErrorText(error));
  }

  std::vector<DecodedStream> streams;
  // Holds the position in `streams` too, as the two numberings part when other streams come first:
  // after a video stream 0, subtitle stream 1 is `streams[0]`.
  std::map<int, std::pair<std::size_t, CodecPtr>> decoders;  // by stream index
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVStream& stream = *format->streams[i];
    if (stream.codecpar->codec_type != AVMEDIA_TYPE_SUBTITLE) continue;
    DecodedStream decoded;
    decoded.codec = avcodec_get_name(stream.codecpar->codec_id);
    if (const AVDictionaryEntry* language = av_dict_get(stream.metadata, "language", nullptr, 0)) {
      decoded.language = language->value;
    }
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (codec == nullptr) throw std::runtime_error("No decoder for " + decoded.codec);
    CodecPtr context(avcodec_alloc_context3(codec));
    AVDictionary* options = nullptr;
    if (forced_subs_only) av_dict_set(&options, "forced_subs_only", "1", 0);
    const bool opened = context &&
                        avcodec_parameters_to_context(context.get(), stream.codecpar) >= 0 &&
                        avcodec_open2(context.get(), codec, &options) >= 0;
    // Freed before the check, so that the throw below does not leak it.
    av_dict_free(&options);
    if (!opened) throw std::runtime_error("Cannot open the " + decoded.codec + " decoder");
    // `streams.size()` is the position the push_back below fills, so this must come first.
    decoders.emplace(static_cast<int>(i), std::make_pair(streams.size(), std::move(context)));
    streams.push_back(std::move(decoded));
  }

  const PacketPtr packet(av_packet_alloc());
  while (av_read_frame(format.get(), packet.get()) >= 0) {
    const auto found = decoders.find(packet->stream_index);
    if (found != decoders.end()) {
      const AVStream& stream = *format->streams[packet->stream_index];
      // With a time base of 1/90000, a pts of 180000 becomes 2000 ms.
      const std::int64_t packet_ms = packet->pts == AV_NOPTS_VALUE
                                         ? 0
                                         : av_rescale_q(packet->pts, stream.time_base, {1, 1000});
      AVSubtitle subtitle{};
      int got = 0;
      if (avcodec_decode_subtitle2(found->second.second.get(), &subtitle, &got, packet.get()) >=
              0 &&
          got != 0) {
        DecodedSubtitle decoded = Describe(subtitle, packet_ms);
        decoded.packet_size = packet->size;
        avsubtitle_free(&subtitle);
        if (decoded.rects > 0) streams[found->second.first].subtitles.push_back(std::move(decoded));
      }
    }
    // The one packet is reused, so its data is released each turn, for skipped streams too.
    av_packet_unref(packet.get());
  }
  return streams;
}

}  // namespace braidwell::interop
