// The console program: exit statuses, what goes to stdout and stderr, and one
// real run of the executable.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "cli/ConsoleProgram.h"
#include "io/File.h"
#include "support/ChildProcess.h"
#include "support/Fixtures.h"
#include "support/PictureFixtures.h"

namespace braidwell::cli {
namespace {

using testing::TempDir;

// Runs the console merge inside the test process through RunConsole, with string streams standing
// in for stdout and stderr, and holds the exit status and both texts of each run in a ConsoleRun.
// Tests write small idx/sub pairs into a TempDir, run command lines over them, often from a table,
// and then look at the folder or the merged files. Where a table shares one folder, its cases run
// in order and an earlier merge decides what a later one meets. The last test starts the built
// executable as a child process instead.
struct ConsoleRun {
  int status;
  std::string out;
  std::string err;
};

// The terminal flag goes straight to RunConsole. It is false by default, so that stderr holds no
// status or progress and can be compared exactly.
ConsoleRun RunInProcess(const std::vector<std::string>& arguments, bool terminal = false) {
  std::ostringstream out, err;
  const int status = RunConsole(arguments, out, err, terminal);
  return {status, out.str(), err.str()};
}

// Also a marker in the tables: an expected err that ends in this text is compared only as a
// beginning, so the rest of the usage text may change without touching the cases.
constexpr char kUsageStart[] = "Usage: braidwell-mux";

TEST(Console, ExitStatusesAndStreams) {
  TempDir dir;
  const std::string a = testing::WritePair(dir, "A", {"en"});
  const std::string b = testing::WritePair(dir, "B", {"it"});
  const std::string bad = testing::WritePair(dir, "C", {"el"});
  // Replaces only the .sub of pair C. Its index stays good, so the failure must come from the 15
  // bytes that make no whole pack, and the message must name C.sub rather than the index given as
  // argument.
  testing::WriteFile(dir.File("C.sub"), "not whole packs");
  const std::string hex = testing::WritePair(dir, "D", {"de"});
  // The reverse of pair C: the .sub stays as written, and the filepos holds two z, which are no
  // hex digits.
  testing::WriteFile(hex, "id: de, index: 0\ntimestamp: 00:00:01:000, filepos: 0000zz000\n");
  testing::MakeFolder(dir.File("out"));
  // Only the .sub is there, without a Taken.idx, so the refusal of out/Taken.IDX can come only
  // from the .sub. The test compares the name in that refusal with the extension in lower case.
  testing::WriteFile(dir.File("out/Taken.sub"), "theirs");
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string out;  // exactly
    std::string err;  // exactly; up to the usage text when it ends in kUsageStart
  };
  // The order matters, as all cases share one folder. "merged, warnings first" writes A.Muxed.sub
  // and A.Muxed.idx, and "outputs exist now" is refused only because they are there. Cases before
  // the merge must write nothing, and the later cases that get as far as the outputs use -o to
  // keep clear of the taken names.
  const Case cases[] = {
      {"version", {"--version"}, 0, "braidwell-mux 1.7.0.0\n", ""},
      {"short version", {"-V"}, 0, "braidwell-mux 1.7.0.0\n", ""},
      {"help", {"--help"}, 0, "", ""},
      {"short help", {"-h", a, b}, 0, "", ""},
      {"no arguments", {}, 1, "", kUsageStart},
      {"s1 first", {"s1", a, b}, 1, "", kUsageStart},
      {"unknown option",
       {"--frobnicate", a, b},
       1,
       "",
       std::string("braidwell-mux: unknown option --frobnicate\n") + kUsageStart},
      {"one argument", {a}, 1, "", "braidwell-mux: Load from 2 to 99 vobsub files\n"},
      {"a refusal keeps its message whole on its line",
       {a, dir.File("none.idx")},
       1,
       "",
       "braidwell-mux: Please select two or more vobsubs\r[idx/sub must have the same name!]\n"
       "braidwell-mux: warning: " +
           dir.File("none.idx") + ": no such file, skipped\n"},
      {"a failure names its file",
       {bad, a},
       2,
       "",
       "braidwell-mux: " + dir.File("C.sub") + ": Read beyond end of file.\n"},
      {"a bad filepos names its index",
       {a, hex},
       2,
       "",
       "braidwell-mux: " + hex + ": No Hex-Number.\n"},
      {"merged, warnings first",
       {"--", a, dir.File("none.idx"), b},
       0,
       dir.File("A.Muxed.sub") + "\n" + dir.File("A.Muxed.idx") + "\n",
       "braidwell-mux: warning: " + dir.File("none.idx") + ": no such file, skipped\n"},
      {"outputs exist now",
       {a, b},
       1,
       "",
       "braidwell-mux: The file " + dir.File("A.Muxed.idx") + "/sub" + " already exists.\n"},
      {"-o names the outputs",
       {"-o", dir.File("out/Both.idx"), a, b},
       0,
       dir.File("out/Both.sub") + "\n" + dir.File("out/Both.idx") + "\n",
       ""},
      // The folder the outputs go in is named, not the outputs.
      {"-o into a missing folder",
       {"-o", dir.File("none/such/Both.idx"), a, b},
       2,
       "",
       "braidwell-mux: " + dir.File("none/such") + ": Folder not found.\n"},
      {"-o into a file taken for a folder",
       {"-o", a + "/Both.idx", a, b},
       2,
       "",
       "braidwell-mux: " + a + ": Folder not found.\n"},
      {"-o in any letter case, its .sub taken",
       {a, b, "-o", dir.File("out/Taken.IDX")},
       1,
       "",
       "braidwell-mux: The file " + dir.File("out/Taken.idx") + "/sub" + " already exists.\n"},
      {"-o to a name not ending in .idx",
       {"-o", dir.File("out/Both.sub"), a, b},
       1,
       "",
       "braidwell-mux: -o needs a path ending in .idx, not " + dir.File("out/Both.sub") + "\n" +
           kUsageStart},
      {"-o without its value",
       {a, b, "-o"},
       1,
       "",
       std::string("braidwell-mux: -o needs a value\n") + kUsageStart},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ConsoleRun run = RunInProcess(c.arguments);
    EXPECT_EQ(run.status, c.status);
    // Matches "help" and "short help". Their out in the table is left empty and is not compared;
    // it is enough that the usage line is somewhere in stdout. Their empty err is still compared
    // exactly below.
    if (std::string(c.name).ends_with("help")) {
      EXPECT_NE(run.out.find("Usage: braidwell-mux"), std::string::npos);
    } else {
      EXPECT_EQ(run.out, c.out);
    }
    // An empty err does not end in the usage text, so it takes the exact branch and the run must
    // write nothing to stderr. A message followed by kUsageStart must stand at the very start, so
    // nothing may come before it.
    if (c.err.ends_with(kUsageStart)) {
      EXPECT_TRUE(run.err.starts_with(c.err)) << run.err;
    } else {
      EXPECT_EQ(run.err, c.err);
    }
  }
  // The refused -o cases must add nothing: no Taken.idx beside Taken.sub, and no file from the
  // name that ended in .sub.
  EXPECT_EQ(testing::FolderEntries(dir.File("out")),
            (std::vector<std::string>{"Both.idx", "Both.sub", "Taken.sub"}));
}

TEST(Console, EachListedOutputStaysOnItsLine) {
  // GTEST_SKIP leaves the test at once, so no file with such a name is tried where names cannot
  // hold these bytes.
  if (!testing::kNamesHoldAnyByte) GTEST_SKIP() << "names here hold no such bytes";
  TempDir dir;
  const std::string a = testing::WritePair(dir, "A", {"en"});
  const std::string b = testing::WritePair(dir, "B", {"it"});
  struct Case {
    const char* name;
    std::string base;    // of the outputs, as written
    std::string listed;  // the base as stdout shows it
  };
  // A control byte is shown as four characters, a backslash, x and two hex digits: the newline in
  // "New\nLine" becomes \x0A. A script that reads stdout line by line then still gets one output
  // per line.
  const Case cases[] = {
      {"a newline", "New\nLine", "New\\x0ALine"},
      {"a carriage return, a tab, a delete", "A\rB\tC\x7F", "A\\x0DB\\x09C\\x7F"},
      // Bytes that are not UTF-8 break no line: the path stands as it is.
      {"a byte that is not UTF-8, beside UTF-8", "Caf\xE9 Caf\xC3\xA9", "Caf\xE9 Caf\xC3\xA9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases merge the same two inputs into one folder. They do not refuse each other because
    // each base gives its own output names.
    const ConsoleRun run = RunInProcess({"-o", dir.File(c.base + ".idx"), a, b});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, dir.File(c.listed + ".sub") + "\n" + dir.File(c.listed + ".idx") + "\n");
    // The files themselves have the names asked for.
    EXPECT_TRUE(RegularFileExists(dir.File(c.base + ".sub")));
    EXPECT_TRUE(RegularFileExists(dir.File(c.base + ".idx")));
  }
}

// Input options change the input after them; a bad value, a clash or options
// with no input after them end the program before any file is read or written.
TEST(Console, InputOptions) {
  TempDir dir;
  const std::string a = testing::WritePair(dir, "A", {"en"});
  const std::string b = testing::WritePair(dir, "B", {"it", "de"});
  const std::string none = dir.File("none.idx");  // never read: the refusals come first
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string err;  // the line before the usage text
  };
  // Most cases name none.idx, so reading the inputs before checking the options would show up as
  // another message. In "two inputs' defaults" the first --default is followed by a path, not a
  // number, and so takes no value, while the second takes 1; the clash is counted over the inputs.
  // In the last case both "soon" and "xx" are bad, and the one further left is reported.
  const Case cases[] = {
      {"a language that is none",
       {"--language", "xx", none, b},
       "--language: xx names no language"},
      {"a frame-rate change that is none",
       {none, "--fps", "26:25", b},
       "--fps: 26:25 is not a frame-rate change (rates: 23.976, 24, 25, 29.97, 30, 50, 59.94, "
       "film, pal, ntsc)"},
      {"a shift and a sync",
       {"--sync", "1s=2s", "--shift", "+1s", none, b},
       "--shift: +1s cannot go with --sync"},
      {"a third sync",
       {"--sync", "1s=2s", "--sync", "3s=4s", "--sync", "5s=6s", none, b},
       "--sync: 5s=6s: a third sync point; give one or two"},
      {"both forced options",
       {none, "--forced-only", "--no-forced", b},
       "--forced-only and --no-forced cannot go together"},
      {"two inputs' defaults",
       {"--default", none, "--default", "1", b},
       "--default: given for 2 inputs; the merged pair has one default stream"},
      {"options after the last input",
       {none, b, "--name", "Italiano", "--forced-only"},
       "no input after --name Italiano --forced-only: an input's options go before it"},
      {"a value missing", {none, b, "--shift"}, "--shift needs a value"},
      {"the first refusal wins",
       {"--shift", "soon", none, "--language", "xx", b},
       "--shift: soon is not a time (1.5s, 800ms or H:MM:SS.mmm, after + or -)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ConsoleRun run = RunInProcess(c.arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // The message has a line of its own, and the usage text begins on the next one.
    const std::string expected = "braidwell-mux: " + c.err + "\n" + kUsageStart;
    EXPECT_TRUE(run.err.starts_with(expected)) << run.err;
  }
  // Has to come before the good run below, which adds the A.Muxed files. Up to here the folder may
  // hold just the two pairs it began with.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"A.idx", "A.sub", "B.idx", "B.sub"}));

  // Good values pass, each to its input, and the mux runs.
  const ConsoleRun run =
      RunInProcess({"--language", "it", "--name", "Italiano", "--fps", "ntsc:25", a, "--shift",
                    "+1.5s", "--fps", "pal:film", "--default", "1", "--no-forced", b});
  // Options belong to the next path: the language, the name and ntsc:25 go to a, while the shift,
  // pal:film, the default and --no-forced go to b. The reports checked below show the split: 2
  // subtitles fitted for a, 4 for b with its two streams.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, dir.File("A.Muxed.sub") + "\n" + dir.File("A.Muxed.idx") + "\n");
  // Each input's edits are said, before any warning.
  EXPECT_TRUE(run.err.starts_with("braidwell-mux: " + a +
                                  ": language it; named \"Italiano\"; 2 subtitles fitted from "
                                  "29.97 to 25 fps (") &&
              run.err.find("\nbraidwell-mux: " + b +
                           ": stream 1 is the default; 4 subtitles fitted from 25 to 23.976 fps "
                           "and moved by +1.500 s (") != std::string::npos)
      << run.err;
}

// Warnings alone do not change the status: the pair is written, its names are listed and the
// program ends with 0.
TEST(Console, WarningsOfAMergeThatSucceeds) {
  TempDir dir;
  const std::string a = testing::WritePair(dir, "A", {"en"});
  // One stream from A and 32 from B make 33, one more than the 32 the first warning speaks of.
  const std::string b = testing::WritePair(dir, "B", std::vector<std::string>(32, "it"), 1);
  std::string idx = testing::ReadFile(b);
  // Changes the frame size of B only, so that it differs from the first input's. If the index held
  // no "720x576", find would give npos and replace would throw, so the test cannot go on with an
  // unchanged index.
  idx.replace(idx.find("720x576"), 7, "720x480");
  testing::WriteFile(b, idx);
  const ConsoleRun run = RunInProcess({a, b});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, dir.File("A.Muxed.sub") + "\n" + dir.File("A.Muxed.idx") + "\n");
  // Compared as a whole, which fixes the order of the two warnings and allows no third line.
  EXPECT_EQ(run.err,
            "braidwell-mux: warning: the merged pair has 33 streams: players show at most 32, and "
            "ffmpeg refuses the whole pair\n"
            "braidwell-mux: warning: " +
                b +
                ": its frame size differs from the first input's; the merged pair shows it with "
                "the first input's colours and frame size (braidwell-mux --fit-frame moves its "
                "subtitles into that frame)\n");
}

// An input whose streams the merged pair cannot show, because its index
// declares none or its id lines do not read as such, is named with why; the
// mux goes on with the others.
TEST(Console, InputsWithoutReadableStreamsAreNamed) {
  // The change is a plain function pointer, which lambdas without captures convert to. It takes
  // the text by value, so each lambda edits its own copy and returns it.
  struct Case {
    const char* name;
    std::string (*change)(std::string);  // of the index text
    std::string warning;                 // after the path
  };
  // The first change cuts everything from the id line to the end, so no "index:" is left to count.
  // The other two keep the word "index:" and spoil only the "id: " at the start, which is why
  // their warning speaks of 1 line.
  const Case cases[] = {
      {"no stream at all", [](std::string idx) { return idx.erase(idx.find("id: el")); },
       ": its index declares no stream (no \"id:\" line with \"index:\"), so the merged pair "
       "shows nothing of it"},
      {"tabs after the colons",
       [](std::string idx) {
         // The search may start again at the same place: once the blank is a tab, ": " no longer
         // matches there, so the loop moves on and ends.
         for (std::size_t at = idx.find(": "); at != std::string::npos; at = idx.find(": ", at))
           idx[at + 1] = '\t';
         return idx;
       },
       ": 1 line holds \"index:\", but none begins a stream (\"id: \" at the start), so the "
       "merged pair shows nothing of it"},
      {"no blank after id:",
       [](std::string idx) { return idx.replace(idx.find("id: el"), 6, "id:el"); },
       ": 1 line holds \"index:\", but none begins a stream (\"id: \" at the start), so the "
       "merged pair shows nothing of it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case: every run writes A.Muxed, and in a shared folder the second
    // would be refused because the outputs exist.
    TempDir dir;
    const std::string a = testing::WritePair(dir, "A", {"en"});
    const std::string b = testing::WritePair(dir, "B", {"it"});
    const std::string odd = testing::WritePair(dir, "C", {"el"});
    testing::WriteFile(odd, c.change(testing::ReadFile(odd)));
    // The odd pair stands between the two good ones, so the run must go on past it to reach b.
    const ConsoleRun run = RunInProcess({"--keep-palette", a, odd, b});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "braidwell-mux: warning: " + odd + c.warning + "\n");
    // Stream 1 of the merged pair must be B's only stream. A's is 0, and the odd input takes no
    // number; had it taken one, B's stream would be 2.
    EXPECT_EQ(testing::StreamTimes(dir.File("A.Muxed.idx"), 1).size(),
              testing::StreamTimes(b, 0).size());
  }
}

// An index whose lines end in CR alone is read line by line, as ffmpeg and
// VLC read it: its streams are joined and edited, in lines that end in CR LF.
TEST(Console, AnIndexWhoseLinesEndInCrAloneIsJoined) {
  TempDir dir;
  const std::string a = testing::WritePair(dir, "A", {"en"});
  const std::string b = testing::WritePair(dir, "B", {"it", "de"});
  // Read before the index is rewritten, so the expected times come from the file with its usual
  // line ends.
  const std::vector<std::int64_t> times = testing::StreamTimes(b, 1);
  std::string idx = testing::ReadFile(b);
  // Taking every LF out of CR LF line ends leaves the CR alone.
  std::erase(idx, '\n');
  testing::WriteFile(b, idx);
  const ConsoleRun run = RunInProcess({a, "--shift", "+1s", b});
  // ASSERT ends the test here, because the lines below read a merged index that a failed run would
  // not have written.
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string merged = dir.File("A.Muxed.idx");
  // B's stream 1, "de", is stream 2 in the merged pair, after A's one stream and B's "it".
  std::vector<std::int64_t> shifted = testing::StreamTimes(merged, 2);
  // Equal sizes keep shifted[i] in range in the loop below, and the check for empty times keeps
  // that loop from passing without comparing anything. The shift of +1s is 1000 in these
  // milliseconds.
  ASSERT_EQ(shifted.size(), times.size());
  ASSERT_FALSE(times.empty());
  for (std::size_t i = 0; i < times.size(); ++i) EXPECT_EQ(shifted[i], times[i] + 1000) << i;
  const std::string text = testing::ReadFile(merged);
  // A CR left alone at the end of a line would make the CRs outnumber the LFs.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), std::count(text.begin(), text.end(), '\n'));
}

TEST(Console, OnATerminalARefusalsCarriageReturnStartsALine) {
  TempDir dir;
  const std::string a = testing::WritePair(dir, "A", {"en"});
  // The second path exists nowhere, which leaves one pair and brings the same refusal as in the
  // table of exit statuses. There, without a terminal, its carriage return is kept; here it must
  // come out as a newline.
  const ConsoleRun run = RunInProcess({a, a + ".missing"}, true);
  EXPECT_EQ(run.status, 1);
  // Looked for as a piece, since a run on a terminal may write other text to stderr too.
  EXPECT_NE(run.err.find("braidwell-mux: Please select two or more vobsubs\n[idx/sub must have "
                         "the same name!]\n"),
            std::string::npos)
      << run.err;
}

TEST(Console, StatusAndProgressOnlyOnATerminal) {
  TempDir dir;
  const std::string a = testing::WritePair(dir, "A", {"en"});
  const std::string b = testing::WritePair(dir, "B", {"it"});
  EXPECT_EQ(RunInProcess({a, b}, false).err, "");
  // The first run has written these two files. Left in place, they would make the second run end
  // with a refusal instead of a merge.
  testing::RemoveFile(dir.File("A.Muxed.idx"));
  testing::RemoveFile(dir.File("A.Muxed.sub"));
  const ConsoleRun run = RunInProcess({a, b}, true);
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.err.find("Muxing *.SUB..."), std::string::npos);
  EXPECT_NE(run.err.find("All Done"), std::string::npos);
}

TEST(Console, TheExecutableMergesAPair) {
  TempDir dir;
  const std::string a = testing::WritePair(dir, "Film en", {"en"});
  const std::string b = testing::WritePair(dir, "Film it", {"it"});
  // The blanks in both file names show that each path reaches the program as one argument.
  const testing::ChildRun run = testing::RunChild({BRAIDWELL_MUX_EXECUTABLE, a, b});
  EXPECT_EQ(run.status, 0) << run.output;
  // The line ends come from kConsoleLineEnd, not from a bare newline as in the tests above,
  // because this text has passed through a real process.
  EXPECT_EQ(run.output, dir.File("Film en.Muxed.sub") + testing::kConsoleLineEnd +
                            dir.File("Film en.Muxed.idx") + testing::kConsoleLineEnd);
  // A's subtitles keep 0x20, the number of a pair's first stream, and B's carry 0x21 as the second
  // stream. B's follow after A's.
  EXPECT_EQ(testing::SubstreamNumbers(testing::ReadFile(dir.File("Film en.Muxed.sub"))),
            (std::vector<int>{0x20, 0x20, 0x21, 0x21}));
}

}  // namespace
}  // namespace braidwell::cli
