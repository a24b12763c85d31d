// A season joined by braidwell-mux --batch, read back by ffprobe and libav: each
// episode's merged pair lists its streams in the order and languages its file
// names gave, an id line without a language included, every subtitle decoded.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "LibavReader.h"
#include "RunProgram.h"
#include "samples/SampleMaker.h"
#include "support/Fixtures.h"

namespace braidwell::interop {
namespace {

// Writes <dir>/<name>.idx and .sub: the sample pair of `code`, its id line
// saying "und" when `unknown` is set.
void PutSample(const testing::TempDir& dir, const std::string& name, const std::string& code,
               bool unknown = false) {
  const samples::SamplePair pair = samples::MakeSample(code);
  std::string idx = pair.idx;
  if (unknown) idx.replace(idx.find("id: " + code), 6, "id: und");
  testing::WriteFile(dir.File(name + ".idx"), idx);
  testing::WriteFile(dir.File(name + ".sub"), std::string(pair.sub.begin(), pair.sub.end()));
}

TEST(Season, FfprobeAndLibavReadEveryEpisodeAsNamed) {
  const std::optional<std::string> ffprobe = FindOnPath("ffprobe");
  if (!ffprobe) GTEST_SKIP() << "ffprobe is not installed; install Debian's ffmpeg package";
  testing::TempDir dir;
  struct Case {
    const char* episode;
    std::vector<std::string> files;      // <episode>.<this>, with the sample of its language
    std::vector<std::string> languages;  // of the merged streams, in order
  };
  const Case cases[] = {
      {"Show S01E01", {"en", "Italian", "de.forced"}, {"en", "it", "de"}},
      {"Show S01E02", {"ell.sdh", "English.default"}, {"el", "en"}},
  };
  for (const Case& c : cases) {
    for (const std::string& file : c.files) {
      const std::string code = file.substr(0, 2) == "It"   ? "it"
                               : file.substr(0, 2) == "En" ? "en"
                                                           : file.substr(0, 2);
      // The German forced pair's id line has no language: its name gives it.
      PutSample(dir, std::string(c.episode) + "." + file, code, code == "de");
    }
  }
  const ProgramResult mux = RunProgram({BRAIDWELL_MUX_PROGRAM, "--batch", dir.path()});
  ASSERT_EQ(mux.exit_code, 0) << mux.output;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.episode);
    const std::string idx = dir.File(std::string(c.episode) + ".idx");
    const ProgramResult probe =
        RunProgram({*ffprobe, "-v", "error", "-show_entries",
                    "stream=codec_name:stream_tags=language", "-of", "csv=p=0", idx});
    ASSERT_EQ(probe.exit_code, 0);
    std::string expected;
    for (const std::string& language : c.languages) expected += "dvd_subtitle," + language + "\n";
    EXPECT_EQ(probe.output, expected);
    const std::vector<DecodedStream> streams = DecodeSubtitleStreams(idx);
    ASSERT_EQ(streams.size(), c.languages.size());
    for (std::size_t s = 0; s < streams.size(); ++s) {
      EXPECT_EQ(streams[s].language, c.languages[s]);
      EXPECT_EQ(streams[s].subtitles.size(),
                static_cast<std::size_t>(samples::kSubtitlesPerLanguage));
    }
  }
}

}  // namespace
}  // namespace braidwell::interop
