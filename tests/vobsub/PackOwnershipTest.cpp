// Which stream each pack of a merged .sub belongs to: the plan over pack
// numbers alone, then the plan applied to a real file.
#include <gtest/gtest.h>

#include "io/File.h"
#include "io/IoError.h"
#include "subdata/MuxSubData.h"
#include "subdata/SubstreamsPresent.h"
#include "support/ExpectThrow.h"
#include "support/Fixtures.h"
#include "support/RecordingWindow.h"
#include "vobsub/PackOwnership.h"

namespace braidwell::vobsub {
namespace {

using testing::MakePack;
using testing::MakeSub;
using testing::ReadFile;
using testing::SubstreamNumbers;
using testing::TempDir;
using testing::WriteFile;

// Checks which substream number the packs of a merged .sub end up with. Renumbered works on plain
// lists of numbers: it lays the inputs end to end as InputSpans, asks PlanSubstreams for runs and
// applies them with NumberUnder. PlannedCopy then does the same on a real file, where
// SubstreamsPresent has to fill numbers_present before the plan is made, and MuxSubData writes the
// result. The last test covers a scan that runs past the file's end.
constexpr std::uint32_t kPack = 2048;

// The offset of pack k of the merged .sub.
constexpr std::uint32_t P(std::uint32_t k) { return k * kPack; }

struct InputCase {
  std::vector<int> packs;  // the substream number of each of its packs
  // Fileposes count from the start of the merged file, not of this input: after a first input of
  // two packs, the second one begins at P(2).
  std::vector<StreamMarks> streams;
};

// The number is the stream's place in the merged result, while `declared` is the index it had in
// its own input, to be matched with the packs there: 1 stands for 0x21. An empty value means the
// stream declares none.
StreamMarks Stream(int number, std::optional<std::uint32_t> declared,
                   std::vector<std::uint32_t> fileposes) {
  return {number, declared, std::move(fileposes)};
}

// The pack numbers after the plan for these inputs, laid end to end, is applied;
// every pack is a valid one.
std::vector<int> Renumbered(const std::vector<InputCase>& inputs) {
  std::vector<InputSpan> spans;
  std::vector<int> numbers;
  for (const InputCase& input : inputs) {
    InputSpan span;
    // Taken before the insert, the size counts the packs of the earlier inputs; taken after it, it
    // gives this input's end.
    span.begin = static_cast<std::int64_t>(numbers.size()) * kPack;
    numbers.insert(numbers.end(), input.packs.begin(), input.packs.end());
    span.end = static_cast<std::int64_t>(numbers.size()) * kPack;
    span.streams = input.streams;
    // The plan needs the numbers found in the span to tell tagged input from untagged, so the set
    // has to be complete before PlanSubstreams runs.
    for (const int number : input.packs) span.numbers_present.set(static_cast<std::size_t>(number));
    spans.push_back(span);
  }
  const SubstreamPlan plan = PlanSubstreams(spans);
  // Runs may leave gaps, and packs in a gap keep their number. They may not overlap, since a pack
  // visited twice would be looked up by its new number instead of its original one.
  std::int64_t previous_end = 0;
  for (const PackRun& run : plan) {
    EXPECT_LE(previous_end, run.begin) << "runs overlap or are out of order";
    EXPECT_LT(run.begin, run.end);
    previous_end = run.end;
    for (std::int64_t at = run.begin; at + kPack <= run.end; at += kPack) {
      auto& number = numbers[static_cast<std::size_t>(at / kPack)];
      // An empty result means that the run has no number for this pack, so the old one stays.
      if (const auto renumbered = NumberUnder(run, static_cast<std::uint8_t>(number))) {
        number = *renumbered;
      }
    }
  }
  return numbers;
}

TEST(PlanSubstreams, EveryPackGetsItsStreamsNumber) {
  // In tagged input a pack's own number picks the stream. With stream 1 declaring 5 and stream 2
  // declaring 6, the packs 0x26, 0x25 go to streams 2 and 1 and become 0x22, 0x21. In the row with
  // 0x2F, the two 0x22 at the end arise differently: the first was 0x21 and belongs to stream 2,
  // the second names no declared index and is kept.
  struct Case {
    const char* name;
    std::vector<InputCase> inputs;
    // An owned pack gets 0x20 plus its stream's number, cut to eight bits: 98 is 0x62 and gives
    // 0x82; 300 is 0x12C, and the sum 0x14C leaves 0x4C.
    std::vector<int> numbers;  // after the renumbering
  };
  // In untagged input the owner is the stream with the last filepos at or before the pack's first
  // byte. With stream 0 at P(0) and stream 1 at P(1) + 100, pack 1 still starts under stream 0,
  // and pack 2 is the first to go to stream 1. Packs before the smallest filepos go to that
  // filepos's stream. Fileposes outside the span are ignored: 0x800 is P(1), below a span that
  // starts at P(2), so P(3) decides alone and both packs get 0x22.
  const Case cases[] = {
      // One stream: the whole span, timestamp lines or not.
      {"one-stream inputs on 0x20",
       {{{0x20, 0x20}, {Stream(0, 0, {P(0)})}}, {{0x20}, {Stream(1, 0, {P(2)})}}},
       {0x20, 0x20, 0x21}},
      {"a first input on 0x21 gets 0x20",
       {{{0x21, 0x21}, {Stream(0, 1, {P(0)})}}, {{0x21}, {Stream(1, 1, {P(2)})}}},
       {0x20, 0x20, 0x21}},
      {"one stream without timestamp lines", {{{0x25, 0x33}, {Stream(0, 0, {})}}}, {0x20, 0x20}},
      {"a stream that starts late still owns the packs before",
       {{{0x20}, {Stream(0, 0, {P(0)})}}, {{0x20, 0x20, 0x20}, {Stream(1, 0, {P(3)})}}},
       {0x20, 0x21, 0x21, 0x21}},
      {"no stream: numbers kept",
       {{{0x20}, {Stream(0, 0, {P(0)})}}, {{0x27, 0x20}, {}}, {{0x20}, {Stream(1, 0, {P(3)})}}},
       {0x20, 0x27, 0x20, 0x21}},
      {"number 98 is 0x82, number 300 keeps its low eight bits",
       {{{0x20}, {Stream(98, 0, {})}}, {{0x20}, {Stream(300, 0, {})}}},
       {0x82, 0x4C}},

      // Tagged: at least two numbers present name declared indexes.
      {"tagged and interleaved",
       {{{0x20}, {Stream(0, 0, {P(0)})}},
        {{0x20, 0x21, 0x20, 0x21}, {Stream(1, 0, {P(1)}), Stream(2, 1, {P(2)})}}},
       {0x20, 0x21, 0x22, 0x21, 0x22}},
      {"tagged in runs, fileposes that say otherwise ignored",
       {{{0x20, 0x20, 0x21, 0x21}, {Stream(0, 0, {P(3)}), Stream(1, 1, {P(0)})}}},
       {0x20, 0x20, 0x21, 0x21}},
      {"tagged: a pack that names no stream keeps its number",
       {{{0x20}, {Stream(0, 0, {})}},
        {{0x20, 0x2F, 0x21, 0x22}, {Stream(1, 0, {}), Stream(2, 1, {})}}},
       {0x20, 0x21, 0x2F, 0x22, 0x22}},
      {"tagged: two streams declare one index, the first takes it",
       {{{0x20}, {Stream(0, 0, {})}},
        {{0x20, 0x21}, {Stream(1, 0, {}), Stream(2, 0, {}), Stream(3, 1, {})}}},
       {0x20, 0x21, 0x23}},
      {"tagged: declared 5 and 6 carried as 0x25 and 0x26",
       {{{0x20}, {Stream(0, 0, {})}}, {{0x26, 0x25}, {Stream(1, 5, {}), Stream(2, 6, {})}}},
       {0x20, 0x22, 0x21}},
      {"a merged pair fed back: tagged by its own numbers",
       {{{0x20, 0x21, 0x22}, {Stream(0, 0, {P(0)}), Stream(1, 1, {P(1)}), Stream(2, 2, {P(2)})}},
        {{0x20}, {Stream(3, 0, {P(3)})}}},
       {0x20, 0x21, 0x22, 0x23}},

      // Untagged: the fileposes inside the span say where each stream's packs begin.
      {"one number for every stream: fileposes decide",
       {{{0x20}, {Stream(0, 0, {})}},
        {{0x20, 0x20, 0x20, 0x20}, {Stream(1, 0, {P(1), P(3)}), Stream(2, 1, {P(2), P(4)})}}},
       {0x20, 0x21, 0x22, 0x21, 0x22}},
      {"only one tag present counts as untagged",
       {{{0x20, 0x20, 0x2F}, {Stream(0, 0, {P(0)}), Stream(1, 1, {P(1)})}}},
       {0x20, 0x21, 0x21}},
      {"a filepos inside a pack leaves the pack to the stream before",
       {{{0x20, 0x20, 0x20}, {Stream(0, 0, {P(0)}), Stream(1, 1, {P(1) + 100})}}},
       {0x20, 0x20, 0x21}},
      {"packs before the smallest filepos go to its stream",
       {{{0x20, 0x20, 0x20}, {Stream(0, 0, {P(2)}), Stream(1, 1, {P(1)})}}},
       {0x21, 0x21, 0x20}},
      {"the smallest filepos inside a pack: that pack too",
       {{{0x20, 0x20, 0x20}, {Stream(0, 0, {P(0) + 100}), Stream(1, 1, {P(0) + 200})}}},
       {0x20, 0x21, 0x21}},
      {"equal fileposes: the stream listed last",
       {{{0x20, 0x20, 0x20}, {Stream(0, 0, {P(0), P(2)}), Stream(1, 1, {P(0)})}}},
       {0x21, 0x21, 0x20}},
      {"equal smallest fileposes inside a pack: the packs before go to the stream listed last",
       {{{0x20, 0x20, 0x20}, {Stream(0, 0, {P(1) + 8, P(2)}), Stream(1, 1, {P(1) + 8})}}},
       {0x21, 0x21, 0x20}},
      {"a stream without a filepos in the span owns no pack",
       {{{0x20, 0x20, 0x20}, {Stream(0, 0, {P(0)}), Stream(1, 1, {P(9)}), Stream(2, 2, {P(2)})}}},
       {0x20, 0x20, 0x22}},
      {"no filepos in the span: numbers kept",
       {{{0x20}, {Stream(0, 0, {})}},
        {{0x25, 0x26}, {Stream(1, 0, {P(0), P(5)}), Stream(2, 0, {0xFFFFF800})}}},
       {0x20, 0x25, 0x26}},
      {"a filepos that wrapped below the span start lies outside",
       {{{0x20, 0x20}, {Stream(0, 0, {})}},
        {{0x20, 0x20}, {Stream(1, 0, {0x800}), Stream(2, 0, {P(3)})}}},
       {0x20, 0x20, 0x22, 0x22}},
      {"streams without alt or cell lines: same fileposes, same packs",
       {{{0x20, 0x20}, {Stream(0, 0, {P(0)}), Stream(1, 0, {P(1)})}},
        {{0x20, 0x20}, {Stream(2, std::nullopt, {P(3)}), Stream(3, std::nullopt, {P(2)})}}},
       {0x20, 0x21, 0x23, 0x22}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Renumbered(c.inputs), c.numbers);
  }
}

TEST(PlannedCopy, ChangesOnlyTheSubstreamByteOfValidPacks) {
  TempDir dir;
  const std::string path = dir.File("m.sub");
  // This block is as long as a pack, so the packs after it stay on 2048-byte boundaries, but its
  // content is not a pack and must be copied as it is.
  const std::string not_a_pack(kPack, '\x01');
  // The packs lie in the order 0x20, 0x21, the invalid block, 0x20, 0x20, 0x21, 0x2F. The argument
  // 255 moves the substream byte of pack 3 to 23 + 255 = 278, so a fixed position of 28 would
  // change the wrong byte.
  const std::string before = MakeSub({0x20, 0x21}) + not_a_pack + MakePack(0x20, 255) +
                             MakeSub({0x20, 0x21}) + MakePack(0x2F, 0);
  WriteFile(path, before);
  std::vector<InputSpan> inputs(2);
  testing::RecordingWindow window;
  // No stream here declares an index, so this input is untagged although both 0x20 and 0x21 occur
  // in it, and the fileposes decide. The second input declares 0 and 1, finds both numbers and is
  // tagged.
  inputs[0] = {0, P(4), {Stream(0, std::nullopt, {P(0)}), Stream(1, std::nullopt, {P(2)})}, {}};
  inputs[1] = {P(4), P(7), {Stream(2, 0, {}), Stream(3, 1, {})}, {}};

  std::vector<subdata::OpenedSub> subs;
  subs.push_back(subdata::OpenSub(path));
  for (InputSpan& input : inputs) {
    // This has to happen before MuxSubData runs, because its callback builds the plan from these
    // same spans.
    input.numbers_present =
        subdata::SubstreamsPresent(*subs[0].file, input.begin, input.end, window);
  }
  // The invalid block adds no number to the set.
  EXPECT_EQ(inputs[0].numbers_present, std::bitset<256>().set(0x20).set(0x21));
  EXPECT_EQ(inputs[1].numbers_present, std::bitset<256>().set(0x20).set(0x21).set(0x2F));
  OffsetTable offsets{};
  subdata::MuxSubData(
      subs, dir.File("out.sub"),
      [&](int) {
        // Both inputs lie in one file, so one plan over both spans serves the single opened .sub
        // and the callback's argument is not needed.
        return subdata::InputChanges{PlanSubstreams(inputs), {}, {}, nullptr};
      },
      offsets, window);

  // Starting from the unchanged bytes makes the test fail on any other byte that differs. Pack 0
  // needs no line, as stream 0 keeps 0x20.
  std::string expected = before;
  expected[P(1) + 28] = 0x20;   // untagged: stream 0 up to pack 2
  expected[P(3) + 278] = 0x21;  // stream 1 from pack 2 on; pack 2 is not a pack
  expected[P(4) + 28] = 0x22;   // tagged
  expected[P(5) + 28] = 0x23;   // tagged
  EXPECT_EQ(ReadFile(dir.File("out.sub")), expected);  // 0x2F names no stream: kept
}

TEST(SubstreamsPresent, ARangePastTheEndOfTheFileFails) {
  TempDir dir;
  const std::string path = dir.File("m.sub");
  WriteFile(path, MakeSub({0x20, 0x20}));
  testing::RecordingWindow window;
  File file(path, File::Mode::kRead);
  // The file ends at P(2), so the third pack of the range can't be read. That is an error and not
  // an early end of the scan.
  EXPECT_THROW_MSG((void)subdata::SubstreamsPresent(file, 0, P(3), window), IoError,
                   "Read beyond end of file");
}

}  // namespace
}  // namespace braidwell::vobsub
