/*
 * Builds an index and a .sub image that match, for streams whose subtitles may span several packs.
 * MakeStreamPair appends the packs of one subtitle at a time, noting the image size before them as
 * the filepos, and WriteSubpictureFrame then writes the unit's size and control data over the
 * fill. WriteStreamPair puts both on disk.
 */
#include "support/PairFixtures.h"

#include <algorithm>

namespace braidwell::testing {
namespace {

// Turns the payloads of `packs` packs from `first` into one subpicture unit
// that fills them: its size and control offset at the front, one control
// sequence (start, end) at the back, the packs' own fill bytes between.
void WriteSubpictureFrame(std::string& sub, std::size_t first, int packs,
                          std::uint8_t header_length) {
  // With header length 5 the payload starts at 29 and holds 2019 bytes, so two packs give a size
  // of 4038 and a control offset of 4032. The size is stored in 16 bits, which limits such a unit
  // to 32 packs.
  const std::size_t payload_at = 24 + header_length;
  const std::size_t payload = kPack - payload_at;
  const std::size_t size = payload * static_cast<std::size_t>(packs);
  const std::size_t control = size - 6;
  // Maps an offset in the unit to its place in the image, stepping over each pack's headers: with
  // a payload of 2019, unit byte 2019 is byte 29 of the second pack.
  const auto unit_byte = [&](std::size_t at) -> char& {
    return sub[first + at / payload * kPack + payload_at + at % payload];
  };
  const unsigned char head[] = {
      static_cast<unsigned char>(size >> 8), static_cast<unsigned char>(size),
      static_cast<unsigned char>(control >> 8), static_cast<unsigned char>(control)};
  for (std::size_t i = 0; i < 4; ++i) unit_byte(i) = static_cast<char>(head[i]);
  // The sequence names its own offset as the next one, which marks it as the last.
  const unsigned char tail[] = {0x00, 0x00, head[2], head[3], 0x01, 0xFF};
  for (std::size_t i = 0; i < 6; ++i) unit_byte(control + i) = static_cast<char>(tail[i]);
}

}  // namespace

PairBytes MakeStreamPair(const std::vector<SubtitleStream>& streams, bool interleaved) {
  std::vector<IdxStream> idx_streams;
  for (const auto& stream : streams) idx_streams.push_back({stream.language, {}});
  PairBytes pair;
  int pack_number = 0;
  const auto add_subtitle = [&](std::size_t s) {
    const std::size_t first = pair.sub.size();
    idx_streams[s].fileposes.push_back(static_cast<std::uint32_t>(first));
    for (int p = 0; p < streams[s].packs_per_subtitle; ++p) {
      // The counter runs across all streams; the values go from 0x40 to 0xBF and repeat after 128
      // packs.
      pair.sub += MakePack(streams[s].substream, streams[s].header_length,
                           static_cast<char>(0x40 + pack_number++ % 0x80));
    }
    WriteSubpictureFrame(pair.sub, first, streams[s].packs_per_subtitle, streams[s].header_length);
  };
  if (interleaved) {
    int most = 0;
    for (const auto& stream : streams) most = std::max(most, stream.subtitles);
    for (int i = 0; i < most; ++i) {
      for (std::size_t s = 0; s < streams.size(); ++s) {
        // A stream that has run out is passed over: three subtitles against one give first,
        // second, first, first.
        if (i < streams[s].subtitles) add_subtitle(s);
      }
    }
  } else {
    for (std::size_t s = 0; s < streams.size(); ++s) {
      for (int i = 0; i < streams[s].subtitles; ++i) add_subtitle(s);
    }
  }
  pair.idx = MakeIdx(idx_streams);
  return pair;
}

std::string WriteStreamPair(const TempDir& dir, const std::string& name,
                            const std::vector<SubtitleStream>& streams, bool interleaved) {
  const PairBytes pair = MakeStreamPair(streams, interleaved);
  const std::string idx_path = dir.File(name + ".idx");
  WriteFile(idx_path, pair.idx);
  WriteFile(dir.File(name + ".sub"), pair.sub);
  return idx_path;
}

std::string StreamSections(const std::string& idx_text) {
  // The newline in the search ties the match to the start of a line, and at + 1 leaves it out of
  // the result. Without an id line the result is empty.
  const auto at = idx_text.starts_with("id: ") ? 0 : idx_text.find("\nid: ");
  if (at == std::string::npos) return {};
  return idx_text.substr(at == 0 ? 0 : at + 1);
}

}  // namespace braidwell::testing
