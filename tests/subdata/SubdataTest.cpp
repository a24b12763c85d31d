// Concatenation of .sub files and the renumbering of substream numbers.
#include <gtest/gtest.h>

#include "io/IoError.h"
#include "subdata/MuxSubData.h"
#include "subdata/PackLayout.h"
#include "subdata/RenumberSubstream.h"
#include "support/ExpectThrow.h"
#include "support/Fixtures.h"
#include "support/RecordingWindow.h"

namespace braidwell::subdata {
namespace {

using testing::MakePack;
using testing::MakePacks;
using testing::ReadFile;
using testing::SubstreamNumbers;
using testing::TempDir;
using testing::WriteFile;

TEST(MuxSubData, ConcatenatesAndRecordsInputStarts) {
  TempDir dir;
  const std::string a = MakePacks(2, 0x20), c = MakePacks(1, 0x20);
  WriteFile(dir.File("a.sub"), a);
  WriteFile(dir.File("b.sub"), "");
  WriteFile(dir.File("c.sub"), c);
  PathTable subs{dir.File("a.sub"), dir.File("b.sub"), dir.File("c.sub")};
  OffsetTable offsets{};
  offsets.fill(77);  // left over from an earlier, longer mux
  testing::RecordingWindow window;

  MuxSubData(3, subs, dir.File("out.sub"), offsets, window);

  EXPECT_EQ(ReadFile(dir.File("out.sub")), a + c);
  EXPECT_EQ(std::vector<std::int32_t>(offsets.begin() + 1, offsets.begin() + 6),
            (std::vector<std::int32_t>{0, 4096, 4096, 6144, 0}));
  EXPECT_EQ(offsets[100], 0);
  EXPECT_EQ(window.Calls("progress"),
            (std::vector<std::string>{"-min:0", "-max:4", ":0", ":1", ":2", ":3", ":4"}));
  EXPECT_EQ(window.process_messages_calls, 3);  // once per block
}

TEST(MuxSubData, ShortLastBlockFailsAfterTheWholeBlocks) {
  TempDir dir;
  const std::string a = MakePacks(1, 0x20);
  const std::string b = MakePacks(2, 0x20) + std::string(100, 'x');
  WriteFile(dir.File("a.sub"), a);
  WriteFile(dir.File("b.sub"), b);
  PathTable subs{dir.File("a.sub"), dir.File("b.sub")};
  OffsetTable offsets{};
  testing::RecordingWindow window;
  EXPECT_THROW_MSG(MuxSubData(2, subs, dir.File("out.sub"), offsets, window), IoError,
                   "Read beyond end of file");
  EXPECT_EQ(ReadFile(dir.File("out.sub")), a + b.substr(0, 2 * testing::kPack));
  EXPECT_EQ(offsets[2], 2048);
  EXPECT_EQ(offsets[3], 0);
}

TEST(MuxSubData, MissingInputFailsWithFileNotFound) {
  TempDir dir;
  WriteFile(dir.File("a.sub"), MakePacks(1, 0x20));
  PathTable subs{dir.File("a.sub"), dir.File("missing.sub")};
  OffsetTable offsets{};
  testing::RecordingWindow window;
  EXPECT_THROW_MSG(MuxSubData(2, subs, dir.File("out.sub"), offsets, window), IoError,
                   "File not found");
  EXPECT_EQ(ReadFile(dir.File("out.sub")).size(), testing::kPack);
}

TEST(PackCount, RoundsHalvesToEven) {
  struct Case {
    std::int64_t length;
    std::int64_t packs;
  };
  const Case cases[] = {{3072, 2}, {5120, 2}, {7168, 4}, {1024, 0},  {3000, 1},
                        {3100, 2}, {2048, 1}, {0, 0},    {-2048, 0}, {int64_t{1} << 32, 2097152}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    EXPECT_EQ(PackCount(c.length), c.packs);
  }
}

TEST(SubstreamOffset, FindsTheNumberOnlyInRealSubtitlePacks) {
  auto pack_of = [](std::string bytes) {
    std::array<std::uint8_t, kPackSize> pack{};
    std::copy(bytes.begin(), bytes.begin() + kPackSize, pack.begin());
    return pack;
  };
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<std::size_t> offset;
  };
  std::string stuffed = MakePack(0x20, 5);
  stuffed.insert(14, "\xFF\xFF\xFF", 3);  // three stuffing bytes
  stuffed[13] = static_cast<char>(0xFB);
  std::string with_system_header = MakePack(0x20, 5);
  with_system_header.insert(14, std::string("\x00\x00\x01\xBB\x00\x02\xAA\xAA", 8));
  std::string mpeg1 = MakePack(0x20, 5);
  mpeg1[4] = 0x21;
  std::string other_stream = MakePack(0x20, 5);
  other_stream[17] = static_cast<char>(0xE0);
  const Case cases[] = {
      {"standard layout, L = 5", MakePack(0x20, 5), 28},
      {"L = 0", MakePack(0x20, 0), 23},
      {"L = 255", MakePack(0x20, 255), 278},
      {"pack stuffing honoured", stuffed, 31},
      {"system header skipped", with_system_header, 36},
      {"MPEG-1 pack header", mpeg1, std::nullopt},
      {"not a pack", std::string(kPackSize, '\0'), std::nullopt},
      {"another stream", other_stream, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SubstreamOffset(pack_of(c.bytes)), c.offset);
  }
  // A system header so long that the PES header would leave the pack.
  std::string runaway = MakePack(0x20, 5);
  runaway.replace(14, 6, std::string("\x00\x00\x01\xBB\x07\xF0", 6));
  EXPECT_EQ(SubstreamOffset(pack_of(runaway)), std::nullopt);
}

TEST(RenumberSubstream, RewritesEveryPackOfTheRange) {
  TempDir dir;
  const std::string path = dir.File("m.sub");
  // Five packs of the first input, then three of the second (10240 + 6144).
  WriteFile(path, MakePacks(5, 0x20) + MakePacks(3, 0x20, 0));
  RenumberSubstream(path, 10240, 16384, 1);
  EXPECT_EQ(SubstreamNumbers(ReadFile(path)),
            (std::vector<int>{0x20, 0x20, 0x20, 0x20, 0x20, 0x21, 0x21, 0x21}));
}

TEST(RenumberSubstream, TwoAndThreeStreamInputs) {
  // A: one stream, 4096 bytes. B: two streams, its second at filepos 2048 of 6144.
  TempDir dir;
  const std::string path = dir.File("m.sub");
  WriteFile(path, MakePacks(2, 0x20) + MakePacks(1, 0x20) + MakePacks(2, 0x21));
  RenumberSubstream(path, 4096, 6144, 1);
  RenumberSubstream(path, 6144, 0, 2);  // 0: to the end of the file
  EXPECT_EQ(SubstreamNumbers(ReadFile(path)), (std::vector<int>{0x20, 0x20, 0x21, 0x22, 0x22}));
}

TEST(RenumberSubstream, ChangesOnlyTheSubstreamByte) {
  TempDir dir;
  const std::string path = dir.File("m.sub");
  const std::string before =
      MakePacks(1, 0x20) + std::string(kPackSize, '\x01') + MakePacks(1, 0x20, 255);
  WriteFile(path, before);
  RenumberSubstream(path, 0, 0, 98);
  std::string expected = before;
  expected[28] = static_cast<char>(0x82);
  expected[2 * kPackSize + 278] = static_cast<char>(0x82);
  EXPECT_EQ(ReadFile(path), expected);  // the pack of 0x01 bytes is not a pack: untouched
}

TEST(RenumberSubstream, RangesThatChangeNothing) {
  struct Case {
    const char* name;
    std::int32_t start, end;
  };
  const Case cases[] = {
      {"end equals start", 2048, 2048},
      {"end below start", 4096, 2048},
      {"end 0 with start past the end", 100000, 0},
      {"less than half a pack", 0, 1024},
  };
  TempDir dir;
  const std::string path = dir.File("m.sub");
  const std::string before = MakePacks(3, 0x20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(path, before);
    RenumberSubstream(path, c.start, c.end, 1);
    EXPECT_EQ(ReadFile(path), before);
  }
}

TEST(RenumberSubstream, Failures) {
  TempDir dir;
  const std::string path = dir.File("m.sub");
  const std::string before = MakePacks(2, 0x20);
  struct Case {
    const char* name;
    std::string path;
    std::int32_t start, end;
    const char* message;
  };
  const Case cases[] = {
      {"start past the end", path, 100000, 200000, "Read beyond end of file"},
      {"range runs past the end", path, 2048, 8192, "Read beyond end of file"},
      {"missing file", dir.File("none.sub"), 0, 0, "File not found"},
      {"negative start", path, -4096, 2048, "I/O error 22"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(path, before);
    EXPECT_THROW_MSG(RenumberSubstream(c.path, c.start, c.end, 1), IoError, c.message);
  }
  // The packs before the failure keep their new number.
  WriteFile(path, before);
  EXPECT_THROW(RenumberSubstream(path, 2048, 8192, 1), IoError);
  EXPECT_EQ(SubstreamNumbers(ReadFile(path)), (std::vector<int>{0x20, 0x21}));
}

}  // namespace
}  // namespace braidwell::subdata
