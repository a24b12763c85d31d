// The mux at its limits: 99 inputs, 99 streams, index lines of a megabyte,
// merged data near 1.5 GB, the 2 GiB refusal, and paths with blanks, quotes,
// non-ASCII bytes and names of 250 characters.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/ConsoleProgram.h"
#include "mux/CommandLine.h"
#include "mux/Engine.h"
#include "support/Fixtures.h"
#include "support/RecordingWindow.h"

namespace braidwell {
namespace {

using testing::MakeIdx;
using testing::MakePack;
using testing::MakePacks;
using testing::ReadFile;
using testing::SubstreamNumbers;
using testing::TempDir;
using testing::WriteFile;
using testing::WritePair;

constexpr std::int64_t kMiB = 1024 * 1024;

// Checks a merged pair against itself: stream N of the index (counted by its id
// lines) points only at packs that carry substream number 0x20 + N, and every
// line ends in CR LF. Returns the number of streams.
int ExpectConsistentPair(const std::string& sub, const std::string& idx) {
  const std::vector<int> numbers = SubstreamNumbers(sub);
  int stream = -1;
  std::size_t line_start = 0;
  while (line_start < idx.size()) {
    const std::size_t end = idx.find("\r\n", line_start);
    EXPECT_NE(end, std::string::npos) << "the last line does not end in CR LF";
    if (end == std::string::npos) break;
    const std::string line = idx.substr(line_start, end - line_start);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a stray line end";
    if (line.starts_with("id: ")) {
      ++stream;
      EXPECT_EQ(line.substr(15), std::to_string(stream));
    } else if (line.starts_with("timestamp: ")) {
      const std::size_t filepos = std::stoul(line.substr(line.size() - 9), nullptr, 16);
      EXPECT_EQ(filepos % testing::kPack, 0u) << line;
      const std::size_t pack = filepos / testing::kPack;
      EXPECT_LT(pack, numbers.size()) << line;
      if (pack < numbers.size()) {
        EXPECT_EQ(numbers[pack], 0x20 + stream) << line;
      }
    }
    line_start = end + 2;
  }
  return stream + 1;
}

struct Loaded {
  TempDir dir;
  testing::RecordingWindow window;
  Engine engine{window};

  void Load(const std::vector<std::string>& paths) { engine.SetInputs(paths); }
  [[nodiscard]] std::vector<std::string> Failures() const { return window.Calls("failure:"); }
};

TEST(Stress, NinetyNineInputsOfOneStreamFromTheCommandLine) {
  Loaded run;
  std::vector<std::string> arguments;
  for (int i = 0; i < 99; ++i) {
    arguments.push_back(WritePair(run.dir, "in" + std::to_string(100 + i), {"en"}, 2));
  }
  run.engine.FormActivate(arguments);

  ASSERT_TRUE(run.Failures().empty()) << run.Failures()[0];
  EXPECT_EQ(run.window.Calls("terminate").size(), 1u);
  const std::string sub = ReadFile(run.dir.File("in100.Muxed.sub"));
  EXPECT_EQ(sub.size(), 99 * 2 * testing::kPack);
  EXPECT_EQ(ExpectConsistentPair(sub, ReadFile(run.dir.File("in100.Muxed.idx"))), 99);
  // The last stream carries 0x20 + 98.
  EXPECT_EQ(SubstreamNumbers(sub).back(), 0x82);
}

TEST(Stress, ThirtyThreeInputsOfThreeStreams) {
  Loaded run;
  std::vector<std::string> paths;
  for (int i = 0; i < 33; ++i) {
    paths.push_back(WritePair(run.dir, "in" + std::to_string(100 + i), {"de", "fr", "el"}, 3));
  }
  run.Load(paths);
  run.engine.ButtonMuxClick();

  ASSERT_TRUE(run.Failures().empty()) << run.Failures()[0];
  const std::string sub = ReadFile(run.dir.File("in100.Muxed.sub"));
  EXPECT_EQ(sub.size(), 33 * 9 * testing::kPack);
  EXPECT_EQ(ExpectConsistentPair(sub, ReadFile(run.dir.File("in100.Muxed.idx"))), 99);
}

TEST(Stress, IndexLinesOfOneMegabyte) {
  Loaded run;
  const std::string megabyte(static_cast<std::size_t>(kMiB), 'x');
  std::string with_lone_crs = megabyte;
  for (std::size_t i = 1000; i < with_lone_crs.size(); i += 100000) with_lone_crs[i] = '\r';
  const std::string header_line = "# " + megabyte;
  const std::string decomment = "# Decomment " + megabyte;
  const std::string id_line = "id: it, index: 0" + megabyte;
  // 34 characters before the filepos, then a megabyte, then the filepos.
  const std::string timestamp = "timestamp: 00:00:01:000, filepos: " + megabyte + "000000000";
  const std::string b_idx = header_line + "\r\nlangidx: 0\r\n" + with_lone_crs + "\n" + id_line +
                            "\r\n" + decomment + "\r\n# alt: it\r\n# Vob/Cell ID: 1\r\n" +
                            timestamp + "\r\n";
  WritePair(run.dir, "A", {"en"}, 2);
  WriteFile(run.dir.File("B.idx"), b_idx);
  WriteFile(run.dir.File("B.sub"), MakePacks(1, 0x20));
  // The first index carries a megabyte-long header line of its own.
  std::string a_idx = ReadFile(run.dir.File("A.idx"));
  a_idx.insert(0, header_line + "\r\n" + with_lone_crs + "\r\n");
  WriteFile(run.dir.File("A.idx"), a_idx);
  run.Load({run.dir.File("A.idx"), run.dir.File("B.idx")});
  run.engine.ButtonMuxClick();

  ASSERT_TRUE(run.Failures().empty()) << run.Failures()[0];
  const std::string idx = ReadFile(run.dir.File("A.Muxed.idx"));
  const std::string sub = ReadFile(run.dir.File("A.Muxed.sub"));
  // Header lines are copied whole, lone CRs dropped.
  EXPECT_TRUE(
      idx.starts_with(header_line + "\r\n" + std::string(1000, 'x') + std::string(99999, 'x')));
  // B's contribution: its long lines carried or cut as the rules say.
  const std::string b_part = "\r\n# ITALIAN\r\nid: it, index: 1\r\n" + decomment +
                             "\r\n# alt: it\r\n# Vob/Cell ID: 1\r\n"
                             "timestamp: 00:00:01:000, filepos: 000001000\r\n";
  EXPECT_TRUE(idx.ends_with(b_part))
      << idx.substr(idx.size() - std::min<std::size_t>(idx.size(), 300));
  EXPECT_EQ(SubstreamNumbers(sub), (std::vector<int>{0x20, 0x20, 0x21}));
}

// A file of `size` bytes whose first and last packs are real packs and whose
// middle is a hole.
void WriteSparseSub(const std::string& path, std::int64_t size, std::uint8_t substream) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  const std::string pack = MakePack(substream);
  ASSERT_EQ(::pwrite(fd, pack.data(), pack.size(), 0), static_cast<ssize_t>(pack.size()));
  ASSERT_EQ(::pwrite(fd, pack.data(), pack.size(), size - 2048), static_cast<ssize_t>(pack.size()));
  ASSERT_EQ(::close(fd), 0);
}

std::string ReadAt(const std::string& path, std::int64_t offset, std::size_t count) {
  std::string bytes(count, '\0');
  const int fd = ::open(path.c_str(), O_RDONLY);
  const ssize_t n = ::pread(fd, bytes.data(), count, offset);
  ::close(fd);
  bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return bytes;
}

// Copies 1.5 GB for real (the inputs are sparse, the output is not): it needs
// that much free disk space for a few seconds.
TEST(Stress, MergedOutputNearOnePointFiveGigabytes) {
  Loaded run;
  const std::int64_t a_size = 768 * kMiB;
  const std::int64_t b_size = 700 * kMiB;
  WriteFile(run.dir.File("A.idx"),
            MakeIdx({{"en", {0, static_cast<std::uint32_t>(a_size - 2048)}}}));
  WriteFile(run.dir.File("B.idx"),
            MakeIdx({{"it", {0, static_cast<std::uint32_t>(b_size - 2048)}}}));
  WriteSparseSub(run.dir.File("A.sub"), a_size, 0x20);
  WriteSparseSub(run.dir.File("B.sub"), b_size, 0x20);
  run.Load({run.dir.File("A.idx"), run.dir.File("B.idx")});
  run.engine.ButtonMuxClick();

  ASSERT_TRUE(run.Failures().empty()) << run.Failures()[0];
  const std::string merged = run.dir.File("A.Muxed.sub");
  struct stat info {};
  ASSERT_EQ(::stat(merged.c_str(), &info), 0);
  EXPECT_EQ(info.st_size, a_size + b_size);
  // A's packs keep 0x20, B's first and last get 0x21; the hole between stays zero.
  EXPECT_EQ(SubstreamNumbers(ReadAt(merged, 0, 2048)), std::vector<int>{0x20});
  EXPECT_EQ(SubstreamNumbers(ReadAt(merged, a_size - 2048, 2048)), std::vector<int>{0x20});
  EXPECT_EQ(SubstreamNumbers(ReadAt(merged, a_size, 2048)), std::vector<int>{0x21});
  EXPECT_EQ(SubstreamNumbers(ReadAt(merged, a_size + b_size - 2048, 2048)), std::vector<int>{0x21});
  EXPECT_EQ(ReadAt(merged, a_size + 4096, 2048), std::string(2048, '\0'));
  const std::string idx = ReadFile(run.dir.File("A.Muxed.idx"));
  EXPECT_NE(idx.find("filepos: 030000000\r\n"), std::string::npos)
      << "B's first subtitle moved by 768 MiB";
  EXPECT_NE(idx.find("filepos: 05bbff800\r\n"), std::string::npos) << "B's last subtitle";
}

TEST(Stress, TwoGiBOfMergedDataIsRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* name;
    std::vector<std::int64_t> sizes;  // of the .sub files, sparse; -1: no .sub
    bool refused;
  };
  const Case cases[] = {
      {"exactly 2 GiB", {std::int64_t{1} << 30, std::int64_t{1} << 30}, true},
      {"2 GiB and one pack over three inputs", {1 << 30, (1 << 30) - 2048, 4096}, true},
      {"one input of 5 GiB", {2048, std::int64_t{5} << 30}, true},
      {"sizes whose sum wraps 32 bits", {std::int64_t{2} << 30, std::int64_t{2} << 30}, true},
      // Refused only by what exists: the missing file fails in the copy.
      {"a missing .sub beside one under 2 GiB", {-1, (std::int64_t{1} << 31) - 2048}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Loaded run;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
      const std::string name = "in" + std::to_string(i);
      paths.push_back(WritePair(run.dir, name, {"en"}, 1));
      const std::string sub = run.dir.File(name + ".sub");
      if (c.sizes[i] < 0) {
        ::unlink(sub.c_str());
      } else {
        ASSERT_EQ(::truncate(sub.c_str(), c.sizes[i]), 0);
      }
    }
    run.Load(paths);
    const auto before = run.dir.Entries();
    run.engine.ButtonMuxClick();

    if (c.refused) {
      EXPECT_EQ(run.window.Calls("message:"),
                std::vector<std::string>{"The merged subtitle data would exceed 2 GiB."});
      EXPECT_EQ(run.window.Calls("progress:"), std::vector<std::string>{"0"});
      EXPECT_TRUE(run.window.Calls("enabled:").empty());
    } else {
      EXPECT_EQ(run.Failures(), std::vector<std::string>{"File not found."});
    }
    EXPECT_EQ(run.dir.Entries(), before);
  }
}

TEST(Stress, PathsWithBlanksQuotesNonAsciiBytesAndLongNames) {
  struct Case {
    const char* name;
    std::string folder;   // made inside the test folder; may be empty
    std::string base;     // the first input's name without ".idx"
    std::string failure;  // empty: the mux succeeds
  };
  const Case cases[] = {
      {"blanks", "my subs", "Film with  two blanks ", ""},
      {"quotes", "it's", "say \"hello\" 'there'", ""},
      {"UTF-8", "Ταινίες", "Фильм.日本語", ""},
      {"bytes that are not UTF-8", "\xFF\xFE", "\x80\xC0\xFF name", ""},
      {"outputs of exactly 255 bytes", "", std::string(245, 'n'), ""},
      // A 250-byte input name needs a 256-byte output name, which no folder
      // can hold: the mux fails and leaves nothing.
      {"a 250-byte input name", "", std::string(246, 'n'), "Invalid filename."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string folder = c.folder.empty() ? dir.path() : dir.File(c.folder);
    if (!c.folder.empty()) {
      ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    }
    const std::string first = folder + "/" + c.base + ".idx";
    WriteFile(first, MakeIdx({{"en", {0}}}));
    WriteFile(folder + "/" + c.base + ".sub", MakePacks(1, 0x20));
    WritePair(dir, "second input", {"it"}, 1);
    const std::vector<std::string> arguments = {first, dir.File("second input.idx")};

    // The console program, as a user would start it.
    std::ostringstream out;
    std::ostringstream err;
    const int status = cli::RunConsole(arguments, out, err, false);
    const std::string merged_sub = folder + "/" + c.base + ".Muxed.sub";
    const std::string merged_idx = folder + "/" + c.base + ".Muxed.idx";
    if (c.failure.empty()) {
      EXPECT_EQ(status, 0) << err.str();
      EXPECT_EQ(out.str(), merged_sub + "\n" + merged_idx + "\n");
      EXPECT_EQ(SubstreamNumbers(ReadFile(merged_sub)), (std::vector<int>{0x20, 0x21}));
      EXPECT_NE(ReadFile(merged_idx).find("id: it, index: 1\r\n"), std::string::npos);
    } else {
      EXPECT_EQ(status, 2);
      EXPECT_EQ(err.str(), "braidwell-mux: " + merged_sub + ": " + c.failure + "\n");
      std::vector<std::string> left;
      for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        left.push_back(entry.path().filename());
      }
      std::sort(left.begin(), left.end());
      EXPECT_EQ(left, (std::vector<std::string>{c.base + ".idx", c.base + ".sub",
                                                "second input.idx", "second input.sub"}));
    }

    // The same paths through the command-line splitter, quoted where they
    // hold blanks.
    if (c.base.find('"') == std::string::npos && c.folder.find('"') == std::string::npos) {
      EXPECT_EQ(SplitCommandLine("braidwell \"" + arguments[0] + "\" \"" + arguments[1] + "\""),
                arguments);
    }
  }
}

}  // namespace
}  // namespace braidwell
