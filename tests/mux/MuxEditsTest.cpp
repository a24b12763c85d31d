// A mux with edits of its inputs' streams: the merged pair is the unedited
// merge with just the edited lines changed, and an edit of a stream an input
// lacks is refused before anything is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "edits/SubtitleTimes.h"
#include "mux/Engine.h"
#include "samples/SampleMaker.h"
#include "subdata/MuxSubData.h"
#include "support/Fixtures.h"
#include "support/PairFixtures.h"
#include "support/PictureFixtures.h"
#include "support/RecordingWindow.h"
#include "vobsub/PackLayout.h"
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

// Muxes A (one stream, en) and B (two streams, it and de) with `edits`.
Merged MuxWithEdits(std::vector<edits::InputEdits> edits) {
  TempDir dir;
  const std::string a = testing::WriteStreamPair(dir, "A", {{"en"}});
  const std::string b = testing::WriteStreamPair(dir, "B", {{"it"}, {"de", 2, 1, 0x21}});
  testing::RecordingWindow window;
  Engine engine(window);
  engine.SetInputs({a, b});
  engine.SetInputEdits(std::move(edits));
  Merged merged{engine.ButtonMuxClick(), "", ""};
  if (merged.outcome.kind == MuxOutcome::Kind::kDone) {
    merged.idx = ReadFile(engine.MergedIdxPath());
    merged.sub = ReadFile(engine.MergedSubPath());
  }
  return merged;
}

// `text` with its first `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(MuxEdits, LanguagesNamesAndTheDefaultChangeOnlyTheirLines) {
  const Merged plain = MuxWithEdits({});
  ASSERT_EQ(plain.outcome.kind, MuxOutcome::Kind::kDone) << plain.outcome.text;

  edits::InputEdits first;
  first.languages.push_back({std::nullopt, "fr"});
  first.names.push_back({0,
                         "Fran\xC3\xA7"
                         "ais"});
  edits::InputEdits second;
  second.languages.push_back({1, "es"});
  second.default_stream = 1;
  const Merged edited = MuxWithEdits({first, second});
  ASSERT_EQ(edited.outcome.kind, MuxOutcome::Kind::kDone) << edited.outcome.text;

  // The merge names each stream after its code in the line above its id line;
  // a name takes the place of the commented alt: line.
  std::string expected = Replaced(plain.idx, "# ENGLISH\r\nid: en,", "# FRENCH\r\nid: fr,");
  expected = Replaced(expected, "# alt: en\r\n",
                      "alt: Fran\xC3\xA7"
                      "ais\r\n");
  expected = Replaced(expected, "# GERMAN\r\nid: de,", "# SPANISH\r\nid: es,");
  expected = Replaced(expected, "langidx: 0\r\n", "langidx: 2\r\n");
  EXPECT_EQ(edited.idx, expected);
  EXPECT_EQ(edited.sub, plain.sub);
}

TEST(MuxEdits, AStreamAnInputLacksIsRefused) {
  edits::InputEdits second;
  second.names.push_back({2, "Third"});
  const Merged merged = MuxWithEdits({{}, second});
  EXPECT_EQ(merged.outcome.kind, MuxOutcome::Kind::kRefused);
  EXPECT_NE(merged.outcome.text.find("has no stream 2 (its streams are 0 to 1)"), std::string::npos)
      << merged.outcome.text;
}

// Moving an input's times changes, in the merged .sub, only the bytes that
// carry them: the packs' PES time stamps and the control sequences' delays,
// found here through the format's readers on the merge without edits.
TEST(MuxEdits, TimesChangeOnlyTimeStampsAndDelays) {
  TempDir dir;
  const auto folder = testing::FsPath(dir.path());
  const std::string en = testing::Utf8Of(samples::WriteSample(folder, "en"));
  const std::string it = testing::Utf8Of(samples::WriteSample(folder, "it"));
  const auto mux = [&](const std::string& name, std::vector<edits::InputEdits> edits) {
    testing::RecordingWindow window;
    Engine engine(window);
    engine.SetInputs({en, it});
    engine.SetInputEdits(std::move(edits));
    engine.SetOutputPath(dir.File(name + ".idx"));
    const MuxOutcome outcome = engine.ButtonMuxClick();
    EXPECT_EQ(outcome.kind, MuxOutcome::Kind::kDone) << outcome.text;
    return dir.File(name);
  };
  const std::string plain = mux("Plain", {});
  edits::InputEdits moved;
  moved.time.frame_rate = edits::FrameRateChange{25, 24000.0 / 1001};
  moved.time.shift_ms = 1000;
  const std::string edited = mux("Edited", {{}, moved});

  const std::string before = ReadFile(plain + ".sub");
  const std::string after = ReadFile(edited + ".sub");
  ASSERT_EQ(after.size(), before.size());
  std::set<std::int64_t> allowed;
  for (std::size_t pack = 0; pack < before.size(); pack += vobsub::kPackSize) {
    const auto bytes =
        std::span(reinterpret_cast<const std::uint8_t*>(before.data()) + pack, vobsub::kPackSize);
    const auto fields = vobsub::ReadPack(bytes);
    if (!fields || !fields->pts) continue;
    for (std::size_t i = 0; i < 5; ++i) {
      allowed.insert(static_cast<std::int64_t>(pack + fields->pts_at + i));
    }
  }
  const vobsub::PairIndex index = vobsub::ReadPairIndex(plain + ".idx");
  vobsub::ForEachPairUnit(plain + ".sub", index.timestamps,
                          [&](const vobsub::GatheredUnit& unit, std::size_t) {
                            const vobsub::UnitLayout layout = vobsub::ReadUnitLayout(unit.bytes);
                            for (const vobsub::ControlSequence& sequence : layout.sequences) {
                              for (std::uint32_t i = 0; i < 2; ++i) {
                                if (const auto at = unit.FileOffsetOf(sequence.at + i)) {
                                  allowed.insert(*at);
                                }
                              }
                            }
                          });
  int changed = 0;
  for (std::size_t at = 0; at < before.size(); ++at) {
    if (before[at] == after[at]) continue;
    ++changed;
    EXPECT_TRUE(allowed.contains(static_cast<std::int64_t>(at))) << "byte " << at << " changed";
  }
  EXPECT_GT(changed, 0);
  // The first input's half is as it was.
  const std::size_t first_size =
      static_cast<std::size_t>(std::filesystem::file_size(folder / "Sample.en.sub"));
  EXPECT_EQ(after.substr(0, first_size), before.substr(0, first_size));
}

// What each input's edits did, as the user reads it.
TEST(MuxEdits, ReportTexts) {
  PathTable paths;
  paths[0] = "B.idx";
  struct Case {
    const char* name;
    EditReport report;
    const char* text;
  };
  EditReport named;
  named.asked.languages = {{1, "es"}, {std::nullopt, "it"}};
  named.asked.names = {{0, "Italiano"}};
  named.asked.default_stream = 1;
  EditReport moved;
  moved.asked.time.frame_rate = edits::FrameRateChange{25, 24000.0 / 1001};
  moved.asked.time.shift_ms = -800;
  moved.subtitles_moved = 1234;
  moved.bytes_changed = 1;
  moved.dropped_before_zero = 2;
  EditReport synced;
  synced.asked.time.sync = {{1000, 2500}};
  synced.subtitles_moved = 1;
  EditReport none_forced;
  none_forced.asked.forced = edits::ForcedSubtitles::kNoForced;
  EditReport all_forced;
  all_forced.asked.forced = edits::ForcedSubtitles::kForcedOnly;
  EditReport some_forced = all_forced;
  some_forced.dropped_not_forced = 3;
  const Case cases[] = {
      {"index lines", named,
       "B.idx: stream 1: language es; language it; stream 0: named \"Italiano\"; stream 1 is "
       "the default"},
      {"times, some moved before zero", moved,
       "B.idx: 1,234 subtitles fitted from 25 to 23.976 fps and moved by -0.800 s (1 byte "
       "changed); 2 subtitles moved before 00:00:00 and left out"},
      {"one sync point", synced, "B.idx: 1 subtitle moved by +1.500 s (0 bytes changed)"},
      {"no forced subtitle to leave out", none_forced, "B.idx: no forced subtitle to leave out"},
      {"only forced ones, all forced", all_forced,
       "B.idx: every subtitle is forced: none left out"},
      {"only forced ones", some_forced, "B.idx: 3 subtitles not forced left out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EditReportText(c.report, paths), c.text);
  }
}

// A mux large enough to plan beside its copy and to copy each input in parts
// on several threads (two to four, as the processors allow) moves the
// pictures as the plan that reads the .sub ahead moves them, pictures of
// several packs running on across the parts' borders among them.
TEST(MuxEdits, ALargeMuxMovesThePicturesInEveryPartOfItsCopy) {
  TempDir dir;
  testing::PlainPicture tall;
  tall.y2 = 3000;
  const std::vector<testing::PlainPicture> pictures(2200, tall);
  const std::string a = testing::WritePicturePair(dir, "A", pictures);
  const std::string b = testing::WritePicturePair(dir, "B", pictures);
  std::int64_t size = 0;
  for (const std::string& idx : {a, b}) {
    size += static_cast<std::int64_t>(
        std::filesystem::file_size(testing::FsPath(idx.substr(0, idx.size() - 4) + ".sub")));
  }
  ASSERT_TRUE(subdata::IsLargeCopy(size)) << size;
  const auto mux = [&](const std::string& name, std::vector<edits::InputEdits> edits) {
    testing::RecordingWindow window;
    Engine engine(window);
    engine.SetInputs({a, b});
    engine.SetInputEdits(std::move(edits));
    engine.SetOutputPath(dir.File(name + ".idx"));
    const MuxOutcome outcome = engine.ButtonMuxClick();
    EXPECT_EQ(outcome.kind, MuxOutcome::Kind::kDone) << outcome.text;
    return outcome;
  };
  edits::InputEdits moved;
  moved.time.frame_rate = edits::FrameRateChange{24, 25};
  moved.time.shift_ms = 500;
  static_cast<void>(mux("Plain", {}));
  const MuxOutcome outcome = mux("Edited", {moved, moved});

  // The reference: the plan's patches of each input on the plain merge.
  std::string expected = ReadFile(dir.File("Plain.sub"));
  std::int64_t start = 0;
  std::int64_t changed = 0;
  for (const std::string& idx : {a, b}) {
    const std::string sub = idx.substr(0, idx.size() - 4) + ".sub";
    const edits::SubtitleTimes times =
        edits::PlanSubtitleTimes(sub, vobsub::ReadPairIndex(idx).timestamps,
                                 edits::TimeMap(moved.time), edits::ForcedSubtitles::kAll);
    ASSERT_EQ(times.counts.edited, 2200);
    for (const subdata::BytePatch& patch : times.patches) {
      expected[static_cast<std::size_t>(start + patch.offset)] = static_cast<char>(patch.value);
    }
    changed += times.counts.bytes_changed;
    start += static_cast<std::int64_t>(std::filesystem::file_size(testing::FsPath(sub)));
  }
  EXPECT_TRUE(ReadFile(dir.File("Edited.sub")) == expected);
  ASSERT_EQ(outcome.edits.size(), 2U);
  // Both inputs alike: half the bytes each, between 1,000 and 999,999.
  const std::int64_t each = changed / 2;
  ASSERT_TRUE(each >= 1000 && each < 1000000) << each;
  std::string thousandths = std::to_string(each % 1000);
  thousandths.insert(0, 3 - thousandths.size(), '0');
  EXPECT_NE(
      outcome.edits[1].find("2,200 subtitles fitted from 24 to 25 fps and moved by +0.500 s (" +
                            std::to_string(each / 1000) + "," + thousandths + " bytes changed)"),
      std::string::npos)
      << outcome.edits[1];
  EXPECT_TRUE(outcome.warnings.empty());
}

}  // namespace
}  // namespace braidwell
