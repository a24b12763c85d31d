// Alignment of pairs that real tools re-timed: another subtitler's copy of a
// film moved by mkvmerge's --sync (shift and stretch) or by ffmpeg's input
// offset and time scale, taken back out with mkvextract, then aligned by
// braidwell-mux --align to the film's own pair. Every line must land where it
// belongs in the film and show as long as it did, whatever formula the tool
// used to move it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "LibavReader.h"
#include "RunProgram.h"
#include "cli/ConsoleProgram.h"
#include "support/Fixtures.h"
#include "support/PictureFixtures.h"
#include "support/TimingPairs.h"

namespace braidwell::interop {
namespace {

struct ToolRetiming {
  const char* name;
  // The tool's command that reads "<in>" (a pair) and writes "<mkv>".
  std::vector<std::string> command;
  const char* found;  // what the report must say was found, e.g. a frame rate
  // Whether the tool left the display times as they were under its speed.
  bool durations_kept;
};

std::vector<std::string> Filled(std::vector<std::string> command, const std::string& in,
                                const std::string& mkv) {
  for (std::string& word : command) {
    if (word == "<in>") word = in;
    if (word == "<mkv>") word = mkv;
  }
  return command;
}

TEST(AlignRealTools, ACopyRetimedByARealToolLandsWhereItsLinesBelong) {
  for (const char* tool : {"ffmpeg", "mkvextract", "mkvmerge"}) {
    if (!FindOnPath(tool))
      GTEST_SKIP() << tool << " is not installed (Debian's ffmpeg, mkvtoolnix)";
  }
  const ToolRetiming cases[] = {
      {"mkvmerge --sync: 4.2 s late, PAL speed",
       {"mkvmerge", "-q", "-o", "<mkv>", "--sync", "0:4200,1001/960", "<in>"},
       "fps",
       false},
      {"mkvmerge --sync: 7.5 s early",
       {"mkvmerge", "-q", "-o", "<mkv>", "--sync", "0:-7500", "<in>"},
       " s; ",
       false},
      {"ffmpeg -itsoffset -itsscale: 2.5 s late, film to PAL",
       {"ffmpeg", "-v", "error", "-y", "-itsoffset", "2.5", "-itsscale", "0.95904", "-i", "<in>",
        "-map", "0", "-c:s", "copy", "<mkv>"},
       "fps",
       true},
  };
  for (const ToolRetiming& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    std::mt19937 random(7);
    const auto film = testing::MakeFilm(random, 700);
    const std::string reference = testing::WriteTimedPair(dir, "Film.en", film, "en");
    // Another subtitler's lines of the same film, at the film's own pace.
    const testing::RetimedCopy copy = testing::Retime(film, testing::Retiming{}, random);
    const std::string own = testing::WriteTimedPair(dir, "Own.it", copy.subtitles, "it");

    const std::string mkv = dir.File("tool.mkv");
    const std::string retimed = dir.File("Film.it.idx");
    const ProgramResult moved = RunProgram(Filled(c.command, own, mkv));
    ASSERT_EQ(moved.exit_code, 0) << moved.output;
    ASSERT_EQ(RunProgram({"mkvextract", "-q", "tracks", mkv, "0:" + retimed}).exit_code, 0);
    const std::vector<std::int64_t> tool_times = testing::StreamTimes(retimed, 0);
    ASSERT_EQ(tool_times.size(), copy.subtitles.size()) << "the tool kept every line";
    ASSERT_LT(testing::PlacedWithinFrame(tool_times, copy).placed * 2,
              testing::PlacedWithinFrame(tool_times, copy).belonging)
        << "the tool moved the lines away from the film";

    const std::string merged = dir.File("Merged.idx");
    std::ostringstream out, report;
    ASSERT_EQ(cli::RunConsole({"-o", merged, reference, "--align", retimed}, out, report, false), 0)
        << report.str();
    EXPECT_NE(report.str().find(": aligned to "), std::string::npos) << report.str();
    EXPECT_NE(report.str().find(c.found), std::string::npos) << report.str();
    EXPECT_EQ(report.str().find("(display times kept)") != std::string::npos, c.durations_kept)
        << report.str();

    const std::vector<std::int64_t> aligned = testing::StreamTimes(merged, 1);
    ASSERT_EQ(aligned.size(), copy.subtitles.size());
    for (std::size_t j = 1; j < aligned.size(); ++j) EXPECT_LE(aligned[j - 1], aligned[j]) << j;
    const testing::WithinFrame within = testing::PlacedWithinFrame(aligned, copy);
    ASSERT_GT(within.belonging, 0);
    const double share = 100.0 * within.placed / within.belonging;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", share);
    ::testing::Test::RecordProperty(std::string("within_40ms.case_") + std::to_string(&c - cases),
                                    text);
    // Each shows as long as the subtitler had it shown, within a delay tick
    // either way of the tool's rounding and the alignment's.
    const std::vector<DecodedStream> own_shown = DecodeSubtitleStreams(own);
    const std::vector<DecodedStream> merged_shown = DecodeSubtitleStreams(merged);
    ASSERT_EQ(own_shown.size(), 1U);
    ASSERT_EQ(merged_shown.size(), 2U);
    ASSERT_EQ(merged_shown[1].subtitles.size(), own_shown[0].subtitles.size());
    for (std::size_t j = 0; j < own_shown[0].subtitles.size(); ++j) {
      EXPECT_NEAR(static_cast<double>(merged_shown[1].subtitles[j].duration_ms),
                  static_cast<double>(own_shown[0].subtitles[j].duration_ms), 2 * 1024.0 / 90)
          << "subtitle " << j + 1;
    }
    EXPECT_GE(share, 99.0) << within.placed << " of " << within.belonging << "\n" << report.str();
  }
}

}  // namespace
}  // namespace braidwell::interop
