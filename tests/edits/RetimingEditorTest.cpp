// The editor that moves pictures during the copy, held to the plan that reads
// the .sub ahead: whatever pieces the copy hands it, the bytes come out the
// same, and the few that lie in pieces already written are handed back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "edits/RetimingEditor.h"
#include "edits/SubtitleTimes.h"
#include "samples/SampleMaker.h"
#include "support/ExpectThrow.h"
#include "support/Fixtures.h"
#include "support/PictureFixtures.h"
#include "vobsub/PackLayout.h"
#include "vobsub/PairIndex.h"

namespace braidwell::edits {
namespace {

struct Edited {
  std::string sub;
  int moved = 0;
  std::int64_t bytes_changed = 0;
  std::vector<int> unreadable;
  std::size_t earlier = 0;  // changes handed back for pieces already written
};

// `sub` through an editor in pieces of `packs` packs each, as the copy does;
// with `split_at`, the pieces from there on through the part split off it, as
// the copy's second thread does.
Edited EditInPieces(std::string sub, const std::vector<vobsub::TimestampRef>& refs,
                    const TimeMap& map, std::size_t packs,
                    std::optional<std::int64_t> split_at = std::nullopt) {
  const std::string input = sub;
  RetimingEditor editor(refs, map);
  std::shared_ptr<subdata::PieceEditor> second = split_at ? editor.Split(*split_at) : nullptr;
  std::vector<subdata::BytePatch> later;
  const std::size_t piece = packs * vobsub::kPackSize;
  auto* bytes = reinterpret_cast<std::uint8_t*>(sub.data());
  for (std::size_t at = 0; at < sub.size(); at += piece) {
    const auto offset = static_cast<std::int64_t>(at);
    const std::size_t length =
        std::min({piece, sub.size() - at,
                  split_at && offset < *split_at ? static_cast<std::size_t>(*split_at - offset)
                                                 : sub.size()});
    subdata::PieceEditor& part = split_at && offset >= *split_at ? *second : editor;
    part.Edit(std::span(bytes + at, length), offset, later);
    at -= piece - length;  // a piece cut short at the split goes on from there
  }
  // Reading on reads the input as it is, not as it is written.
  const auto read_at = [&input](std::span<std::uint8_t> into, std::int64_t at) {
    const auto from = static_cast<std::size_t>(at);
    if (from >= input.size()) return std::size_t{0};
    const std::size_t n = std::min(into.size(), input.size() - from);
    std::copy_n(input.data() + from, n, reinterpret_cast<char*>(into.data()));
    return n;
  };
  editor.Finish(read_at, later);
  if (second) second->Finish(read_at, later);
  for (const subdata::BytePatch& patch : later) {
    sub[static_cast<std::size_t>(patch.offset)] = static_cast<char>(patch.value);
  }
  return {sub, editor.PicturesMoved(), editor.BytesChanged(), editor.UnreadableLines(),
          later.size()};
}

TEST(RetimingEditor, MovesThePicturesAsThePlanDoesWhateverThePieces) {
  testing::TempDir dir;
  // A picture whose stop delay the pack's end cuts in two, one of two packs,
  // and a plain one; then the sample maker's pictures.
  testing::PlainPicture cut;
  cut.y2 = 1988;
  testing::PlainPicture tall;
  tall.y2 = 3000;
  const std::string fixture = testing::WritePicturePair(dir, "P", {cut, tall, {}});
  const std::string sample =
      testing::Utf8Of(samples::WriteSample(testing::FsPath(dir.path()), "en"));
  // A picture whose last pack is gone (the file ends inside it), and a line
  // out of filepos order naming the first picture again: it is moved once,
  // and neither line is one whose picture could not be read.
  const std::string torn = testing::WritePicturePair(dir, "T", {{}, {}, cut});
  ASSERT_TRUE(testing::ResizeFile(dir.File("T.sub"), 3 * testing::kPack));
  std::vector<vobsub::TimestampRef> torn_refs = vobsub::ReadPairIndex(torn).timestamps;
  torn_refs.push_back(torn_refs.front());
  torn_refs.back().line = torn_refs[torn_refs.size() - 2].line + 1;
  TimeEdits time;
  time.frame_rate = FrameRateChange{25, 24000.0 / 1001};
  time.shift_ms = 1200;
  const TimeMap map(time);
  const struct {
    std::string idx;
    std::vector<vobsub::TimestampRef> refs;
    int unreadable;  // lines whose picture cannot be read
  } cases[] = {
      {fixture, vobsub::ReadPairIndex(fixture).timestamps, 0},
      {sample, vobsub::ReadPairIndex(sample).timestamps, 0},
      {torn, torn_refs, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.idx);
    const std::string& idx = c.idx;
    const std::string sub_path = idx.substr(0, idx.size() - 4) + ".sub";
    const std::vector<vobsub::TimestampRef>& refs = c.refs;
    const SubtitleTimes planned = PlanSubtitleTimes(sub_path, refs, map, ForcedSubtitles::kAll);
    std::string expected = testing::ReadFile(sub_path);
    for (const subdata::BytePatch& patch : planned.patches) {
      expected[static_cast<std::size_t>(patch.offset)] = static_cast<char>(patch.value);
    }
    ASSERT_FALSE(planned.patches.empty());
    ASSERT_EQ(planned.unreadable_lines.size(), static_cast<std::size_t>(c.unreadable));
    for (const std::size_t packs : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 20}) {
      SCOPED_TRACE(std::to_string(packs) + " packs a piece");
      const Edited edited = EditInPieces(testing::ReadFile(sub_path), refs, map, packs);
      EXPECT_EQ(edited.sub, expected);
      EXPECT_EQ(edited.moved, planned.counts.edited);
      EXPECT_EQ(edited.bytes_changed, planned.counts.bytes_changed);
      EXPECT_EQ(edited.unreadable, planned.unreadable_lines);
      // Pictures of several packs reach back into pieces already written
      // only when pieces are smaller than they are; the whole file as one
      // piece is changed in place.
      if (packs == 1 && idx == fixture) {
        EXPECT_GT(edited.earlier, 0U);
      }
      if (packs > 1000) {
        EXPECT_EQ(edited.earlier, 0U);
      }
    }
  }
}

// Split in two at any pack, as the copy's two threads share an input: a
// picture that runs on past the split is still moved whole, by the part it
// began in, which reads on for its packs.
TEST(RetimingEditor, TwoPartsMoveThePicturesAsOneDoes) {
  testing::TempDir dir;
  testing::PlainPicture tall;
  tall.y2 = 3000;  // three packs
  const std::string idx = testing::WritePicturePair(dir, "P", {{}, tall, tall, {}});
  const std::string sub = testing::ReadFile(dir.File("P.sub"));
  const std::vector<vobsub::TimestampRef> refs = vobsub::ReadPairIndex(idx).timestamps;
  TimeEdits time;
  time.frame_rate = FrameRateChange{24, 25};
  const TimeMap map(time);
  const Edited whole = EditInPieces(sub, refs, map, 1000);
  ASSERT_GT(whole.bytes_changed, 0);
  constexpr auto kPack = static_cast<std::int64_t>(testing::kPack);
  for (std::int64_t split = 1; split * kPack < static_cast<std::int64_t>(sub.size()); ++split) {
    for (const std::size_t packs : {std::size_t{1}, std::size_t{2}}) {
      SCOPED_TRACE("split at pack " + std::to_string(split) + ", " + std::to_string(packs) +
                   " packs a piece");
      const Edited parts = EditInPieces(sub, refs, map, packs, split * kPack);
      EXPECT_EQ(parts.sub, whole.sub);
      EXPECT_EQ(parts.moved, whole.moved);
      EXPECT_EQ(parts.bytes_changed, whole.bytes_changed);
      EXPECT_EQ(parts.unreadable, whole.unreadable);
    }
  }
}

TEST(RetimingEditor, ADelayPastSixteenBitsIsRefused) {
  testing::TempDir dir;
  const std::string idx = testing::WritePicturePair(dir, "P", {{}});
  TimeEdits time;
  time.sync = {{0, 0}, {1000, 1000000}};  // a stretch by 1000
  std::string sub = testing::ReadFile(dir.File("P.sub"));
  EXPECT_THROW_MSG((void)EditInPieces(sub, vobsub::ReadPairIndex(idx).timestamps, TimeMap(time), 4),
                   EditError, "A subtitle at 00:00:01:000 would last longer than a subtitle can");
}

}  // namespace
}  // namespace braidwell::edits
