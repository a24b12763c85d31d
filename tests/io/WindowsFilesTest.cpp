// What only Windows does to the file layer and the console program: files
// held by other programs, drive and backslash paths, names outside ASCII
// through the wide API and the wide command line, outputs that never replace.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <sstream>

#include "cli/ConsoleProgram.h"
#include "cli/PairPrograms.h"
#include "io/File.h"
#include "io/IoError.h"
#include "io/PendingOutputs.h"
#include "io/WideText.h"
#include "support/ChildProcess.h"
#include "support/ExpectThrow.h"
#include "support/Fixtures.h"
#include "support/PairFixtures.h"
#include "vobsub/SubFileLookup.h"

namespace braidwell {
namespace {

using testing::TempDir;

std::string Backslashed(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

struct ConsoleRun {
  int status;
  std::string out;
  std::string err;
};

ConsoleRun Mux(const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  const int status = cli::RunConsole(arguments, out, err, false);
  return {status, out.str(), err.str()};
}

// Holds a file open as another program may: sharing nothing with anyone.
class HeldFile {
 public:
  explicit HeldFile(const std::string& path)
      : handle_(::CreateFileW(sys::WideFromUtf8(path).c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~HeldFile() {
    if (held()) ::CloseHandle(handle_);
  }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  [[nodiscard]] bool held() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

TEST(WindowsFiles, AFileHeldWithoutSharingByAnotherProgramIsInUse) {
  TempDir dir;
  const std::string a = testing::WritePair(dir, "A", {"en"});
  const std::string b = testing::WritePair(dir, "B", {"it"});
  const std::vector<std::string> before = dir.Entries();
  for (const char* name : {"A.idx", "B.sub"}) {
    SCOPED_TRACE(name);
    const HeldFile held(dir.File(name));
    ASSERT_TRUE(held.held());
    EXPECT_THROW_MSG(File(dir.File(name), File::Mode::kRead), IoError, "I/O error 32");
    // The console program, a process of its own, meets the same.
    const testing::ChildRun run = testing::RunChild({BRAIDWELL_MUX_EXECUTABLE, a, b});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "braidwell-mux: " + dir.File(name) + ": I/O error 32.\r\n");
    EXPECT_EQ(dir.Entries(), before);
  }
  // Inputs are shared for reading: another reader is no hindrance.
  File first(dir.File("A.sub"), File::Mode::kRead);
  File second(dir.File("A.sub"), File::Mode::kRead);
  EXPECT_EQ(Mux({a, b}).status, 0);
}

TEST(WindowsFiles, MissingFilesAndFolders) {
  TempDir dir;
  const std::string b = testing::WritePair(dir, "B", {"it"});
  struct Case {
    std::string path;
    const char* message;
  };
  const Case cases[] = {
      {dir.File("missing.idx"), "File not found"},
      {dir.File("no\\such\\folder.idx"), "Invalid filename"},
      {dir.File("no/such/folder.idx"), "Invalid filename"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_THROW_MSG(File(c.path, File::Mode::kRead), IoError, c.message);
    std::ostringstream out, err;
    EXPECT_EQ(cli::RunSplit({c.path}, out, err), 2);
    EXPECT_EQ(err.str(), "braidwell-split: " + c.path + ": " + c.message + ".\n");
  }
}

TEST(WindowsFiles, BackslashesAndDrivesSeparateFolders) {
  TempDir dir;
  ASSERT_TRUE(testing::MakeFolder(dir.File("sub folder")));
  const std::string folder = Backslashed(dir.File("sub folder"));
  ASSERT_EQ(folder.substr(1, 2), ":\\") << "a drive path";
  testing::WriteFile(folder + "\\A.idx", testing::MakeIdx({{"en", {0}}}));
  testing::WriteFile(folder + "\\A.sub", testing::MakePacks(1, 0x20));
  const std::string b = testing::WritePair(dir, "B", {"it"}, 1);

  const ConsoleRun run = Mux({folder + "\\A.idx", Backslashed(b)});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, folder + "\\A.Muxed.sub\n" + folder + "\\A.Muxed.idx\n");
  EXPECT_EQ(testing::SubstreamNumbers(testing::ReadFile(folder + "\\A.Muxed.sub")),
            (std::vector<int>{0x20, 0x21}));
  // The hidden temporaries went beside the outputs, and went away.
  EXPECT_EQ(testing::FolderEntries(folder),
            (std::vector<std::string>{"A.Muxed.idx", "A.Muxed.sub", "A.idx", "A.sub"}));

  // The .sub of an index in a folder named with backslashes, whatever its
  // case: names that differ by case are one name here.
  testing::WriteFile(folder + "\\C.SUB", "");
  EXPECT_EQ(vobsub::FindSubPath(folder + "\\C.idx"), folder + "\\C.sub");
  EXPECT_NO_THROW(File(vobsub::FindSubPath(folder + "\\C.idx"), File::Mode::kRead));

  // A split into a folder named with backslashes and no separator at its end.
  const std::string pair = testing::WriteStreamPair(dir, "P", {{"en"}, {"it", 2, 1, 0x21}});
  std::ostringstream out, err;
  EXPECT_EQ(cli::RunSplit({"--stream", "1", "-o", folder, Backslashed(pair)}, out, err), 0)
      << err.str();
  EXPECT_EQ(out.str(), folder + "\\P.it.sub\n" + folder + "\\P.it.idx\n");
}

TEST(WindowsFiles, ExtendedLengthPaths) {
  TempDir dir;
  const std::string folder = "\\\\?\\" + Backslashed(dir.path());
  const std::string a = testing::WritePair(dir, "A", {"en"});
  const std::string b = testing::WritePair(dir, "B", {"it"});
  const ConsoleRun run = Mux({folder + "\\A.idx", folder + "\\B.idx"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, folder + "\\A.Muxed.sub\n" + folder + "\\A.Muxed.idx\n");
  EXPECT_EQ(testing::SubstreamNumbers(testing::ReadFile(dir.File("A.Muxed.sub"))),
            (std::vector<int>{0x20, 0x20, 0x21, 0x21}));
}

TEST(WindowsFiles, NamesOutsideAsciiThroughTheWideCommandLine) {
  TempDir dir;
  const std::string base = "Ταινία \xC3\xA9t\xC3\xA9 日本";  // Greek, Latin, Japanese
  const std::string a = testing::WritePair(dir, base, {"el"});
  const std::string b = testing::WritePair(dir, "Фильм", {"ru"});
  // Written through the wide API: the folder holds the names themselves.
  const std::vector<std::string> names = dir.Entries();
  EXPECT_NE(std::find(names.begin(), names.end(), base + ".idx"), names.end());

  const testing::ChildRun run = testing::RunChild({BRAIDWELL_MUX_EXECUTABLE, a, b});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output,
            dir.File(base + ".Muxed.sub") + "\r\n" + dir.File(base + ".Muxed.idx") + "\r\n");
  EXPECT_EQ(testing::SubstreamNumbers(testing::ReadFile(dir.File(base + ".Muxed.sub"))),
            (std::vector<int>{0x20, 0x20, 0x21, 0x21}));

  // A missing one is named as given.
  const testing::ChildRun missing =
      testing::RunChild({BRAIDWELL_SPLIT_EXECUTABLE, dir.File("Ωμέγα.idx")});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.output, "braidwell-split: " + dir.File("Ωμέγα.idx") + ": File not found.\r\n");
}

TEST(WindowsFiles, TheBatchModeSplitsTheWholeCommandLineByItsOwnRules) {
  // Not the C runtime's rules: a backslash is an ordinary character, a quote
  // opens a stretch up to the next quote, touching stretches join, and two
  // quotes at the start of an argument count as a blank.
  struct Case {
    const char* name;
    std::string arguments;  // the command line after the program's path
    std::string printed;
  };
  const Case cases[] = {
      {"plain names", "a.idx  b.idx", "[a.idx]\r\n[b.idx]\r\n"},
      {"a quoted path with blanks", R"("C:\Films\My Film.en.idx" C:\Films\b.idx)",
       "[C:\\Films\\My Film.en.idx]\r\n[C:\\Films\\b.idx]\r\n"},
      {"a backslash before a quote stays", R"(a\"b c" d)", "[a\\b c]\r\n[d]\r\n"},
      {"touching stretches join", R"("ab"cd "e f"g)", "[abcd]\r\n[e fg]\r\n"},
      {"two quotes at the start are skipped", R"("" a.idx)", "[a.idx]\r\n"},
      {"two quotes between arguments too", R"(a.idx "" b.idx)", "[a.idx]\r\n[b.idx]\r\n"},
      {"names outside ASCII", "Ταινία.idx 日本.idx", "[Ταινία.idx]\r\n[日本.idx]\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::ChildRun run = testing::RunChildCommandLine(
        "\"" + std::string(BRAIDWELL_BATCH_PROBE_EXECUTABLE) + "\" " + c.arguments);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, c.printed);
  }
}

TEST(WindowsFiles, AnOutputNameTakenBeforeTheCommitIsNeverReplaced) {
  for (const char* taken : {"Out.sub", "Out.idx"}) {
    SCOPED_TRACE(taken);
    TempDir dir;
    {
      PendingOutputs outputs(dir.File("Out.sub"), dir.File("Out.idx"));
      // Hidden temporaries beside the outputs, never the outputs' names.
      EXPECT_EQ(outputs.TempSub().rfind(dir.path(), 0), 0u);
      EXPECT_NE(outputs.TempSub(), dir.File("Out.sub"));
      EXPECT_EQ(dir.Entries().size(), 2u);
      testing::WriteFile(outputs.TempSub(), "ours");
      testing::WriteFile(dir.File(taken), "theirs");
      EXPECT_THROW_MSG(outputs.Commit(), OutputNameTaken,
                       "The file " + dir.File(taken) + " already exists");
    }
    EXPECT_EQ(testing::ReadFile(dir.File(taken)), "theirs");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{taken});
  }
}

TEST(WindowsFiles, PositionedCallsLeaveThePositionAlone) {
  TempDir dir;
  const std::string path = dir.File("f.bin");
  testing::WriteFile(path, "0123456789");
  File file(path, File::Mode::kReadWrite);
  std::array<std::uint8_t, 3> bytes{};
  ASSERT_EQ(file.ReadSome(bytes), 3u);
  EXPECT_EQ(file.ReadSomeAt(bytes, 7), 3u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "789");
  const std::array<std::uint8_t, 2> patch{'A', 'B'};
  file.WriteAllAt(patch, 0);
  file.Truncate(8);
  EXPECT_EQ(file.ReadSome(bytes), 3u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "345") << "read on from where it was";
  file.Close();
  EXPECT_EQ(testing::ReadFile(path), "AB234567");

  File appended(path, File::Mode::kAppend);
  const std::array<std::uint8_t, 1> tail{'!'};
  appended.WriteAll(tail);
  appended.Close();
  EXPECT_EQ(testing::ReadFile(path), "AB234567!");
}

}  // namespace
}  // namespace braidwell
