// Pairs whose palettes differ, merged, then decoded by ffmpeg's libraries: every
// subtitle shows as in its own input; and braidwell-check's pictures show what
// ffmpeg's decoder paints, pixel for pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include "LibavReader.h"
#include "RunProgram.h"
#include "check/PairPictures.h"
#include "mux/Engine.h"
#include "samples/SampleMaker.h"
#include "support/Fixtures.h"
#include "support/RecordingWindow.h"

namespace braidwell::interop {
namespace {

struct Png {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

Png ReadPng(const std::string& path) {
  Png png;
  int channels = 0;
  stbi_uc* pixels = stbi_load(path.c_str(), &png.width, &png.height, &channels, 4);
  if (pixels == nullptr) throw std::runtime_error("cannot read " + path);
  png.rgba.assign(pixels, pixels + static_cast<std::size_t>(png.width) * png.height * 4);
  stbi_image_free(pixels);
  return png;
}

// What ffmpeg paints at a pixel of a subtitle, as RGBA (alpha 0: nothing to compare).
std::array<std::uint8_t, 4> FfmpegPixel(const DecodedSubtitle& subtitle, int x, int y) {
  const std::uint32_t argb =
      subtitle.rgba[subtitle.pixels[static_cast<std::size_t>(y) * subtitle.width + x]];
  return {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
          static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 24)};
}

// Transparent pixels look the same whatever colour they name.
bool SameLook(const std::array<std::uint8_t, 4>& a, const std::array<std::uint8_t, 4>& b) {
  return a[3] == b[3] && (a[3] == 0 || a == b);
}

// True when ffmpeg's picture, which leaves out transparent borders, lies within
// ours somewhere with every pixel the same, and ours is transparent around it.
bool SamePicture(const DecodedSubtitle& ffmpeg, const Png& ours) {
  for (int dy = 0; dy + ffmpeg.height <= ours.height; ++dy) {
    for (int dx = 0; dx + ffmpeg.width <= ours.width; ++dx) {
      bool same = true;
      for (int y = 0; y < ours.height && same; ++y) {
        for (int x = 0; x < ours.width && same; ++x) {
          const std::uint8_t* our = &ours.rgba[(static_cast<std::size_t>(y) * ours.width + x) * 4];
          const bool inside = x >= dx && y >= dy && x < dx + ffmpeg.width && y < dy + ffmpeg.height;
          std::array<std::uint8_t, 4> their{0, 0, 0, 0};
          if (inside) their = FfmpegPixel(ffmpeg, x - dx, y - dy);
          same = our[3] == their[3] &&
                 (their[3] == 0 || std::equal(their.begin(), their.begin() + 3, our));
        }
      }
      if (same) return true;
    }
  }
  return false;
}

// Merges the pairs and expects ffmpeg to decode every stream of the merged pair
// as it decodes the stream's own input, pixel for pixel and colour for colour.
// Returns the merged index and ffmpeg's decoding of it.
std::pair<std::string, std::vector<DecodedStream>> MergeAndCompare(
    const std::vector<std::string>& inputs) {
  braidwell::testing::RecordingWindow window;
  Engine engine(window);
  engine.SetInputs(inputs);
  engine.ButtonMuxClick();
  EXPECT_EQ(window.Calls("failure:"), std::vector<std::string>{});
  const std::vector<DecodedStream> merged = DecodeSubtitleStreams(engine.MergedIdxPath());
  EXPECT_EQ(merged.size(), inputs.size());
  for (std::size_t s = 0; s < inputs.size() && s < merged.size(); ++s) {
    SCOPED_TRACE("stream " + std::to_string(s));
    const std::vector<DecodedStream> own = DecodeSubtitleStreams(inputs[s]);
    EXPECT_EQ(own.size(), 1U);
    EXPECT_EQ(merged[s].subtitles.size(), own.at(0).subtitles.size());
    for (std::size_t i = 0; i < own[0].subtitles.size() && i < merged[s].subtitles.size(); ++i) {
      const DecodedSubtitle& a = merged[s].subtitles[i];
      const DecodedSubtitle& b = own[0].subtitles[i];
      EXPECT_EQ(a.pixels, b.pixels) << "subtitle " << i;
      if (a.pixels != b.pixels) continue;
      bool same = true;
      for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x)
          same = same && SameLook(FfmpegPixel(a, x, y), FfmpegPixel(b, x, y));
      }
      EXPECT_TRUE(same) << "subtitle " << i << " shows other colours";
    }
  }
  return {engine.MergedIdxPath(), merged};
}

TEST(Pictures, MergedColoursAndCheckPicturesMatchFfmpegsDecoding) {
  testing::TempDir dir;
  samples::SampleLook yellow = samples::DefaultLook();
  yellow.palette[1] = 0xffff00;
  yellow.palette[2] = 0x000080;
  yellow.palette[3] = 0xff0000;
  const std::vector<std::string> inputs = {
      testing::Utf8Of(samples::WriteSample(testing::FsPath(dir.path()), "en")),
      testing::Utf8Of(samples::WriteSample(testing::FsPath(dir.path()), "de", yellow))};
  const auto [merged_idx, merged] = MergeAndCompare(inputs);
  ASSERT_EQ(merged.size(), 2U);

  const std::string pictures = dir.File("pictures");
  const auto streams = check::WritePairPictures(merged_idx, pictures);
  ASSERT_EQ(streams.size(), 2U);
  const char* folders[] = {"0-en", "1-de"};
  for (std::size_t s = 0; s < streams.size(); ++s) {
    EXPECT_EQ(streams[s].folder, folders[s]);
    EXPECT_EQ(streams[s].pictures, samples::kSubtitlesPerLanguage);
    for (std::size_t i = 0; i < merged[s].subtitles.size(); ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "/%04zu.png", i + 1);
      EXPECT_TRUE(SamePicture(merged[s].subtitles[i], ReadPng(pictures + "/" + folders[s] + name)))
          << folders[s] << name;
    }
  }
  // The German stream shows its own yellow, navy and red.
  std::vector<std::uint32_t> german = streams[1].colours;
  std::sort(german.begin(), german.end());
  EXPECT_EQ(german, (std::vector<std::uint32_t>{0x000080, 0xff0000, 0xffff00}));
}

// Pairs as another tool writes them: ffmpeg's DVD subtitle encoder picks the
// palette entries nearest to each picture's colours from the palette it is given
// and lays out its own control sequence; mkvextract writes the pair.
TEST(Pictures, PairsWrittenByFfmpegAndMkvextractKeepTheirColours) {
  for (const char* tool : {"ffmpeg", "mkvextract"}) {
    if (!FindOnPath(tool))
      GTEST_SKIP() << tool << " is not installed (Debian's ffmpeg, mkvtoolnix)";
  }
  testing::TempDir dir;
  samples::SampleLook yellow = samples::DefaultLook();
  yellow.palette[1] = 0xffff00;
  yellow.palette[2] = 0x000080;
  yellow.palette[3] = 0xff0000;
  const struct {
    const char* code;
    samples::SampleLook look;
    const char* palette;  // the encoder's
  } made[] = {
      {"it", samples::DefaultLook(),
       "000000,ff0000,000080,ffff00,ffffff,808080,202020,00ff00,0000ff,ff00ff,00ffff,800000,"
       "008000,808000,800080,008080"},
      {"de", yellow,
       "101010,ffff00,000080,ff0000,eeeeee,404040,a0a0a0,00ff00,0000ff,ff00ff,00ffff,800000,"
       "008000,808000,800080,008080"},
  };
  std::vector<std::string> inputs = {
      testing::Utf8Of(samples::WriteSample(testing::FsPath(dir.path()), "en"))};
  for (const auto& pair : made) {
    const std::string source =
        testing::Utf8Of(samples::WriteSample(testing::FsPath(dir.path()), pair.code, pair.look));
    const std::string mkv = dir.File(std::string("tool.") + pair.code + ".mkv");
    const std::string idx = dir.File(std::string("tool.") + pair.code + ".idx");
    ASSERT_EQ(RunProgram({"ffmpeg", "-v", "error", "-y", "-i", source, "-map", "0", "-c:s",
                          "dvdsub", "-palette", pair.palette, mkv})
                  .exit_code,
              0);
    ASSERT_EQ(RunProgram({"mkvextract", "-q", "tracks", mkv, "0:" + idx}).exit_code, 0);
    inputs.push_back(idx);
  }
  const auto [merged_idx, merged] = MergeAndCompare(inputs);
  EXPECT_EQ(merged.size(), 3U);
}

}  // namespace
}  // namespace braidwell::interop
