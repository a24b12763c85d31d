#include "support/PairFixtures.h"

#include <algorithm>

namespace braidwell::testing {

PairBytes MakeStreamPair(const std::vector<SubtitleStream>& streams, bool interleaved) {
  std::vector<StreamSpec> specs;
  for (const auto& stream : streams) specs.push_back({stream.language, {}});
  PairBytes pair;
  int pack_number = 0;
  const auto add_subtitle = [&](std::size_t s) {
    specs[s].fileposes.push_back(static_cast<std::uint32_t>(pair.sub.size()));
    for (int p = 0; p < streams[s].packs_per_subtitle; ++p) {
      pair.sub += MakePack(streams[s].substream, streams[s].header_length,
                           static_cast<char>(0x40 + pack_number++ % 0x80));
    }
  };
  if (interleaved) {
    int most = 0;
    for (const auto& stream : streams) most = std::max(most, stream.subtitles);
    for (int i = 0; i < most; ++i) {
      for (std::size_t s = 0; s < streams.size(); ++s) {
        if (i < streams[s].subtitles) add_subtitle(s);
      }
    }
  } else {
    for (std::size_t s = 0; s < streams.size(); ++s) {
      for (int i = 0; i < streams[s].subtitles; ++i) add_subtitle(s);
    }
  }
  pair.idx = MakeIdx(specs);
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
  const auto at = idx_text.starts_with("id: ") ? 0 : idx_text.find("\nid: ");
  if (at == std::string::npos) return {};
  return idx_text.substr(at == 0 ? 0 : at + 1);
}

}  // namespace braidwell::testing
