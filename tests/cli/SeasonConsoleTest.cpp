// braidwell-mux --batch and --media-names on a console: what each refuses, the
// report on stdout, the exit statuses, and the names the outputs get.
#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "cli/ConsoleProgram.h"
#include "cli/Interruption.h"
#include "io/File.h"
#include "support/Fixtures.h"
#include "support/PictureFixtures.h"
#include "support/TimingPairs.h"

namespace braidwell::cli {
namespace {

using testing::TempDir;

// Runs the console program in-process: RunConsole gets an argument list and two string streams,
// and its exit status, both texts and the files left in a temporary folder are compared with what
// is expected. The cases of a table share one folder and run in order, so what one case writes is
// there for the later ones. AltNames reads the stream names back out of a written index. The two
// tests outside Windows raise SIGINT before or during a run and check which outputs remain.
constexpr char kUsageStart[] = "Usage: braidwell-mux";

// The alt: names of an index, in order.
std::vector<std::string> AltNames(const std::string& idx_path) {
  std::vector<std::string> names;
  std::istringstream in(testing::ReadFile(idx_path));
  for (std::string line; std::getline(in, line);) {
    // getline drops the newline but keeps a carriage return before it, so an index with CRLF line
    // ends would otherwise give names that end in one.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("alt: ")) names.push_back(line.substr(5));
  }
  return names;
}

// Five pairs form three groups: E01 has two languages to join, E02 has two inputs that both claim
// the default stream, and E03 has a single pair.
TEST(SeasonConsole, ReportsStatusesAndRefusals) {
  TempDir dir;
  testing::MakeFolder(dir.File("season"));
  testing::WritePair(dir, "season/Show.E01.en", {"en"});
  testing::WritePair(dir, "season/Show.E01.it", {"it"});
  testing::WritePair(dir, "season/Show.E02.en.default", {"en"});
  testing::WritePair(dir, "season/Show.E02.it.default", {"it"});
  testing::WritePair(dir, "season/Show.E03.fr", {"fr"});
  const std::string season = dir.File("season");
  const std::string missing = dir.File("missing");
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string out;  // exactly
    std::string err;  // exactly; up to the usage text when it ends in kUsageStart
  };
  // The counts add up to the three groups: 2 + 0 + 1 + 0 + 0. The dry run counts E02 among those
  // to join; its refusal is expected from the real runs.
  const std::string plan =
      "[1/3] Show.E01: en it → Show.E01.idx (would join)\n"
      "[2/3] Show.E02: en(default) it(default) → Show.E02.idx (would join)\n"
      "[3/3] Show.E03: fr left alone (one pair)\n"
      "3 groups: 2 to join, 0 already done, 1 left alone, 0 refused, 0 failed\n";
  // Used by both real runs: the refused group gets no output, so the second run meets it as the
  // first did and refuses it again.
  const std::string refused_default =
      "[2/3] Show.E02: en(default) it(default) → refused: --default: given for 2 inputs; the "
      "merged pair has one default stream\n";
  // The order matters. The refusals and the dry run must write nothing, or the first real run
  // would report E01 as already done; the last case repeats that run and finds the pair it wrote.
  // The missing folder stands after a good one, and the empty stdout shows that no group of the
  // good one was reported.
  const Case cases[] = {
      {"no folder",
       {"--batch"},
       1,
       "",
       std::string("braidwell-mux: --batch needs a folder\n") + kUsageStart},
      {"-o with it",
       {"--batch", "-o", dir.File("x.idx"), season},
       1,
       "",
       std::string("braidwell-mux: -o does not go with --batch: each group is named after its "
                   "base\n") +
           kUsageStart},
      {"an input's option with it",
       {"--batch", "--language", "it", season},
       1,
       "",
       std::string("braidwell-mux: --language does not go with --batch\n") + kUsageStart},
      // With --batch there is no input to take a value, good or bad.
      {"a bad value of an input's option with it",
       {"--batch", "--shift", "soon", season},
       1,
       "",
       std::string("braidwell-mux: --shift does not go with --batch\n") + kUsageStart},
      {"a bad -o with it",
       {"--batch", "-o", "x.txt", season},
       1,
       "",
       std::string("braidwell-mux: -o does not go with --batch: each group is named after its "
                   "base\n") +
           kUsageStart},
      {"--align-to-stream with it",
       {"--batch", "--align", "--align-to-stream", "x", season},
       1,
       "",
       std::string("braidwell-mux: --align-to-stream does not go with --batch: each group is "
                   "aligned to its first stream\n") +
           kUsageStart},
      {"--order without it",
       {"--order", "de", season, season},
       1,
       "",
       std::string("braidwell-mux: --order goes with --batch\n") + kUsageStart},
      {"--dry-run without it",
       {"--dry-run", season, season},
       1,
       "",
       std::string("braidwell-mux: --dry-run goes with --batch or with --align before an input: "
                   "it reports what they would do\n") +
           kUsageStart},
      {"an order of no language",
       {"--batch", "--order", "de,xx", season},
       1,
       "",
       std::string("braidwell-mux: --order: xx names no language\n") + kUsageStart},
      {"a missing folder",
       {"--batch", season, missing},
       2,
       "",
       "braidwell-mux: " + missing + ": Folder not found.\n"},
      {"a dry run",
       {"--batch", "--dry-run", season},
       0,
       "Dry run: nothing is written.\n" + plan,
       ""},
      {"a refused group",
       {"--batch", season},
       1,
       "[1/3] Show.E01: en it → Show.E01.idx\n" + refused_default +
           "[3/3] Show.E03: fr left alone (one pair)\n"
           "3 groups: 1 joined, 0 already done, 1 left alone, 1 refused, 0 failed\n",
       ""},
      {"done after the first run",
       {"--batch", season},
       1,
       "[1/3] Show.E01: en it → Show.E01.idx (already done)\n" + refused_default +
           "[3/3] Show.E03: fr left alone (one pair)\n"
           "3 groups: 0 joined, 1 already done, 1 left alone, 1 refused, 0 failed\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream out, err;
    const int status = RunConsole(c.arguments, out, err, false);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(out.str(), c.out);
    // An expectation that ends in the usage text's first words is compared as a beginning, so the
    // rest of that text can change without touching the table. An empty expectation takes the
    // other branch and requires an empty stderr.
    if (c.err.ends_with(kUsageStart)) {
      EXPECT_TRUE(err.str().starts_with(c.err)) << err.str();
    } else {
      EXPECT_EQ(err.str(), c.err);
    }
  }
  EXPECT_EQ(AltNames(dir.File("season/Show.E01.idx")),
            (std::vector<std::string>{"English", "Italian"}));
  // Five pairs of two files make 10, and the joined E01 pair adds 2. A file left behind by the
  // refused E02 would raise the count.
  EXPECT_EQ(testing::FolderEntries(season).size(), 12u);
}

TEST(SeasonConsole, MediaNamesForOneMux) {
  TempDir dir;
  // The languages inside the files, xx and und, give way to those of the file names, as the ids
  // checked at the end show: en for the first input, it for both streams of the second.
  const std::string en = testing::WritePair(dir, "Film.en.sdh", {"xx"});
  const std::string it = testing::WritePair(dir, "Film.it.forced", {"it", "und"});
  const std::string other = testing::WritePair(dir, "Other.de", {"de"});
  const std::string not_named =
      "--media-names needs inputs of one base, each named <base>.<language>[.<flag>...].idx";
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string refusal;                 // the usage error's line; empty: merged
    std::vector<std::string> alt_names;  // of Film.idx
  };
  // The refusals come first because each checks that Film.idx is absent, and the last case creates
  // it.
  const Case cases[] = {
      {"bases differ", {"--media-names", en, other}, not_named, {}},
      {"a name without a language", {"--media-names", en, dir.File("Film.idx")}, not_named, {}},
      {"with -o",
       {"--media-names", "-o", dir.File("Mine.idx"), en, it},
       "-o does not go with --media-names, which names the output",
       {}},
      // The user's own name of a stream wins over the one its file's name gives.
      {"named for media",
       {"--media-names", en, "--name", "1:Mine", it},
       "",
       {"English (SDH)", "Italian (forced)", "Mine"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream out, err;
    const int status = RunConsole(c.arguments, out, err, false);
    if (!c.refusal.empty()) {
      EXPECT_EQ(status, 1);
      EXPECT_TRUE(err.str().starts_with("braidwell-mux: " + c.refusal + "\n" + kUsageStart))
          << err.str();
      EXPECT_FALSE(RegularFileExists(dir.File("Film.idx")));
      continue;
    }
    EXPECT_EQ(status, 0) << err.str();
    EXPECT_EQ(out.str(), dir.File("Film.sub") + "\n" + dir.File("Film.idx") + "\n");
    // The --name option stands before the second input and applies to it: 1 is that input's second
    // stream, counted from 0. So the third merged stream is Mine, while the second keeps Italian
    // (forced).
    EXPECT_EQ(AltNames(dir.File("Film.idx")), c.alt_names);
    const std::string merged = testing::ReadFile(dir.File("Film.idx"));
    EXPECT_NE(merged.find("id: en, index: 0"), std::string::npos);
    EXPECT_NE(merged.find("id: it, index: 1"), std::string::npos);
    EXPECT_NE(merged.find("id: it, index: 2"), std::string::npos);
  }
}

// --align anywhere on a --batch line aligns every later pair of each group:
// the alignment's line stands under its group's, a dry run's as a join's.
TEST(SeasonConsole, AlignsEachGroupUnderItsLine) {
  TempDir dir;
  std::mt19937 random(51);
  const auto film = testing::MakeFilm(random, 200);
  testing::Retiming moved;
  moved.offset_ms = 2500;
  const std::string de = testing::WriteTimedPair(dir, "Film.de", film, "de");
  const std::string en =
      testing::WriteTimedPair(dir, "Film.en", testing::Retime(film, moved, random).subtitles, "en");
  // This prefix stops at the plus sign and leaves the amount found open. Film.de comes first in
  // the group, so it is the pair the other is aligned to.
  const std::string aligned = "  " + en + ": aligned to " + de + ": +";
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string first_line;
    std::string summary;
    bool writes;
  };
  // The dry run has to come first: it must leave nothing behind, or the second case would find the
  // group already done.
  const Case cases[] = {
      {"a dry run",
       {"--batch", "--dry-run", "--align", dir.path()},
       "[1/1] Film: de en → Film.idx (would join)",
       "1 group: 1 to join, 0 already done, 0 left alone, 0 refused, 0 failed",
       false},
      {"joined, --align after the folder",
       {"--batch", dir.path(), "--align"},
       "[1/1] Film: de en → Film.idx",
       "1 group: 1 joined, 0 already done, 0 left alone, 0 refused, 0 failed",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream out, err;
    EXPECT_EQ(RunConsole(c.arguments, out, err, false), 0) << err.str();
    std::istringstream lines(out.str());
    std::vector<std::string> report;
    for (std::string line; std::getline(lines, line);) report.push_back(line);
    if (!c.writes) report.erase(report.begin());  // "Dry run: nothing is written."
    ASSERT_EQ(report.size(), 3u) << out.str();
    EXPECT_EQ(report[0], c.first_line);
    EXPECT_TRUE(report[1].starts_with(aligned)) << report[1];
    EXPECT_EQ(report[2], c.summary);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(RegularFileExists(dir.File("Film.idx")), c.writes);
  }
}

#ifndef _WIN32
// A stream that raises SIGINT once its first line is out: the moment the
// first group is reported, its outputs in place.
class InterruptedAfterFirstLine : public std::streambuf {
 public:
  [[nodiscard]] const std::string& text() const { return text_; }

 protected:
  // No put area is ever set, so the characters written to the stream arrive here one at a time,
  // and the signal is raised right at the newline, before the program can write on.
  int_type overflow(int_type c) override {
    // An eof argument carries no character to store; the return value must differ from eof, which
    // would report a failed write.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    text_.push_back(traits_type::to_char_type(c));
    // The flag is set once raise has succeeded, and later newlines then raise no more; after a
    // failure the next newline tries again.
    if (c == '\n' && !raised_) raised_ = ::raise(SIGINT) == 0;
    return c;
  }

 private:
  std::string text_;
  bool raised_ = false;
};

// A SIGINT after a group's line: that group stays as reported, whole, and no
// later group starts.
TEST(SeasonConsole, AnInterruptionKeepsTheGroupsReported) {
  TempDir dir;
  testing::WritePair(dir, "Show.E01.en", {"en"});
  testing::WritePair(dir, "Show.E01.it", {"it"});
  testing::WritePair(dir, "Show.E02.en", {"en"});
  testing::WritePair(dir, "Show.E02.it", {"it"});
  // Declared before the streams, so it is in place when the first newline raises the signal and is
  // destroyed after them.
  const InterruptionsHeld held;
  InterruptedAfterFirstLine buffer;
  std::ostream out(&buffer);
  std::ostringstream err;
  EXPECT_EQ(RunConsole({"--batch", dir.path()}, out, err, false), 128 + SIGINT);
  EXPECT_EQ(buffer.text(), "[1/2] Show.E01: en it → Show.E01.idx\n");
  EXPECT_EQ(AltNames(dir.File("Show.E01.idx")), (std::vector<std::string>{"English", "Italian"}));
  EXPECT_TRUE(RegularFileExists(dir.File("Show.E01.sub")));
  EXPECT_FALSE(RegularFileExists(dir.File("Show.E02.idx")));
  EXPECT_FALSE(RegularFileExists(dir.File("Show.E02.sub")));
}

// A SIGINT that waits from the start: the first group's outputs, made or under
// way, go, no later group starts, and the exit status is 128 + 2.
TEST(SeasonConsole, AnInterruptionLeavesNoGroupUnderWayBehind) {
  TempDir dir;
  testing::WritePair(dir, "Show.E01.en", {"en"});
  testing::WritePair(dir, "Show.E01.it", {"it"});
  testing::WritePair(dir, "Show.E02.en", {"en"});
  testing::WritePair(dir, "Show.E02.it", {"it"});
  const std::vector<std::string> before = dir.Entries();
  // By default SIGINT ends the process, so this has to exist before the raise below; the run that
  // starts afterwards still has to notice the signal.
  const InterruptionsHeld held;
  ASSERT_EQ(::raise(SIGINT), 0);
  std::ostringstream out, err;
  EXPECT_EQ(RunConsole({"--batch", dir.path()}, out, err, false), 128 + SIGINT);
  EXPECT_EQ(dir.Entries(), before);
  // Whether the first group got its line is left open; a line for the second would mean that it
  // had been reached.
  EXPECT_EQ(out.str().find("[2/2]"), std::string::npos) << out.str();
}
#endif

}  // namespace
}  // namespace braidwell::cli
