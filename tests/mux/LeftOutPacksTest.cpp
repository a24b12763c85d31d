// A mux whose forced filters or time edits drop subtitles leaves their packs
// out: the merged .sub holds only what the kept lines name, and every filepos
// after a left-out pack still finds its picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edits/InputEdits.h"
#include "mux/Engine.h"
#include "samples/ProgramStream.h"
#include "support/Fixtures.h"
#include "support/PictureFixtures.h"
#include "support/RecordingWindow.h"
#include "vobsub/PairIndex.h"
#include "vobsub/Subpicture.h"

namespace braidwell {
namespace {

using edits::ForcedSubtitles;
using testing::PlainPicture;

// What a line of the merged index finds: its stream, time and picture.
struct Found {
  int stream = 0;
  std::int64_t ms = 0;
  bool forced = false;
  std::uint64_t pts = 0;

  friend bool operator==(const Found&, const Found&) = default;
};

// GoogleTest prints values through this operator, so a failed comparison lists readable fields
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Found& found) {
  return out << "{stream " << found.stream << ", " << found.ms << " ms, forced " << found.forced
             << ", pts " << found.pts << "}";
}

// Follows each index line's filepos into the .sub and decodes the unit there, so a filepos left
// stale by a dropped pack shows up as a wrong picture or stamp. Results keep the order of the
// index lines, which the comparison depends on.
std::vector<Found> FoundIn(const std::string& idx_path, const std::string& sub) {
  // The span only borrows the bytes of `sub`, which outlives it as the caller's string.
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(sub.data()), sub.size());
  std::vector<Found> found;
  for (const vobsub::TimestampRef& ref : vobsub::ReadPairIndex(idx_path).timestamps) {
    const samples::PackedUnit packed = samples::ReadSubpictureUnit(bytes, ref.filepos);
    vobsub::UnitLayout layout;
    vobsub::ReadUnitLayout(packed.unit, layout);
    // A line without a time becomes -1 and a unit without a stamp 0; no case expects either value,
    // so both fail the comparison.
    found.push_back(
        {ref.stream, ref.time.value_or(-1), vobsub::IsForced(layout), packed.pts.value_or(0)});
  }
  return found;
}

TEST(LeftOutPacks, TheMergedSubHoldsOnlyTheKeptPictures) {
  PlainPicture forced;
  forced.forced = true;
  PlainPicture two_packs;  // its unit runs into a second pack
  two_packs.y2 = 1988;
  edits::InputEdits forced_only;
  forced_only.forced = ForcedSubtitles::kForcedOnly;
  edits::InputEdits no_forced;
  no_forced.forced = ForcedSubtitles::kNoForced;
  edits::InputEdits shifted;  // the first subtitle moves before zero
  // Times 1000, 2000 and 3000 become -500, 500 and 1500, and the negative one is dropped.
  shifted.time.shift_ms = -1500;
  edits::InputEdits forced_shifted = forced_only;
  forced_shifted.time.shift_ms = 500;
  // Presentation stamps count a 90 kHz clock, so 500 ms is 45000.
  constexpr std::uint64_t kSecond = 90000;
  struct Case {
    const char* name;
    std::vector<std::vector<PlainPicture>> inputs;  // the n-th picture at second n
    // Matched to `inputs` by position; an empty entry leaves that input unedited.
    std::vector<edits::InputEdits> edits;
    // A kept two_packs counts twice: the case moved before zero has 1 + 2 + 1 = 4.
    int packs;  // in the merged .sub
    std::vector<Found> found;
  };
  // Each input holds one stream, so the stream number expected is the input's position.
  const Case cases[] = {
      {"packs left out at the first input's start",
       {{{}, forced, forced}, {{}, {}}},
       {forced_only, {}},
       4,
       {{0, 2000, true, 2 * kSecond},
        {0, 3000, true, 3 * kSecond},
        {1, 1000, false, kSecond},
        {1, 2000, false, 2 * kSecond}}},
      {"in its middle, a picture of two packs",
       {{forced, two_packs, forced}, {{}}},
       {forced_only, {}},
       3,
       {{0, 1000, true, kSecond}, {0, 3000, true, 3 * kSecond}, {1, 1000, false, kSecond}}},
      {"at its end",
       {{{}, {}, forced}, {{}}},
       {no_forced, {}},
       3,
       {{0, 1000, false, kSecond}, {0, 2000, false, 2 * kSecond}, {1, 1000, false, kSecond}}},
      {"in a later input",
       {{{}}, {forced, {}, forced, {}}},
       {{}, no_forced},
       3,
       {{0, 1000, false, kSecond}, {1, 2000, false, 2 * kSecond}, {1, 4000, false, 4 * kSecond}}},
      {"moved before zero, the kept ones' stamps moved",
       {{{}}, {{}, two_packs, {}}},
       {{}, shifted},
       4,
       {{0, 1000, false, kSecond},
        {1, 500, false, kSecond / 2},
        {1, 1500, false, 3 * kSecond / 2}}},
      {"in both inputs, with time patches",
       {{forced, {}, forced}, {{}, forced}},
       {forced_shifted, no_forced},
       3,
       {{0, 1500, true, 3 * kSecond / 2},
        {0, 3500, true, 7 * kSecond / 2},
        {1, 1000, false, kSecond}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh directory for each case, since a mux refuses an output name that is already taken.
    testing::TempDir dir;
    std::vector<std::string> inputs;
    for (std::size_t i = 0; i < c.inputs.size(); ++i) {
      inputs.push_back(testing::WritePicturePair(dir, "In" + std::to_string(i), c.inputs[i]));
    }
    testing::RecordingWindow window;
    Engine engine(window);
    engine.SetInputs(inputs);
    engine.SetInputEdits(c.edits);
    const MuxOutcome outcome = engine.ButtonMuxClick();
    // Stops the whole test, as the outputs read below exist only after a finished mux.
    ASSERT_EQ(outcome.kind, MuxOutcome::Kind::kDone) << outcome.text;
    const std::string sub = testing::ReadFile(engine.MergedSubPath());
    // The exact size catches a dropped picture's pack that stays in the .sub although no index
    // line names it, which the check after this one cannot see.
    EXPECT_EQ(sub.size(), static_cast<std::size_t>(c.packs) * testing::kPack);
    EXPECT_EQ(FoundIn(engine.MergedIdxPath(), sub), c.found);
  }
}

}  // namespace
}  // namespace braidwell
