// Concatenation of .sub files and where a pack keeps its substream number.
#include <gtest/gtest.h>

#include "io/IoError.h"
#include "subdata/MuxSubData.h"
#include "support/ExpectThrow.h"
#include "support/Fixtures.h"
#include "support/RecordingWindow.h"
#include "vobsub/PackLayout.h"

namespace braidwell::subdata {
namespace {

using testing::MakePack;
using testing::MakePacks;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// The .sub files at `paths`, opened as a mux opens them.
std::vector<OpenedSub> Opened(std::initializer_list<std::string> paths) {
  std::vector<OpenedSub> subs;
  for (const std::string& path : paths) subs.push_back(OpenSub(path));
  return subs;
}

// A copy that changes nothing.
void Copy(std::vector<OpenedSub> subs, const std::string& merged, OffsetTable& offsets,
          Progress& progress) {
  MuxSubData(
      subs, merged, [](int) { return InputChanges{}; }, offsets, progress);
}

TEST(MuxSubData, ConcatenatesAndRecordsInputStarts) {
  TempDir dir;
  const std::string a = MakePacks(2, 0x20), c = MakePacks(1, 0x20);
  WriteFile(dir.File("a.sub"), a);
  WriteFile(dir.File("b.sub"), "");
  WriteFile(dir.File("c.sub"), c);
  OffsetTable offsets{};
  // The non-zero fill makes stale entries visible: the zeros checked below can come only from the
  // mux clearing what it does not use.
  offsets.fill(77);  // left over from an earlier, longer mux
  testing::RecordingWindow window;

  Copy(Opened({dir.File("a.sub"), dir.File("b.sub"), dir.File("c.sub")}), dir.File("out.sub"),
       offsets, window);

  EXPECT_EQ(ReadFile(dir.File("out.sub")), a + c);
  // Entries count inputs from 1. The two packs of a.sub are 2 * 2048 = 4096 bytes, the empty b.sub
  // adds nothing, so c.sub starts at 4096 too, and the entry after the last input holds the total,
  // 6144.
  EXPECT_EQ(std::vector<std::int32_t>(offsets.begin() + 1, offsets.begin() + 6),
            (std::vector<std::int32_t>{0, 4096, 4096, 6144, 0}));
  EXPECT_EQ(offsets[100], 0);
  EXPECT_EQ(window.Calls("progress"),
            (std::vector<std::string>{"-min:0", "-max:4", ":0", ":1", ":2", ":3", ":4"}));
  EXPECT_EQ(window.process_messages_calls, 3);  // once per block
}

// Input `input`'s pack `j`: substream 0x20, its payload filled with a byte of
// its own.
std::string NumberedPack(int input, int j) {
  // The fills stay distinct while an input has at most 16 packs: pack 2 of input 1 gets 'A' + 18,
  // which is 'S'. A pack that is lost, repeated or out of order therefore shows in the bytes.
  return MakePack(0x20, 5, static_cast<char>('A' + 16 * input + j));
}

TEST(MuxSubData, LeavesOutPacksAndMovesEveryLaterByteDown) {
  constexpr std::int64_t kPack = testing::kPack;
  struct Case {
    const char* name;
    std::vector<int> packs;                               // per input
    // Each span is half-open in bytes: {kPack, 2 * kPack} drops pack 1 alone.
    std::vector<std::vector<vobsub::PackSpan>> left_out;  // per input, by input offset
    // The complement of left_out, spelled out by hand so that the expected bytes do not depend on
    // any span arithmetic.
    std::vector<std::vector<int>> kept;                   // per input, the packs written
    // A patch and a renumbering at merged offsets, as the plan gives them.
    std::vector<BytePatch> patches_of_last;
    bool renumber_last = false;
  };
  // In the case with patches, the first input fills two packs, so packs 1 and 3 of the second land
  // at merged packs 2 and 3. The patches at 2 * kPack + 100 and 3 * kPack + 100 must hit those,
  // although they were read from input offsets kPack and 3 * kPack.
  const Case cases[] = {
      {"at the first input's start", {3, 2}, {{{0, kPack}}, {}}, {{1, 2}, {0, 1}}, {}},
      {"in the first input's middle", {3, 2}, {{{kPack, 2 * kPack}}, {}}, {{0, 2}, {0, 1}}, {}},
      {"at the first input's end", {3, 2}, {{{kPack, 3 * kPack}}, {}}, {{0}, {0, 1}}, {}},
      {"the whole first input", {2, 2}, {{{0, 2 * kPack}}, {}}, {{}, {0, 1}}, {}},
      {"in a later input, its patches and runs where it lands",
       {2, 4},
       {{}, {{0, kPack}, {2 * kPack, 3 * kPack}}},
       {{0, 1}, {1, 3}},
       {{2 * kPack + 100, 0x01}, {3 * kPack + 100, 0x02}},
       true},
      {"in every input", {3, 3}, {{{2 * kPack, 3 * kPack}}, {{0, kPack}}}, {{0, 1}, {1, 2}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::vector<OpenedSub> subs;
    std::string expected;
    // Each input appends its end, which is also the next one's start, so the list has one entry
    // more than there are inputs.
    std::vector<std::int32_t> starts = {0};
    for (std::size_t i = 0; i < c.packs.size(); ++i) {
      std::string sub;
      for (int j = 0; j < c.packs[i]; ++j) sub += NumberedPack(static_cast<int>(i), j);
      const std::string path = dir.File("in" + std::to_string(i) + ".sub");
      WriteFile(path, sub);
      subs.push_back(OpenSub(path));
      for (const int j : c.kept[i]) expected += NumberedPack(static_cast<int>(i), j);
      starts.push_back(static_cast<std::int32_t>(expected.size()));
    }
    // The last entry is the end of the output, so the one before it is where the last input
    // begins.
    const std::int64_t last_begin = starts[starts.size() - 2];
    // Patch offsets already count from the start of the merged file, so they index the expected
    // bytes directly, after the left-out packs are gone.
    for (const BytePatch& patch : c.patches_of_last) {
      expected[static_cast<std::size_t>(patch.offset)] = static_cast<char>(patch.value);
    }
    if (c.renumber_last) {
      for (std::int64_t at = last_begin; at < starts.back(); at += kPack) {
        const auto pack =
            std::span(reinterpret_cast<std::uint8_t*>(expected.data()) + at, vobsub::kPackSize);
        // The dereference relies on MakePack's standard layout, where a number is found; with
        // header length 5 it is byte 23 + 5 = 28, clear of the patches at byte 100.
        pack[*vobsub::SubstreamOffset(pack.first<vobsub::kPackSize>())] = 0x21;
      }
    }
    OffsetTable offsets{};
    testing::RecordingWindow window;
    MuxSubData(
        subs, dir.File("out.sub"),
        [&](int k) {
          InputChanges changes;
          // The callback gets input numbers from 1, while the case's vectors count from 0.
          changes.left_out = c.left_out[static_cast<std::size_t>(k - 1)];
          if (static_cast<std::size_t>(k) == c.packs.size()) {
            changes.patches = c.patches_of_last;
            // The run is given in merged offsets and covers the last input's kept packs, from its
            // start to the end of the output.
            if (c.renumber_last) changes.runs.push_back({last_begin, starts.back(), 0x21, {}});
          }
          return changes;
        },
        offsets, window);
    EXPECT_EQ(ReadFile(dir.File("out.sub")), expected);
    EXPECT_EQ(
        std::vector<std::int32_t>(offsets.begin() + 1,
                                  offsets.begin() + 1 + static_cast<std::ptrdiff_t>(starts.size())),
        starts);
  }
}

TEST(MuxSubData, ALargeCopyLeavesOutPacksInEachOfItsParts) {
  // Threads share an input of 16 MiB, in two to four parts as the processors
  // allow; packs are left out in each quarter, on either side of its middle.
  constexpr int kPacks = 8192;
  constexpr std::int64_t kPack = testing::kPack;
  TempDir dir;
  std::string sub;
  sub.reserve(static_cast<std::size_t>(kPacks * kPack));
  // Neighbouring packs differ, and the pattern repeats after 251 packs, so a part written a power
  // of two of packs away from its place would not match.
  for (int j = 0; j < kPacks; ++j) sub += MakePack(0x20, 5, static_cast<char>(j % 251));
  WriteFile(dir.File("a.sub"), sub);
  // Without this the test could pass on the ordinary path if the threshold for a large copy were
  // raised.
  ASSERT_TRUE(IsLargeCopy(static_cast<std::int64_t>(sub.size())));
  const std::vector<vobsub::PackSpan> left_out = {{0, kPack},
                                                  {100 * kPack, 103 * kPack},
                                                  {2500 * kPack, 2502 * kPack},
                                                  {4100 * kPack, 4101 * kPack},
                                                  {(kPacks - 1) * kPack, kPacks * kPack}};
  std::string expected;
  std::size_t next = 0;
  // Appends the gap before each span, which needs the spans ascending and disjoint: a begin below
  // next would wrap around in the unsigned subtraction. The first span begins at 0 and so appends
  // nothing.
  for (const vobsub::PackSpan& span : left_out) {
    expected.append(sub, next, static_cast<std::size_t>(span.begin) - next);
    next = static_cast<std::size_t>(span.end);
  }
  expected.append(sub, next);
  // One patch in each quarter of what is written.
  const std::vector<BytePatch> patches = {{10 * kPack + 3, 0x77},
                                          {3000 * kPack + 9, 0x55},
                                          {6000 * kPack + 5, 0x66},
                                          {7000 * kPack + 2047, 0x44}};
  // These offsets count written bytes: written pack 3000 is input pack 3006, as 1 + 3 + 2 packs
  // before it are left out. The patch at 7000 * kPack + 2047 hits the last byte of a pack.
  for (const BytePatch& patch : patches) {
    expected[static_cast<std::size_t>(patch.offset)] = static_cast<char>(patch.value);
  }
  std::vector<OpenedSub> subs = Opened({dir.File("a.sub")});
  OffsetTable offsets{};
  testing::RecordingWindow window;
  MuxSubData(
      subs, dir.File("out.sub"),
      [&](int) {
        return InputChanges{{}, patches, left_out, nullptr};
      },
      offsets, window);
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both strings of about 16 MiB on a
  // mismatch.
  EXPECT_TRUE(ReadFile(dir.File("out.sub")) == expected);
  EXPECT_EQ(offsets[2], static_cast<std::int32_t>(expected.size()));
  // The spans drop 1 + 3 + 2 + 1 + 1 = 8 packs, and those bring no call.
  EXPECT_EQ(window.process_messages_calls, kPacks - 8);  // once per block written
}

TEST(MuxSubData, ShortLastBlockFailsAfterTheWholeBlocks) {
  TempDir dir;
  const std::string a = MakePacks(1, 0x20);
  const std::string b = MakePacks(2, 0x20) + std::string(100, 'x');
  WriteFile(dir.File("a.sub"), a);
  WriteFile(dir.File("b.sub"), b);
  OffsetTable offsets{};
  testing::RecordingWindow window;
  EXPECT_THROW_MSG(
      Copy(Opened({dir.File("a.sub"), dir.File("b.sub")}), dir.File("out.sub"), offsets, window),
      IoError, "Read beyond end of file");
  // The failure leaves the output in place with the three whole packs; the 100 trailing bytes are
  // not written.
  EXPECT_EQ(ReadFile(dir.File("out.sub")), a + b.substr(0, 2 * testing::kPack));
  // The start of b.sub is recorded even though its copy fails, but the end that would follow in
  // entry 3 is not.
  EXPECT_EQ(offsets[2], 2048);
  EXPECT_EQ(offsets[3], 0);
}

TEST(MuxSubData, MissingInputFailsWithFileNotFound) {
  TempDir dir;
  WriteFile(dir.File("a.sub"), MakePacks(1, 0x20));
  OffsetTable offsets{};
  testing::RecordingWindow window;
  // The input that did not open fails when its turn comes, after the inputs before it.
  EXPECT_THROW_MSG(Copy(Opened({dir.File("a.sub"), dir.File("missing.sub")}), dir.File("out.sub"),
                        offsets, window),
                   IoError, "File not found");
  // An exception from OpenSub would satisfy the check above as well; the one pack in the output
  // shows that the mux had already copied a.sub.
  EXPECT_EQ(ReadFile(dir.File("out.sub")).size(), testing::kPack);
}

TEST(MuxSubData, AnInputWhoseSizeChangedSinceItWasOpenedFailsAndIsNamed) {
  if (!testing::kOpenInputsCanChange) {
    GTEST_SKIP() << "an open input is held against writers here";
  }
  TempDir dir;
  WriteFile(dir.File("a.sub"), MakePacks(1, 0x20));
  WriteFile(dir.File("b.sub"), MakePacks(2, 0x20));
  // One pack makes the input shorter than the two it was opened with, three make it longer.
  for (const int packs_after : {1, 3}) {
    SCOPED_TRACE(packs_after);
    // Must come before the rewrite below, so that the size known from opening is the old one.
    std::vector<OpenedSub> subs = Opened({dir.File("a.sub"), dir.File("b.sub")});
    WriteFile(dir.File("b.sub"), MakePacks(packs_after, 0x20));
    OffsetTable offsets{};
    testing::RecordingWindow window;
    try {
      Copy(std::move(subs), dir.File("out.sub"), offsets, window);
      ADD_FAILURE() << "no failure";
    } catch (const IoError& failure) {
      EXPECT_STREQ(failure.what(), "Changed while it was read");
      EXPECT_EQ(failure.path(), dir.File("b.sub"));
    }
    // Back to two packs, so that the next round also opens the file at its original size.
    WriteFile(dir.File("b.sub"), MakePacks(2, 0x20));
  }
}

TEST(SubstreamOffset, FindsTheNumberOnlyInRealSubtitlePacks) {
  auto pack_of = [](std::string bytes) {
    std::array<std::uint8_t, vobsub::kPackSize> pack{};
    // Copies exactly one pack: the strings lengthened by an insertion lose their tail, and a
    // shorter string would be read past its end.
    std::copy(bytes.begin(), bytes.begin() + vobsub::kPackSize, pack.begin());
    return pack;
  };
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<std::size_t> offset;
  };
  std::string stuffed = MakePack(0x20, 5);
  stuffed.insert(14, "\xFF\xFF\xFF", 3);  // three stuffing bytes
  // The low three bits of byte 13 give the stuffing length; 0xFB ends in 011, so three bytes
  // follow and the number moves from 28 to 31.
  stuffed[13] = static_cast<char>(0xFB);
  std::string with_system_header = MakePack(0x20, 5);
  // Start code, a length of 2 and two bytes make 8 in all, moving the number to 36. The explicit
  // count is needed because the literal starts with a NUL.
  with_system_header.insert(14, std::string("\x00\x00\x01\xBB\x00\x02\xAA\xAA", 8));
  std::string mpeg1 = MakePack(0x20, 5);
  // An MPEG-2 pack header has 01 in the top two bits of this byte; 0x21 starts with 0010, the
  // MPEG-1 form.
  mpeg1[4] = 0x21;
  std::string other_stream = MakePack(0x20, 5);
  // Byte 17 is the stream id of the PES packet that starts at 14; 0xE0 is a video stream, not
  // private stream 1.
  other_stream[17] = static_cast<char>(0xE0);
  // In the standard layout the number is at 23 + L, hence 28, 23 and 278.
  const Case cases[] = {
      {"standard layout, L = 5", MakePack(0x20, 5), 28},
      {"L = 0", MakePack(0x20, 0), 23},
      {"L = 255", MakePack(0x20, 255), 278},
      {"pack stuffing honoured", stuffed, 31},
      {"system header skipped", with_system_header, 36},
      {"MPEG-1 pack header", mpeg1, std::nullopt},
      {"not a pack", std::string(vobsub::kPackSize, '\0'), std::nullopt},
      {"another stream", other_stream, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(vobsub::SubstreamOffset(pack_of(c.bytes)), c.offset);
  }
  // A system header so long that the PES header would leave the pack.
  std::string runaway = MakePack(0x20, 5);
  // The length 0x07F0 is 2032, so the next header would start at 14 + 6 + 2032 = 2052, beyond the
  // pack's 2048 bytes.
  runaway.replace(14, 6, std::string("\x00\x00\x01\xBB\x07\xF0", 6));
  EXPECT_EQ(vobsub::SubstreamOffset(pack_of(runaway)), std::nullopt);
}

}  // namespace
}  // namespace braidwell::subdata
