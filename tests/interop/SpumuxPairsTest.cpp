// A pair whose pictures spumux (dvdauthor's) encoded, with its own run-length
// coding, control sequences and pack layout, taken out of the program stream
// by mencoder. Once the index has the palette a disc's IFO would give it,
// braidwell-check finds nothing that players show wrong; braidwell-mux joins
// it and ffmpeg's readers decode the same pictures at the same times.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LibavReader.h"
#include "RunProgram.h"
#include "ToolPairs.h"
#include "check/CheckPair.h"
#include "check/CheckReportFormats.h"
#include "picture/PngFile.h"
#include "samples/SampleMaker.h"
#include "support/Fixtures.h"
#include "vobsub/SubFileLookup.h"

namespace braidwell::interop {
namespace {

// A 720x576 subtitle picture: a black frame round a white box with a red bar,
// on a transparent ground, as spumux takes them (four colours at most).
void WriteSubtitlePicture(const std::string& path, int x, int y) {
  picture::RgbaImage image(720, 576);
  const auto fill = [&](int left, int top, int width, int height, std::uint32_t rgb) {
    for (int row = top; row < top + height; ++row) {
      for (int column = left; column < left + width; ++column) {
        std::uint8_t* pixel = image.At(column, row);
        pixel[0] = static_cast<std::uint8_t>(rgb >> 16);
        pixel[1] = static_cast<std::uint8_t>(rgb >> 8);
        pixel[2] = static_cast<std::uint8_t>(rgb);
        pixel[3] = 255;
      }
    }
  };
  fill(x, y, 320, 44, 0x000000);
  fill(x + 4, y + 4, 312, 36, 0xffffff);
  fill(x + 20, y + 14, 100, 16, 0xff0000);
  picture::WritePng(path, image);
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

TEST(SpumuxPairs, PassTheCheckAndAreJoinedAsTheyAre) {
  for (const char* tool : {"spumux", "ffmpeg", "mencoder", "sh"}) {
    if (!FindOnPath(tool))
      GTEST_SKIP() << tool << " is not installed (Debian's dvdauthor, ffmpeg, mencoder)";
  }
  testing::TempDir dir;
  // Six subtitles over 12 s, the third forced; lines alternate between two heights.
  const char* const times[][2] = {{"00:00:01.00", "00:00:02.50"}, {"00:00:03.00", "00:00:04.20"},
                                  {"00:00:05.00", "00:00:06.00"}, {"00:00:06.50", "00:00:08.00"},
                                  {"00:00:08.40", "00:00:09.40"}, {"00:00:10.00", "00:00:11.00"}};
  std::ostringstream xml;
  xml << "<subpictures format=\"PAL\">\n <stream>\n";
  for (int i = 0; i < 6; ++i) {
    const std::string png = dir.File("sub" + std::to_string(i + 1) + ".png");
    WriteSubtitlePicture(png, 170 + i * 20, 440 + (i % 2) * 40);
    xml << "  <spu start=\"" << times[i][0] << "\" end=\"" << times[i][1] << "\" image=\"" << png
        << "\"" << (i == 2 ? " force=\"yes\"" : "") << "/>\n";
  }
  xml << " </stream>\n</subpictures>\n";
  const std::string xml_path = dir.File("subs.xml");
  std::ofstream(xml_path) << xml.str();

  const std::string video = dir.File("video.mpg");
  ASSERT_EQ(
      RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "color=black:s=720x576:r=25",
                  "-t", "12", "-target", "pal-dvd", "-an", video})
          .exit_code,
      0);
  const std::string muxed = dir.File("film.mpg");
  ASSERT_EQ(RunProgram({"sh", "-c",
                        "spumux -m dvd -s 0 -P " + Quoted(xml_path) + " < " + Quoted(video) +
                            " > " + Quoted(muxed) + " 2>/dev/null"})
                .exit_code,
            0);
  const std::string base = dir.File("Film.spu.en");
  ASSERT_EQ(WriteMencoderPair(muxed, base, "en"), 0);
  // A program stream carries no palette: a disc's IFO does, and a rip puts it in the index.
  const std::string idx = base + ".idx";
  std::string text;
  {
    std::ifstream in(idx, std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    text = read.str();
  }
  const std::size_t size_line = text.find("size: 720x576\n");
  ASSERT_NE(size_line, std::string::npos) << text;
  text.insert(size_line + 14,
              "palette: 000000, ffffff, ff0000, 00ff00, 0000ff, ffff00, ff00ff, 00ffff, 808080, "
              "c0c0c0, 800000, 008000, 000080, 808000, 800080, 008080\n");
  std::ofstream(idx, std::ios::binary | std::ios::trunc) << text;

  const check::PairReport report = check::CheckPair(idx, vobsub::FindSubPath(idx));
  EXPECT_FALSE(check::HasPlayerProblem(report)) << check::ReportAsText(report);
  ASSERT_EQ(report.streams.size(), 1U);

  const std::vector<DecodedStream> alone = DecodeSubtitleStreams(idx);
  ASSERT_EQ(alone.size(), 1U);
  ASSERT_EQ(alone[0].subtitles.size(), 6U);

  const std::string first =
      testing::Utf8Of(samples::WriteSample(testing::FsPath(dir.path()), "it"));
  const std::string merged = dir.File("Merged.idx");
  ASSERT_EQ(RunProgram({BRAIDWELL_MUX_PROGRAM, "-o", merged, first, idx}).exit_code, 0);
  const check::PairReport merged_report = check::CheckPair(merged, vobsub::FindSubPath(merged));
  EXPECT_FALSE(check::HasPlayerProblem(merged_report)) << check::ReportAsText(merged_report);
  const std::vector<DecodedStream> joined = DecodeSubtitleStreams(merged);
  ASSERT_EQ(joined.size(), 2U);
  ASSERT_EQ(joined[1].subtitles.size(), alone[0].subtitles.size());
  for (std::size_t i = 0; i < alone[0].subtitles.size(); ++i) {
    SCOPED_TRACE("subtitle " + std::to_string(i + 1));
    const DecodedSubtitle& was = alone[0].subtitles[i];
    const DecodedSubtitle& is = joined[1].subtitles[i];
    EXPECT_EQ(is.time_ms, was.time_ms);
    EXPECT_EQ(is.duration_ms, was.duration_ms);
    EXPECT_EQ(std::make_tuple(is.x, is.y, is.width, is.height),
              std::make_tuple(was.x, was.y, was.width, was.height));
    EXPECT_EQ(is.pixels, was.pixels);
    EXPECT_EQ(is.rgba, was.rgba);
  }
}

}  // namespace
}  // namespace braidwell::interop
