// A mux that fits later inputs' frames into the first's: the merged pair is
// the unfitted merge with just the display areas of those inputs' pictures
// moved, said in their edit reports instead of a size warning.
#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>
#include <vector>

#include "mux/Engine.h"
#include "samples/ProgramStream.h"
#include "samples/SampleMaker.h"
#include "samples/SpuDecoder.h"
#include "support/Fixtures.h"
#include "support/RecordingWindow.h"
#include "vobsub/PairIndex.h"
#include "vobsub/PairUnits.h"
#include "vobsub/Subpicture.h"

namespace braidwell {
namespace {

using testing::ReadFile;
using testing::TempDir;

struct Merged {
  MuxOutcome outcome;
  std::string idx;
  std::string sub;
};

Merged Mux(const std::vector<std::string>& inputs, const std::vector<edits::InputEdits>& edits,
           bool fit, const std::string& output) {
  testing::RecordingWindow window;
  Engine engine(window);
  engine.SetInputs(inputs);
  engine.SetInputEdits(edits);
  engine.FitFrames(fit);
  engine.SetOutputPath(output);
  Merged merged{engine.ButtonMuxClick(), "", ""};
  if (merged.outcome.kind == MuxOutcome::Kind::kDone) {
    merged.idx = ReadFile(engine.MergedIdxPath());
    merged.sub = ReadFile(engine.MergedSubPath());
  }
  return merged;
}

// Where the bytes of every display area of the pictures that the merged
// index at `idx_path` names lie in its .sub.
std::set<std::int64_t> AreaBytes(const std::string& idx_path, const std::string& sub_path) {
  std::set<std::int64_t> at;
  const auto refs = vobsub::ReadPairIndex(idx_path).timestamps;
  vobsub::ForEachPairUnit(sub_path, refs, [&](const vobsub::GatheredUnit& unit, std::size_t) {
    const vobsub::UnitLayout layout = vobsub::ReadUnitLayout(unit.bytes);
    for (const vobsub::ControlCommand& command : layout.commands) {
      if (command.code != static_cast<std::uint8_t>(vobsub::Command::kSetArea)) continue;
      for (std::uint32_t k = 1; k <= vobsub::kAreaBytes; ++k) {
        at.insert(unit.FileOffsetOf(command.at + k).value_or(-1));
      }
    }
  });
  return at;
}

std::vector<samples::Subpicture> PicturesOfStream(const std::string& idx_path,
                                                  const std::string& sub, int stream) {
  std::vector<samples::Subpicture> pictures;
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(sub.data()), sub.size());
  for (const vobsub::TimestampRef& ref : vobsub::ReadPairIndex(idx_path).timestamps) {
    if (ref.stream != stream) continue;
    pictures.push_back(
        samples::DecodeSubpictureUnit(samples::ReadSubpictureUnit(bytes, ref.filepos).unit));
  }
  return pictures;
}

TEST(MuxFrameFit, OnlyTheDisplayAreasOfOtherFramesChange) {
  samples::SampleLook ntsc = samples::DefaultLook();
  ntsc.height = 480;
  // Other colours where the first input's slots are, so that the merge
  // rewrites colour bytes too.
  samples::SampleLook ntsc_yellow = ntsc;
  ntsc_yellow.palette[1] = 0xffff00;
  edits::InputEdits shifted;
  shifted.time.shift_ms = 1000;
  struct Case {
    const char* name;
    samples::SampleLook second;
    edits::InputEdits second_edits;
    // The second input's report: after its path, its time edits' part (its
    // count of bytes left out), then this.
    std::string times;
    std::string report;
  };
  const Case cases[] = {
      {"frame alone",
       ntsc,
       {},
       "",
       ": 24 pictures moved from 720x480 into 720x576 (72 bytes changed)"},
      {"beside colours and times", ntsc_yellow, shifted, ": 24 subtitles moved by +1.000 s (",
       " bytes changed); 24 pictures moved from 720x480 into 720x576 (72 bytes changed)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto folder = testing::FsPath(dir.path());
    // The first and the third keep the first's frame; the second is NTSC.
    const std::vector<std::string> inputs = {
        testing::Utf8Of(samples::WriteSample(folder, "en")),
        testing::Utf8Of(samples::WriteSample(folder, "it", c.second)),
        testing::Utf8Of(samples::WriteSample(folder, "el"))};
    const std::vector<edits::InputEdits> edits = {{}, c.second_edits, {}};
    const Merged plain = Mux(inputs, edits, false, dir.File("Plain.idx"));
    const Merged fitted = Mux(inputs, edits, true, dir.File("Fitted.idx"));
    ASSERT_EQ(plain.outcome.kind, MuxOutcome::Kind::kDone) << plain.outcome.text;
    ASSERT_EQ(fitted.outcome.kind, MuxOutcome::Kind::kDone) << fitted.outcome.text;

    ASSERT_EQ(fitted.outcome.edits.size(), 1U);
    const std::string& report = fitted.outcome.edits[0];
    EXPECT_TRUE(report.starts_with(inputs[1] + c.times)) << report;
    EXPECT_TRUE(report.ends_with(c.report)) << report;
    EXPECT_EQ(
        plain.outcome.warnings,
        std::vector<std::string>{
            inputs[1] + ": its frame size differs from the first input's; the merged pair shows it "
                        "with the first input's colours and frame size (braidwell-mux --fit-frame "
                        "moves its subtitles into that frame)"});
    EXPECT_EQ(fitted.outcome.warnings, std::vector<std::string>{});
    EXPECT_EQ(fitted.idx, plain.idx);

    ASSERT_EQ(fitted.sub.size(), plain.sub.size());
    const std::set<std::int64_t> areas = AreaBytes(dir.File("Plain.idx"), dir.File("Plain.sub"));
    ASSERT_EQ(areas.size(), 3U * samples::kSubtitlesPerLanguage * vobsub::kAreaBytes);
    std::size_t differing = 0;
    for (std::size_t at = 0; at < plain.sub.size(); ++at) {
      if (fitted.sub[at] == plain.sub[at]) continue;
      ++differing;
      EXPECT_TRUE(areas.contains(static_cast<std::int64_t>(at))) << "at " << at;
    }
    EXPECT_EQ(differing, 72U);

    // The second's pictures sit 96 rows lower, all else as it was.
    const auto before = PicturesOfStream(dir.File("Plain.idx"), plain.sub, 1);
    const auto after = PicturesOfStream(dir.File("Fitted.idx"), fitted.sub, 1);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
      samples::Subpicture expected = before[i];
      expected.y += 96;
      EXPECT_EQ(after[i], expected) << "picture " << i + 1;
    }
  }
}

TEST(MuxFrameFit, AFrameOfTheFirstsSizeOrWithoutSizeStaysAsItIs) {
  TempDir dir;
  const auto folder = testing::FsPath(dir.path());
  const std::string first = testing::Utf8Of(samples::WriteSample(folder, "en"));
  const std::string second = testing::Utf8Of(samples::WriteSample(folder, "it"));
  samples::SampleLook ntsc = samples::DefaultLook();
  ntsc.height = 480;
  const std::string third = testing::Utf8Of(samples::WriteSample(folder, "el", ntsc));
  // The third's size line does not read as a frame: it cannot be fitted.
  std::string idx = ReadFile(third);
  idx.replace(idx.find("size: 720x480"), 13, "size: 720 by 480");
  testing::WriteFile(third, idx);
  const Merged plain = Mux({first, second, third}, {}, false, dir.File("Plain.idx"));
  const Merged fitted = Mux({first, second, third}, {}, true, dir.File("Fitted.idx"));
  ASSERT_EQ(fitted.outcome.kind, MuxOutcome::Kind::kDone) << fitted.outcome.text;
  EXPECT_EQ(fitted.sub, plain.sub);
  EXPECT_EQ(fitted.outcome.edits, std::vector<std::string>{});
  // Asked and not done: the size still differs, with no hint to the option.
  EXPECT_EQ(
      fitted.outcome.warnings,
      std::vector<std::string>{
          third + ": its frame size differs from the first input's; the merged pair shows it with "
                  "the first input's colours and frame size"});
}

}  // namespace
}  // namespace braidwell
