// braidwell-check over pairs that players show right: the sample pairs, pairs
// that ffmpeg's encoder and mkvextract write, a pair of three tracks that
// mkvmerge and mkvextract write, and braidwell-mux's merge of them. None may
// raise a problem (notes are allowed: they are Braidwell's own concerns).
#include <gtest/gtest.h>

#include "RunProgram.h"
#include "ToolPairs.h"
#include "check/CheckPair.h"
#include "check/CheckReportFormats.h"
#include "samples/SampleMaker.h"
#include "support/Fixtures.h"
#include "vobsub/SubFileLookup.h"

namespace braidwell::interop {
namespace {

void ExpectNoPlayerProblem(const std::string& idx) {
  SCOPED_TRACE(idx);
  const check::PairReport report = check::CheckPair(idx, vobsub::FindSubPath(idx));
  EXPECT_FALSE(check::HasPlayerProblem(report)) << check::ReportAsText(report);
  EXPECT_FALSE(report.streams.empty());
}

TEST(CheckRealPairs, NoProblemInPairsThatPlayersShowRight) {
  for (const char* tool : {"ffmpeg", "mkvmerge", "mkvextract"}) {
    if (!FindOnPath(tool))
      GTEST_SKIP() << tool << " is not installed (Debian's ffmpeg, mkvtoolnix)";
  }
  testing::TempDir dir;
  std::vector<std::string> made;
  for (const char* code : {"en", "it", "el"}) {
    made.push_back(testing::Utf8Of(samples::WriteSample(testing::FsPath(dir.path()), code)));
  }
  // ffmpeg's encoder lays out its own control sequences and packs.
  const std::string mkv = dir.File("tool.mkv");
  ASSERT_EQ(
      RunProgram({"ffmpeg", "-v", "error", "-y", "-i", made[1], "-map", "0", "-c:s", "dvdsub", mkv})
          .exit_code,
      0);
  const std::string encoded = dir.File("tool.idx");
  ASSERT_EQ(RunProgram({"mkvextract", "-q", "tracks", mkv, "0:" + encoded}).exit_code, 0);
  // Three tracks given one name: one index of three streams, their packs interleaved.
  const std::string film = dir.File("Film.mkv");
  ASSERT_EQ(RunProgram({"mkvmerge", "-q", "-o", film, made[0], made[1], made[2]}).exit_code, 0);
  const std::string three = dir.File("Film.idx");
  ASSERT_EQ(
      RunProgram({"mkvextract", "-q", film, "tracks", "0:" + three, "1:" + three, "2:" + three})
          .exit_code,
      0);
  const ProgramResult mux = RunProgram({BRAIDWELL_MUX_PROGRAM, made[0], encoded, three});
  ASSERT_EQ(mux.exit_code, 0) << mux.output;
  const std::string merged = made[0].substr(0, made[0].size() - 4) + ".Muxed.idx";
  for (const std::string& idx : {made[0], made[1], made[2], encoded, three, merged}) {
    ExpectNoPlayerProblem(idx);
  }
}

// mencoder writes a pair from a VOB's subpicture stream; a VOB read as a file
// (no IFO) gives it no palette, which players do show wrong (mplayer shows
// nothing, ffmpeg its own greys): that is the one problem the check may find.
TEST(CheckRealPairs, APairWrittenByMencoderLacksOnlyItsPalette) {
  for (const char* tool : {"ffmpeg", "mencoder"}) {
    if (!FindOnPath(tool)) GTEST_SKIP() << tool << " is not installed (Debian's ffmpeg, mencoder)";
  }
  testing::TempDir dir;
  const std::string sample =
      testing::Utf8Of(samples::WriteSample(testing::FsPath(dir.path()), "en"));
  const check::PairReport source = check::CheckPair(sample, vobsub::FindSubPath(sample));
  ASSERT_EQ(source.streams.size(), 1u);
  // The video runs past the last subtitle, so that mencoder writes them all.
  const std::string vob = dir.File("film.vob");
  ASSERT_EQ(MuxPairIntoVob(
                sample, static_cast<int>(source.streams[0].last_time.value_or(0) / 1000 + 5), vob),
            0);
  const std::string base = dir.File("tool.en");
  ASSERT_EQ(WriteMencoderPair(vob, base, "en"), 0);
  const check::PairReport report = check::CheckPair(base + ".idx", base + ".sub");
  std::vector<vobsub::ProblemKind> kinds;
  for (const check::Problem& problem : report.problems) {
    if (!problem.IsNote()) kinds.push_back(problem.kind);
  }
  EXPECT_EQ(kinds, std::vector{vobsub::ProblemKind::kPaletteMissing})
      << check::ReportAsText(report);
  ASSERT_EQ(report.streams.size(), 1u);
  EXPECT_EQ(report.streams[0].subtitles, source.streams[0].subtitles);  // every subtitle
}

}  // namespace
}  // namespace braidwell::interop
