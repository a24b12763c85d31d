// A large mux plans its later inputs while the first is copied: an edit
// refused, an index that does not read or an alignment that fails there ends
// the mux with its own message and leaves no output behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mux/Engine.h"
#include "subdata/MuxSubData.h"
#include "support/Fixtures.h"
#include "support/PictureFixtures.h"
#include "support/RecordingWindow.h"
#include "vobsub/PackLayout.h"
#include "vobsub/PairIndex.h"

namespace braidwell {
namespace {

using testing::ReadFile;
using testing::TempDir;

// 2,200 pictures of two packs: 8.6 MiB a pair, two of them a large copy.
std::vector<testing::PlainPicture> TallPictures(int stop_delay) {
  testing::PlainPicture tall;
  tall.y2 = 3000;
  tall.stop_delay = stop_delay;
  return std::vector<testing::PlainPicture>(2200, tall);
}

void AppendLine(const std::string& path, const std::string& line) {
  std::ofstream(testing::FsPath(path), std::ios::app) << line << '\n';
}

TEST(PlanBesideCopy, AFailureOfALaterInputsPlanEndsTheMuxAndLeavesNothing) {
  struct Case {
    const char* name;
    // Spoils the second pair (its .idx path given) or the edits of the mux.
    void (*spoil)(const TempDir& dir, const std::string& b_idx, std::vector<edits::InputEdits>&);
    MuxOutcome::Kind kind;
    const char* message;  // found in the outcome's text
    const char* path;     // how the failure's file name ends; "" for none
  };
  const Case cases[] = {
      {"the second input's edit is refused",
       [](const TempDir&, const std::string&, std::vector<edits::InputEdits>& edits) {
         // Its pictures are read by the plan (the forced filter), and slowed
         // down past the longest delay a picture can hold.
         edits[1].forced = edits::ForcedSubtitles::kNoForced;
         edits[1].time.speed = edits::Speed{2, 1};
       },
       MuxOutcome::Kind::kRefused, "would last longer than a subtitle can", ""},
      {"a filepos of the second index does not read",
       [](const TempDir&, const std::string& b_idx, std::vector<edits::InputEdits>& edits) {
         AppendLine(b_idx, "timestamp: 01:00:00:000, filepos: 00000000");
         edits[1].time.shift_ms = 1200;
       },
       MuxOutcome::Kind::kFailed, "No Hex-Number", "B.idx"},
      {"the alignment's reference has no .sub",
       [](const TempDir& dir, const std::string&, std::vector<edits::InputEdits>& edits) {
         const std::string reference =
             testing::WritePicturePair(dir, "R", std::vector<testing::PlainPicture>(3));
         std::filesystem::remove(testing::FsPath(dir.File("R.sub")));
         edits[1].align = edits::AlignTo{reference, {}, 0, {}};
       },
       MuxOutcome::Kind::kFailed, "File not found", "R.sub"},
      // An aligned input is read and aligned from the start, beside the
      // rest: its failures are still met where its index is.
      {"a filepos of the aligned input's index does not read",
       [](const TempDir&, const std::string& b_idx, std::vector<edits::InputEdits>& edits) {
         AppendLine(b_idx, "timestamp: 01:00:00:000, filepos: 00000000");
         edits[1].align = edits::AlignTo{};
       },
       MuxOutcome::Kind::kFailed, "No Hex-Number", "B.idx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string a = testing::WritePicturePair(dir, "A", TallPictures(-1));
    const std::string b = testing::WritePicturePair(dir, "B", TallPictures(60000));
    const auto size = static_cast<std::int64_t>(ReadFile(dir.File("A.sub")).size());
    ASSERT_TRUE(subdata::IsLargeCopy(2 * size)) << size;
    std::vector<edits::InputEdits> edits(2);
    c.spoil(dir, b, edits);
    const std::vector<std::string> before = dir.Entries();

    testing::RecordingWindow window;
    Engine engine(window);
    engine.SetInputs({a, b});
    engine.SetInputEdits(edits);
    const MuxOutcome outcome = engine.ButtonMuxClick();
    EXPECT_EQ(outcome.kind, c.kind) << outcome.text;
    EXPECT_NE(outcome.text.find(c.message), std::string::npos) << outcome.text;
    const std::string path = window.failure_paths.empty() ? "" : window.failure_paths.back();
    EXPECT_TRUE(path.ends_with(c.path)) << path;
    EXPECT_EQ(dir.Entries(), before) << "an output was left behind";
    // The copy had begun: the controls were off and its status shown.
    const std::vector<std::string> statuses = window.Calls("status:");
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.front(), "Muxing *.SUB...");
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "All Done"), 0);
  }
}

// The same plan beside the copy: the first input handed to the copy before
// its index text is edited, the second planned while the first is copied.
// Each input's times move as asked, its language is the one asked, each of
// its packs carries its stream's number in the merge, and only the pictures'
// bytes change.
TEST(PlanBesideCopy, EditsMadeBesideTheCopyAreInTheOutput) {
  struct Case {
    const char* name;
    std::vector<int> shifts;         // ms, per input
    const char* language = nullptr;  // the first input's, when edited
  };
  const Case cases[] = {
      {"braidwell-edit of one pair", {500}},
      {"both inputs of a mux moved", {500, 1000}},
      {"the second input of a mux moved", {0, 1000}},
      // An edit of index lines alone changes no byte of the .sub.
      {"braidwell-edit of one pair's language", {0}, "de"},
      {"the first input's language, the second moved", {0, 1000}, "it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const int each = c.shifts.size() == 1 ? 4400 : 2200;  // a large copy in all
    std::vector<std::string> inputs;
    for (std::size_t i = 0; i < c.shifts.size(); ++i) {
      testing::PlainPicture tall;
      tall.y2 = 3000;
      inputs.push_back(testing::WritePicturePair(dir, std::string(1, static_cast<char>('A' + i)),
                                                 std::vector<testing::PlainPicture>(each, tall)));
    }
    std::vector<edits::InputEdits> edits(c.shifts.size());
    std::string plain;
    for (std::size_t i = 0; i < c.shifts.size(); ++i) {
      edits[i].time.shift_ms = c.shifts[i];
      plain += ReadFile(inputs[i].substr(0, inputs[i].size() - 4) + ".sub");
    }
    if (c.language != nullptr) edits[0].languages.push_back({std::nullopt, c.language});
    ASSERT_TRUE(subdata::IsLargeCopy(static_cast<std::int64_t>(plain.size())));
    testing::RecordingWindow window;
    Engine engine(window);
    if (c.shifts.size() == 1) engine.SetJob(MuxJob::kEdit);
    engine.SetInputs(inputs);
    engine.SetInputEdits(edits);
    const MuxOutcome outcome = engine.ButtonMuxClick();
    ASSERT_EQ(outcome.kind, MuxOutcome::Kind::kDone) << outcome.text;

    std::vector<std::int64_t> expected;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      for (const vobsub::TimestampRef& ref : vobsub::ReadPairIndex(inputs[i]).timestamps) {
        expected.push_back(*ref.time + c.shifts[i]);
      }
    }
    std::vector<std::int64_t> times;
    for (const vobsub::TimestampRef& ref : vobsub::ReadPairIndex(engine.MergedIdxPath()).timestamps)
      times.push_back(ref.time.value_or(-1));
    EXPECT_EQ(times, expected);
    const vobsub::PairIndex merged = vobsub::ReadPairIndex(engine.MergedIdxPath());
    ASSERT_EQ(merged.streams.size(), inputs.size());
    EXPECT_EQ(merged.streams[0].language, c.language != nullptr ? c.language : "en");

    const std::string sub = ReadFile(engine.MergedSubPath());
    ASSERT_EQ(sub.size(), plain.size());
    const std::size_t input_size = plain.size() / inputs.size();
    std::vector<int> changed(inputs.size(), 0);
    for (std::size_t at = 0; at < sub.size(); at += vobsub::kPackSize) {
      const std::size_t input = at / input_size;
      std::array<std::uint8_t, vobsub::kPackSize> pack{};
      std::memcpy(pack.data(), sub.data() + at, pack.size());
      const auto number_at = vobsub::SubstreamOffset(pack);
      ASSERT_TRUE(number_at.has_value()) << at;
      ASSERT_EQ(pack[*number_at], 0x20 + input) << at;
      std::array<std::uint8_t, vobsub::kPackSize> before{};
      std::memcpy(before.data(), plain.data() + at, before.size());
      before[*number_at] = pack[*number_at];
      if (before != pack) ++changed[input];
    }
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      // The first pack of each picture carries its stamp.
      EXPECT_EQ(changed[i], c.shifts[i] == 0 ? 0 : each) << "input " << i;
    }
  }
}

}  // namespace
}  // namespace braidwell
