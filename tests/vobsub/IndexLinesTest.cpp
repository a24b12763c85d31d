// Line reading and writing, and the stream count built on them.
#include <gtest/gtest.h>

#include "index/CountStreams.h"
#include "io/IoError.h"
#include "support/ExpectThrow.h"
#include "support/Fixtures.h"
#include "support/RecordingWindow.h"
#include "vobsub/IndexLines.h"

namespace braidwell::vobsub {
namespace {

using testing::TempDir;
using testing::WriteFile;

// Checks how text lines are read from and written to real files, and how the number of streams
// follows from those line rules. ReadAllLines loops on HasLine and ReadLine, so a table row can
// compare the complete list of lines that a byte string gives. CountStreams is run over the same
// kinds of line ends, with a RecordingWindow that notes how often the count lets the window work.
// Files are rewritten under one name inside a TempDir, so the rows of a table must run one after
// the other.
std::vector<std::string> ReadAllLines(const std::string& path) {
  LineReader reader(path);
  std::vector<std::string> lines;
  std::string line;
  while (reader.HasLine()) {
    reader.ReadLine(line);
    lines.push_back(line);
  }
  return lines;
}

TEST(LineReader, LineEnds) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  // What a CR does depends on the rest of the input: in "a\rb\nc" there is an LF, so the CR
  // vanishes and the first line is "ab", while "one\rtwo\r" has no LF and gives two lines. Some
  // literals are split after \x1A because a hex escape takes in following hex digits, and the "a"
  // or "b" that comes next would become part of it.
  const Case cases[] = {
      {"empty file", "", {}},
      {"LF", "a\nb\n", {"a", "b"}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"no final line end", "a\r\nb", {"a", "b"}},
      {"empty lines kept", "\r\n\r\nx", {"", "", "x"}},
      {"lone CR is dropped and ends nothing", "a\rb\nc", {"ab", "c"}},
      {"CR-only file: each CR ends a line", "one\rtwo\r\rthree\r", {"one", "two", "", "three"}},
      {"CR-only file ended by Ctrl-Z", "one\rtwo\r\x1A", {"one", "two"}},
      {"CR CR LF", "a\r\r\nb", {"a", "b"}},
      {"Ctrl-Z at a line start ends the file",
       "a\n\x1A"
       "index:\n",
       {"a"}},
      {"Ctrl-Z at the very start",
       "\x1A"
       "a\n",
       {}},
      {"Ctrl-Z inside a line is a character",
       "a\x1A"
       "b\n",
       {"a\x1A"
        "b"}},
      {"high bytes untouched", "\xE9\xFF\n", {"\xE9\xFF"}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir.File("in.idx"), c.bytes);
    EXPECT_EQ(ReadAllLines(dir.File("in.idx")), c.lines);
  }
}

TEST(LineReader, LongLinesAcrossBufferRefills) {
  TempDir dir;
  const std::string long_line(200'000, 'x');
  // 200,000 bytes are more than three buffers of 64 KiB, so one line has to be put together from
  // several refills without losing or repeating bytes.
  WriteFile(dir.File("in.idx"), long_line + "\r\n" + long_line + "y\r" + "\nz");
  EXPECT_EQ(ReadAllLines(dir.File("in.idx")),
            (std::vector<std::string>{long_line, long_line + "y", "z"}));
  // Lines that end in CR alone, one of them long, one CR LF among them past
  // the first buffer, its CR the buffer's last byte and its LF the next one's first.
  const std::string filler(64 * 1024 - 3, 'x');
  // The filler has 65,536 - 3 = 65,533 bytes. With the two bytes of "a\r" before it, the CR lands
  // at offset 65,535 and its LF at 65,536. The pair must still end one line: an empty string
  // between the filler and "z" would mean the LF was taken for a second line end.
  WriteFile(dir.File("in.idx"), "a\r" + filler + "\r\nz\r" + long_line + "\rw");
  EXPECT_EQ(ReadAllLines(dir.File("in.idx")),
            (std::vector<std::string>{"a", filler, "z", long_line, "w"}));
}

TEST(LineReader, ReadingPastTheEndGivesEmptyLines) {
  TempDir dir;
  WriteFile(dir.File("in.idx"), "only");
  LineReader reader(dir.File("in.idx"));
  std::string line;
  reader.ReadLine(line);
  EXPECT_EQ(line, "only");
  // Reading at the end clears the string; the old value "only" must not survive in the reused
  // variable.
  reader.ReadLine(line);
  EXPECT_EQ(line, "");
  EXPECT_FALSE(reader.HasLine());
}

TEST(LineWriter, EveryLineEndsInCrLf) {
  TempDir dir;
  const std::string long_line(100'000, 'q');
  {
    LineWriter writer(dir.File("out.idx"), LineWriter::Mode::kCreate);
    writer.WriteLine("a");
    writer.WriteLine("");
    writer.WriteLine(long_line);
    writer.Close();
  }
  {
    // Append mode starts after the bytes already there, so the lines of the first writer stay in
    // front of "b".
    LineWriter writer(dir.File("out.idx"), LineWriter::Mode::kAppend);
    writer.WriteLine("b");
    writer.Close();
  }
  EXPECT_EQ(testing::ReadFile(dir.File("out.idx")), "a\r\n\r\n" + long_line + "\r\nb\r\n");
}

TEST(LineTests, ContainsFindsTheTextAnywhere) {
  struct Case {
    std::string_view line;
    std::string_view text;
    bool contains;
  };
  // "indexindex:" needs a search that starts again after a partial match: the first try fails at
  // the sixth character, and the real match begins right there. An empty text is found in any
  // line.
  const Case cases[] = {
      {"index:", "index:", true},
      {"id: en, index: 0", "index:", true},
      {"xx index:", "index:", true},
      {"index", "index:", false},
      {"ndex: index", "index:", false},
      {"indexindex:", "index:", true},
      {"langidx: 0", "index:", false},
      {"langidx: 0", "langidx:", true},
      {"INDEX:", "index:", false},
      {"", "index:", false},
      {"x", "index:", false},
      {"::::", "::", true},
      {"a", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " / " + std::string(c.text));
    EXPECT_EQ(Contains(c.line, c.text), c.contains);
  }
}

TEST(CountStreams, CountsLinesContainingIndex) {
  struct Case {
    const char* name;
    std::string bytes;
    int count;
  };
  // The count goes by lines and by the bare text "index:", so a comment line counts and three
  // matches on one line count once.
  const Case cases[] = {
      {"language index line is not a stream", "langidx: 0\r\nid: en, index: 0\r\n", 1},
      {"id line without index: counts nothing", "id: en\r\n", 0},
      {"case matters", "id: en, INDEX: 0\r\n", 0},
      {"a comment with index: counts", "# index: here\r\nid: en, index: 0\r\n", 2},
      {"counted once per line", "index: index: index:\n", 1},
      {"CR-only lines are lines too", "id: en, index: 0\rid: it, index: 1\r", 2},
      {"last line without line end", "a\nid: en, index: 0", 1},
      {"nothing after Ctrl-Z", "id: en, index: 0\n\x1Aid: it, index: 1\n", 1},
      {"empty file", "", 0},
  };
  TempDir dir;
  testing::RecordingWindow window;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir.File("in.idx"), c.bytes);
    EXPECT_EQ(index::CountStreams(dir.File("in.idx"), window), c.count);
  }
}

TEST(CountStreams, LetsTheWindowWorkOncePerLine) {
  TempDir dir;
  WriteFile(dir.File("in.idx"), "a\nb\nc\n");
  testing::RecordingWindow window;
  (void)index::CountStreams(dir.File("in.idx"), window);
  // Three lines give three calls; the LF at the end does not open a fourth line.
  EXPECT_EQ(window.process_messages_calls, 3);
}

TEST(CountStreams, UnreadableFilesFailWithTheirMessage) {
  TempDir dir;
  testing::RecordingWindow window;
  struct Case {
    const char* name;
    std::string path;
    const char* message;
  };
  // A missing file and a missing folder on the way to it fail with different messages, so the two
  // cases cannot be merged.
  const Case cases[] = {
      {"missing file", dir.File("none.idx"), "File not found"},
      {"missing folder", dir.File("none/a.idx"), "Invalid filename"},
      {"a folder", dir.path(), "File access denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW_MSG((void)index::CountStreams(c.path, window), IoError, c.message);
  }
}

}  // namespace
}  // namespace braidwell::vobsub
