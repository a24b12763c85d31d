// Moving one input's subtitles: the index's new times, what is dropped, and
// the .sub's time stamps and delays patched where each byte lies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Errors.h"
#include "edits/SubtitleTimes.h"
#include "samples/ProgramStream.h"
#include "samples/SpuDecoder.h"
#include "support/ExpectThrow.h"
#include "support/Fixtures.h"
#include "support/PictureFixtures.h"
#include "vobsub/PackLayout.h"
#include "vobsub/PairIndex.h"

namespace braidwell::edits {
namespace {

using testing::PlainPicture;

// A picture whose unit is 2024 bytes: the first pack holds 2019 of them, so
// its last control sequence (the stop, at 2018) has its delay's high byte in
// the first pack and its low byte in the second.
PlainPicture CutByThePackEnd() {
  PlainPicture picture;
  picture.y2 = 1988;
  return picture;
}

TimeEdits Shift(std::int64_t ms) {
  TimeEdits edits;
  edits.shift_ms = ms;
  return edits;
}

TimeEdits Sync(std::vector<SyncPoint> points) {
  TimeEdits edits;
  edits.sync = std::move(points);
  return edits;
}

std::vector<vobsub::TimestampRef> RefsOf(const std::string& idx_path) {
  return vobsub::ReadPairIndex(idx_path).timestamps;
}

// `sub` with `patches` applied, which must be in file order, one per byte,
// each changing its byte.
std::string Patched(std::string sub, const std::vector<subdata::BytePatch>& patches) {
  for (std::size_t i = 0; i < patches.size(); ++i) {
    const subdata::BytePatch& patch = patches[i];
    if (i > 0) {
      EXPECT_LT(patches[i - 1].offset, patch.offset);
    }
    EXPECT_LT(patch.offset, static_cast<std::int64_t>(sub.size()));
    char& byte = sub[static_cast<std::size_t>(patch.offset)];
    EXPECT_NE(static_cast<std::uint8_t>(byte), patch.value) << "at " << patch.offset;
    byte = static_cast<char>(patch.value);
  }
  return sub;
}

// The time stamp and the stop delay of the picture at `filepos`, as the
// sample tools read them.
struct ReadBack {
  std::uint64_t pts = 0;
  std::uint16_t stop_delay = 0;
};
ReadBack ReadPictureAt(const std::string& sub, std::uint32_t filepos) {
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(sub.data()), sub.size());
  const samples::PackedUnit packed = samples::ReadSubpictureUnit(bytes, filepos);
  return {packed.pts.value_or(0), samples::DecodeSubpictureUnit(packed.unit).stop_delay};
}

TEST(SubtitleTimes, MovesKeptPicturesAndDropsTheRest) {
  PlainPicture forced;
  forced.forced = true;
  struct Case {
    const char* name;
    std::vector<PlainPicture> pictures;  // the n-th at second n, its stop after 101 ticks
    TimeEdits edits;
    ForcedSubtitles kept;
    std::vector<LineFate> fates;
    std::vector<std::optional<std::int64_t>> new_ms;
    // What the .sub then carries for each picture: a dropped one is left alone.
    std::vector<std::uint64_t> pts;
    std::vector<std::uint16_t> stop_delays;
    TimesCounts counts;  // all but bytes_changed
    // The packs of the dropped pictures, one pack each, that the merge leaves out.
    std::vector<vobsub::PackSpan> left_out;
  };
  constexpr auto kKept = LineFate::kKept;
  const Case cases[] = {
      {"a shift that drops the first two",
       {{}, {}, {}},
       Shift(-2500),
       ForcedSubtitles::kAll,
       {LineFate::kBeforeZero, LineFate::kBeforeZero, kKept},
       {std::nullopt, std::nullopt, 500},
       {90000, 180000, 45000},
       {101, 101, 101},
       {.edited = 1, .dropped_before_zero = 2},
       {{0, 2 * testing::kPack}}},
      {"a stretch by 3 through two sync points",
       {{}, {}},
       Sync({{1000, 1000}, {2000, 4000}}),
       ForcedSubtitles::kAll,
       {kKept, kKept},
       {1000, 4000},
       {90000, 360000},
       {303, 303},
       {.edited = 2},
       {}},
      {"a stop whose delay the pack's end cuts",
       {CutByThePackEnd(), {}},
       Sync({{1000, 1000}, {2000, 4000}}),
       ForcedSubtitles::kAll,
       {kKept, kKept},
       {1000, 4000},
       {90000, 360000},
       {303, 303},
       {.edited = 2},
       {}},
      {"only the forced ones stay",
       {{}, forced, {}},
       TimeEdits{},
       ForcedSubtitles::kForcedOnly,
       {LineFate::kNotForced, kKept, LineFate::kNotForced},
       {std::nullopt, 2000, std::nullopt},
       {90000, 180000, 270000},
       {101, 101, 101},
       {.dropped_not_forced = 2},
       {{0, testing::kPack}, {2 * testing::kPack, 3 * testing::kPack}}},
      {"the forced ones go, the others move",
       {{}, forced, {}},
       Shift(1000),
       ForcedSubtitles::kNoForced,
       {kKept, LineFate::kForced, kKept},
       {2000, std::nullopt, 4000},
       {180000, 180000, 360000},
       {101, 101, 101},
       {.edited = 2, .dropped_forced = 1},
       {{testing::kPack, 2 * testing::kPack}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const auto refs = RefsOf(testing::WritePicturePair(dir, "P", c.pictures));
    const std::string sub_path = dir.File("P.sub");
    const SubtitleTimes times = PlanSubtitleTimes(sub_path, refs, TimeMap(c.edits), c.kept);
    ASSERT_EQ(times.lines.size(), c.pictures.size());
    const std::string patched = Patched(testing::ReadFile(sub_path), times.patches);
    for (std::size_t i = 0; i < c.pictures.size(); ++i) {
      SCOPED_TRACE("subtitle " + std::to_string(i + 1));
      EXPECT_EQ(times.lines[i].line, refs[i].line);
      EXPECT_EQ(times.lines[i].fate, c.fates[i]);
      EXPECT_EQ(times.lines[i].ms, c.new_ms[i]);
      EXPECT_EQ(times.lines[i].forced, c.pictures[i].forced);
      const ReadBack read = ReadPictureAt(patched, refs[i].filepos);
      EXPECT_EQ(read.pts, c.pts[i]);
      EXPECT_EQ(read.stop_delay, c.stop_delays[i]);
    }
    EXPECT_EQ(times.counts.edited, c.counts.edited);
    EXPECT_EQ(times.counts.dropped_before_zero, c.counts.dropped_before_zero);
    EXPECT_EQ(times.counts.dropped_forced, c.counts.dropped_forced);
    EXPECT_EQ(times.counts.dropped_not_forced, c.counts.dropped_not_forced);
    EXPECT_EQ(times.counts.unreadable, 0);
    EXPECT_EQ(times.counts.bytes_changed, static_cast<std::int64_t>(times.patches.size()));
    EXPECT_EQ(times.left_out, c.left_out);
  }
}

TEST(SubtitleTimes, LeavesOutOnlyPacksThatNoKeptLineUses) {
  PlainPicture forced;
  forced.forced = true;
  PlainPicture forced_two_packs = CutByThePackEnd();
  forced_two_packs.forced = true;
  constexpr auto kPack = static_cast<std::int64_t>(testing::kPack);
  struct Case {
    const char* name;
    std::vector<PlainPicture> pictures;    // in packs of their own, the first at 0
    std::vector<std::uint32_t> fileposes;  // the n-th line at second n; none: one per picture
    std::int64_t sub_size;                 // the .sub cut to this size; 0: whole
    TimeEdits edits;
    ForcedSubtitles kept;
    std::vector<vobsub::PackSpan> left_out;
  };
  const Case cases[] = {
      {"a picture that a dropped and a kept line name stays",
       {{}, {}},
       {0, 0, 2048},
       0,
       Shift(-1500),
       ForcedSubtitles::kAll,
       {}},
      {"a picture only a dropped line names goes",
       {{}, {}},
       {0, 2048},
       0,
       Shift(-1500),
       ForcedSubtitles::kAll,
       {{0, kPack}}},
      {"a picture of two packs goes whole",
       {CutByThePackEnd(), forced},
       {},
       0,
       TimeEdits{},
       ForcedSubtitles::kForcedOnly,
       {{0, 2 * kPack}}},
      {"a kept line's unreadable picture keeps its packs",
       {forced, CutByThePackEnd()},
       {},
       2 * kPack,
       TimeEdits{},
       ForcedSubtitles::kNoForced,
       {{0, kPack}}},
      {"an unreadable picture counts as not forced",
       {forced, CutByThePackEnd()},
       {},
       2 * kPack,
       TimeEdits{},
       ForcedSubtitles::kForcedOnly,
       {{kPack, 2 * kPack}}},
      // The second line's filepos finds no packet: it names no picture, yet its pack stays.
      {"a pack a kept line names stays, a picture there or not",
       {forced_two_packs, {}},
       {0, 2048 + 100, 4096},
       0,
       TimeEdits{},
       ForcedSubtitles::kNoForced,
       {{0, kPack}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    std::string idx = testing::WritePicturePair(dir, "P", c.pictures);
    if (!c.fileposes.empty()) {
      testing::WriteFile(idx, testing::MakeIdx({{"en", c.fileposes}}));
    }
    if (c.sub_size > 0) {
      ASSERT_TRUE(testing::ResizeFile(dir.File("P.sub"), c.sub_size));
    }
    const SubtitleTimes times =
        PlanSubtitleTimes(dir.File("P.sub"), RefsOf(idx), TimeMap(c.edits), c.kept);
    EXPECT_EQ(times.left_out, c.left_out);
  }
}

TEST(SubtitleTimes, EachByteIsPatchedWhereItLies) {
  testing::TempDir dir;
  const auto refs = RefsOf(testing::WritePicturePair(dir, "P", {CutByThePackEnd()}));
  // A stretch by 3 through the picture's own time: its stamp stays, its stop
  // delay goes from 0x0065 to 0x012F.
  const SubtitleTimes times = PlanSubtitleTimes(
      dir.File("P.sub"), refs, TimeMap(Sync({{1000, 1000}, {2000, 4000}})), ForcedSubtitles::kAll);
  // The low byte is the first of the second pack's payload.
  const std::string sub = testing::ReadFile(dir.File("P.sub"));
  const auto second = vobsub::ReadPack(std::span(
      reinterpret_cast<const std::uint8_t*>(sub.data()) + testing::kPack, testing::kPack));
  ASSERT_TRUE(second);
  const auto low_at = static_cast<std::int64_t>(testing::kPack + second->substream_at + 1);
  EXPECT_EQ(times.patches, (std::vector<subdata::BytePatch>{{2047, 0x01}, {low_at, 0x2F}}));
}

// A pack of the standard layout whose packet carries `pts` and then
// `payload` for substream 0x20, filled up to its end with 0xFF.
std::string StampedPack(std::span<const std::uint8_t> payload, std::uint64_t pts) {
  std::string pack = {0x00,
                      0x00,
                      0x01,
                      static_cast<char>(0xBA),
                      0x44,
                      0x00,
                      0x04,
                      0x00,
                      0x04,
                      0x01,
                      0x01,
                      static_cast<char>(0x89),
                      static_cast<char>(0xC3),
                      static_cast<char>(0xF8)};
  const std::size_t length = testing::kPack - pack.size() - 6;
  pack += {0x00,
           0x00,
           0x01,
           static_cast<char>(0xBD),
           static_cast<char>(length >> 8),
           static_cast<char>(length & 0xFF),
           static_cast<char>(0x81),
           static_cast<char>(0x80),
           0x05};
  pack += {static_cast<char>(0x21 | ((pts >> 29) & 0x0E)), static_cast<char>(pts >> 22),
           static_cast<char>(((pts >> 14) & 0xFE) | 1),    static_cast<char>(pts >> 7),
           static_cast<char>(((pts << 1) & 0xFE) | 1),     0x20};
  pack.append(payload.begin(), payload.end());
  pack.resize(testing::kPack, static_cast<char>(0xFF));
  return pack;
}

TEST(SubtitleTimes, EveryPackThatCarriesAStampIsMoved) {
  testing::TempDir dir;
  const std::vector<std::uint8_t> unit = testing::MakePlainUnit(CutByThePackEnd());
  const std::size_t first = testing::kPack - 29;  // what the first pack's payload holds
  ASSERT_GT(unit.size(), first);
  const std::string sub = StampedPack(std::span(unit).first(first), 90000) +
                          StampedPack(std::span(unit).subspan(first), 90010);
  testing::WriteFile(dir.File("P.sub"), sub);
  testing::WriteFile(dir.File("P.idx"), testing::MakeIdx({{"en", {0}}}));
  const SubtitleTimes times = PlanSubtitleTimes(dir.File("P.sub"), RefsOf(dir.File("P.idx")),
                                                TimeMap(Shift(1000)), ForcedSubtitles::kAll);
  const std::string patched = Patched(sub, times.patches);
  const std::uint64_t expected[] = {180000, 180010};
  for (std::size_t p = 0; p < 2; ++p) {
    SCOPED_TRACE("pack " + std::to_string(p));
    const auto pack = std::span(
        reinterpret_cast<const std::uint8_t*>(patched.data()) + p * testing::kPack, testing::kPack);
    const auto fields = vobsub::ReadPack(pack);
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->pts, expected[p]);
  }
  EXPECT_EQ(times.counts.edited, 1);
}

TEST(SubtitleTimes, APictureNamedTwiceIsMovedOnce) {
  testing::TempDir dir;
  std::string sub;
  for (const std::uint64_t pts : {90000, 180000}) {
    const auto packs = samples::PackSubpictureUnit(testing::MakePlainUnit({}), 0x20, pts);
    sub.append(packs.begin(), packs.end());
  }
  testing::WriteFile(dir.File("P.sub"), sub);
  testing::WriteFile(dir.File("P.idx"), testing::MakeIdx({{"en", {0, 0, 2048}}}));
  const auto refs = RefsOf(dir.File("P.idx"));
  const SubtitleTimes times =
      PlanSubtitleTimes(dir.File("P.sub"), refs, TimeMap(Shift(1000)), ForcedSubtitles::kAll);
  ASSERT_EQ(times.lines.size(), 3U);
  EXPECT_EQ(times.lines[0].ms, 2000);
  EXPECT_EQ(times.lines[1].ms, 3000);
  EXPECT_EQ(times.lines[2].ms, 4000);
  EXPECT_EQ(times.counts.edited, 2);
  const std::string patched = Patched(sub, times.patches);
  EXPECT_EQ(ReadPictureAt(patched, 0).pts, 180000U);
  EXPECT_EQ(ReadPictureAt(patched, 2048).pts, 270000U);
}

TEST(SubtitleTimes, AnUnreadablePictureKeepsItsBytesButItsTimeMoves) {
  testing::TempDir dir;
  const auto refs = RefsOf(testing::WritePicturePair(dir, "P", {{}, CutByThePackEnd()}));
  // The second picture's last pack is gone.
  ASSERT_TRUE(testing::ResizeFile(dir.File("P.sub"), 2 * testing::kPack));
  const SubtitleTimes times =
      PlanSubtitleTimes(dir.File("P.sub"), refs, TimeMap(Shift(1000)), ForcedSubtitles::kAll);
  ASSERT_EQ(times.lines.size(), 2U);
  EXPECT_EQ(times.lines[1].fate, LineFate::kKept);
  EXPECT_EQ(times.lines[1].ms, 3000);
  EXPECT_EQ(times.counts.unreadable, 1);
  EXPECT_EQ(times.unreadable_lines, std::vector<int>{refs[1].line});
  EXPECT_EQ(times.counts.edited, 1);
  ASSERT_FALSE(times.patches.empty());
  EXPECT_LT(times.patches.back().offset, static_cast<std::int64_t>(testing::kPack));
}

TEST(SubtitleTimes, RefusesADelayPastSixteenBitsOnlyForAKeptSubtitle) {
  testing::TempDir dir;
  PlainPicture forced;
  forced.forced = true;
  const auto refs = RefsOf(testing::WritePicturePair(dir, "P", {{}, forced}));
  // A stretch by 700: the second picture's stop, 101 ticks on, would be 70700.
  const TimeMap map(Sync({{0, 0}, {1, 700}}));
  EXPECT_THROW_MSG(
      (void)PlanSubtitleTimes(dir.File("P.sub"), refs, map, ForcedSubtitles::kForcedOnly),
      EditError, "A subtitle at 00:00:02:000 would last longer than a subtitle can");
  // Dropped, the forced one is not moved; the first one would still fail.
  EXPECT_THROW_MSG(
      (void)PlanSubtitleTimes(dir.File("P.sub"), refs, map, ForcedSubtitles::kNoForced), EditError,
      "A subtitle at 00:00:01:000 would last longer than a subtitle can");
}

}  // namespace
}  // namespace braidwell::edits
