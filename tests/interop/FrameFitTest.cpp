// An NTSC pair joined to a PAL one as ffmpeg's decoder places its pictures:
// with --fit-frame each keeps the bottom margin it had in its own frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "LibavReader.h"
#include "RunProgram.h"
#include "samples/SampleMaker.h"
#include "support/Fixtures.h"

namespace braidwell::interop {
namespace {

constexpr int kNtscHeight = 480;
constexpr int kPalHeight = 576;

// Rows between each decoded picture's last row and the bottom of a frame
// `height` rows high.
std::vector<int> BottomMargins(const DecodedStream& stream, int height) {
  std::vector<int> margins;
  for (const DecodedSubtitle& subtitle : stream.subtitles) {
    margins.push_back(height - (subtitle.y + subtitle.height));
  }
  return margins;
}

TEST(FrameFit, FfmpegShowsTheNtscSubtitlesAtTheirOwnBottomMarginInThePalFrame) {
  testing::TempDir dir;
  const auto folder = testing::FsPath(dir.path());
  samples::SampleLook ntsc = samples::DefaultLook();
  ntsc.height = kNtscHeight;
  const std::string pal_idx = testing::Utf8Of(samples::WriteSample(folder, "en"));
  const std::string ntsc_idx = testing::Utf8Of(samples::WriteSample(folder, "it", ntsc));

  const std::vector<DecodedStream> own = DecodeSubtitleStreams(ntsc_idx);
  ASSERT_EQ(own.size(), 1U);
  const std::vector<int> own_margins = BottomMargins(own[0], kNtscHeight);
  ASSERT_EQ(own_margins.size(), static_cast<std::size_t>(samples::kSubtitlesPerLanguage));

  struct Case {
    const char* name;
    bool fit;
  };
  for (const Case& c : {Case{"fitted", true}, Case{"as they are", false}}) {
    SCOPED_TRACE(c.name);
    const std::string merged = dir.File(std::string(c.fit ? "Fitted" : "Plain") + ".idx");
    std::vector<std::string> command = {BRAIDWELL_MUX_PROGRAM, "-o", merged};
    if (c.fit) command.emplace_back("--fit-frame");
    command.insert(command.end(), {pal_idx, ntsc_idx});
    ASSERT_EQ(RunProgram(command).exit_code, 0);
    const std::vector<DecodedStream> streams = DecodeSubtitleStreams(merged);
    ASSERT_EQ(streams.size(), 2U);
    const std::vector<int> margins = BottomMargins(streams[1], kPalHeight);
    ASSERT_EQ(margins.size(), own_margins.size());
    for (std::size_t i = 0; i < margins.size(); ++i) {
      SCOPED_TRACE("subtitle " + std::to_string(i + 1));
      if (c.fit) {
        EXPECT_LE(std::abs(margins[i] - own_margins[i]), 1);
      } else {
        // Drawn from the top: 96 rows too high.
        EXPECT_EQ(margins[i] - own_margins[i], kPalHeight - kNtscHeight);
      }
    }
    // The first input's pictures are where they were.
    EXPECT_EQ(BottomMargins(streams[0], kPalHeight),
              BottomMargins(DecodeSubtitleStreams(pal_idx)[0], kPalHeight));
  }
}

// braidwell-edit --fit-frame moves one pair into another frame, and its
// size: line says so: ffmpeg then shows each picture at its own bottom margin.
TEST(FrameFit, AnEditedPairShowsItsSubtitlesAtTheirBottomMarginInTheNewFrame) {
  testing::TempDir dir;
  samples::SampleLook ntsc = samples::DefaultLook();
  ntsc.height = kNtscHeight;
  const std::string ntsc_idx =
      testing::Utf8Of(samples::WriteSample(testing::FsPath(dir.path()), "it", ntsc));
  const std::vector<int> own_margins =
      BottomMargins(DecodeSubtitleStreams(ntsc_idx).at(0), kNtscHeight);

  const std::string edited = dir.File("Edited.idx");
  ASSERT_EQ(RunProgram({BRAIDWELL_EDIT_PROGRAM, "-o", edited, "--fit-frame", "720x576", ntsc_idx})
                .exit_code,
            0);
  EXPECT_NE(testing::ReadFile(edited).find("\nsize: 720x576\r\n"), std::string::npos);
  const std::vector<DecodedStream> streams = DecodeSubtitleStreams(edited);
  ASSERT_EQ(streams.size(), 1U);
  const std::vector<int> margins = BottomMargins(streams[0], kPalHeight);
  ASSERT_EQ(margins.size(), own_margins.size());
  for (std::size_t i = 0; i < margins.size(); ++i) {
    SCOPED_TRACE("subtitle " + std::to_string(i + 1));
    EXPECT_LE(std::abs(margins[i] - own_margins[i]), 1);
  }
}

}  // namespace
}  // namespace braidwell::interop
