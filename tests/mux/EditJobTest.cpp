// An edit, the mux of one input: its outputs are the input with only the
// edited lines and bytes changed, named PAIR.Edited, and it refuses what a mux
// refuses and any count of inputs but one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Messages.h"
#include "mux/Engine.h"
#include "support/Fixtures.h"
#include "support/PairFixtures.h"
#include "support/PictureFixtures.h"
#include "support/RecordingWindow.h"

namespace braidwell {
namespace {

using testing::ReadFile;
using testing::TempDir;

struct Edited {
  MuxOutcome outcome;
  std::string idx;  // the outputs, when the edit was done
  std::string sub;
};

Edited RunEdit(const std::vector<std::string>& inputs, const edits::InputEdits& asked) {
  testing::RecordingWindow window;
  Engine engine(window);
  engine.SetJob(MuxJob::kEdit);
  engine.SetInputs(inputs);
  engine.SetInputEdits({asked});
  Edited edited{engine.ButtonMuxClick(MuxMode::kBatch), "", ""};
  if (edited.outcome.kind == MuxOutcome::Kind::kDone) {
    edited.idx = ReadFile(engine.MergedIdxPath());
    edited.sub = ReadFile(engine.MergedSubPath());
  }
  return edited;
}

// `text` with each `from` replaced by its `to`, each expected exactly once.
using Replacements = std::vector<std::pair<std::string, std::string>>;
std::string Replaced(std::string text, const Replacements& replacements) {
  for (const auto& [from, to] : replacements) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  return text;
}

// Gives the index at `idx` the shape a mux writes: each stream's comment line
// is its language's name in capitals. `lines` says what else changes.
void ShapeAsMuxed(const std::string& idx, Replacements lines) {
  for (const auto& [code, name] :
       {std::pair{"en", "ENGLISH"}, {"it", "ITALIAN"}, {"de", "GERMAN"}}) {
    const std::string comment = std::string("# ") + code + "\r\n";
    if (ReadFile(idx).find(comment) != std::string::npos) {
      lines.emplace_back(comment, std::string("# ") + name + "\r\n");
    }
  }
  testing::WriteFile(idx, Replaced(ReadFile(idx), lines));
}

// Three streams numbered in order, their packs interleaved, stream 1 the default.
std::string WriteMuxShapedPair(const TempDir& dir, const std::string& name) {
  const std::string idx = testing::WriteStreamPair(
      dir, name, {{"en", 2, 2, 0x20}, {"it", 3, 1, 0x21}, {"de", 1, 2, 0x22}}, true);
  ShapeAsMuxed(idx, {{"langidx: 0\r\n", "langidx: 1\r\n"}});
  return idx;
}

TEST(EditJob, TheOutputsAreTheInputWithOnlyTheEditedLinesChanged) {
  struct Case {
    const char* name;
    edits::InputEdits asked;
    Replacements lines;  // what changes in the index; the .sub stays byte for byte
    std::string report;  // after the input's path
  };
  edits::InputEdits every_language;
  every_language.languages.push_back({std::nullopt, "fr"});
  edits::InputEdits one_language;
  one_language.languages.push_back({1, "es"});
  edits::InputEdits name_and_default;
  name_and_default.names.push_back({2, "Deutsch"});
  name_and_default.default_stream = 2;
  edits::InputEdits same_default;
  same_default.default_stream = 1;
  const Case cases[] = {
      {"one stream's language",
       one_language,
       {{"# ITALIAN\r\nid: it,", "# SPANISH\r\nid: es,"}},
       ": stream 1: language es"},
      {"every stream's language",
       every_language,
       {{"# ENGLISH\r\nid: en,", "# FRENCH\r\nid: fr,"},
        {"# ITALIAN\r\nid: it,", "# FRENCH\r\nid: fr,"},
        {"# GERMAN\r\nid: de,", "# FRENCH\r\nid: fr,"}},
       ": language fr"},
      // A name takes the place of the commented alt: line.
      {"a name and the default",
       name_and_default,
       {{"# alt: de\r\n", "alt: Deutsch\r\n"}, {"langidx: 1\r\n", "langidx: 2\r\n"}},
       ": stream 2: named \"Deutsch\"; stream 2 is the default"},
      {"the default it has", same_default, {}, ": stream 1 is the default"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string pair = WriteMuxShapedPair(dir, "Film");
    const std::string idx = ReadFile(pair);
    const std::string sub = ReadFile(dir.File("Film.sub"));
    const Edited edited = RunEdit({pair}, c.asked);
    ASSERT_EQ(edited.outcome.kind, MuxOutcome::Kind::kDone) << edited.outcome.text;
    EXPECT_EQ(edited.idx, Replaced(idx, c.lines));
    EXPECT_EQ(edited.sub, sub);  // one input's streams keep their numbers
    EXPECT_EQ(edited.outcome.edits, std::vector<std::string>{pair + c.report});
    EXPECT_EQ(edited.outcome.warnings, std::vector<std::string>{});
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"Film.Edited.idx", "Film.Edited.sub",
                                                       "Film.idx", "Film.sub"}));
  }
}

TEST(EditJob, AShiftChangesOnlyTheTimesInTheIndexAndTheSub) {
  TempDir dir;
  const std::string pair = testing::WritePicturePair(dir, "Film", {{}, {}, {}});
  ShapeAsMuxed(pair, {});
  const std::string idx = ReadFile(pair);
  const std::string sub = ReadFile(dir.File("Film.sub"));
  edits::InputEdits shift;
  shift.time.shift_ms = 1500;
  const Edited edited = RunEdit({pair}, shift);
  ASSERT_EQ(edited.outcome.kind, MuxOutcome::Kind::kDone) << edited.outcome.text;
  // The three subtitles were at seconds 1, 2 and 3.
  EXPECT_EQ(edited.idx, Replaced(idx, {{"timestamp: 00:00:01:000", "timestamp: 00:00:02:500"},
                                       {"timestamp: 00:00:02:000", "timestamp: 00:00:03:500"},
                                       {"timestamp: 00:00:03:000", "timestamp: 00:00:04:500"}}));
  ASSERT_EQ(edited.sub.size(), sub.size());
  std::int64_t bytes_changed = 0;
  for (std::size_t at = 0; at < sub.size(); ++at) bytes_changed += edited.sub[at] != sub[at];
  EXPECT_GT(bytes_changed, 0);
  // Each byte counted is one the edit wrote; a byte written with its old value
  // is counted too, so at most as many differ.
  ASSERT_EQ(edited.outcome.edits.size(), 1u);
  const std::string& report = edited.outcome.edits.front();
  EXPECT_TRUE(report.starts_with(pair + ": 3 subtitles moved by +1.500 s (")) << report;
  const std::size_t open = report.rfind('(');
  EXPECT_LE(bytes_changed, std::stoll(report.substr(open + 1))) << report;
}

TEST(EditJob, RefusesWhatItCannotEdit) {
  TempDir dir;
  const std::string pair = testing::WritePair(dir, "A", {"en", "it"});
  const std::string other = testing::WritePair(dir, "B", {"de"});
  const std::string empty = dir.File("Empty.idx");
  testing::WriteFile(empty, "# VobSub index file, v7 (do not modify this line!)\r\n");
  testing::WriteFile(dir.File("Empty.sub"), "");
  testing::WritePair(dir, "Taken", {"en"});
  testing::WriteFile(dir.File("Taken.Edited.sub"), "theirs");
  edits::InputEdits name;
  name.names.push_back({0, "English"});
  edits::InputEdits third_stream;
  third_stream.names.push_back({2, "Third"});
  struct Case {
    const char* name;
    std::vector<std::string> inputs;
    edits::InputEdits asked;
    std::string message;
  };
  const Case cases[] = {
      {"no input", {}, name, kSelectOneMessage},
      {"two inputs", {pair, other}, name, kSelectOneMessage},
      {"an input without a stream", {empty}, name, kNoStreamMessage},
      {"a stream the input lacks",
       {pair},
       third_stream,
       "--name: " + pair + " has no stream 2 (its streams are 0 to 1)"},
      {"an output's name taken",
       {dir.File("Taken.idx")},
       name,
       "The file " + dir.File("Taken.Edited.idx") + "/sub" + " already exists."},
  };
  const std::vector<std::string> before = dir.Entries();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Edited edited = RunEdit(c.inputs, c.asked);
    EXPECT_EQ(edited.outcome.kind, MuxOutcome::Kind::kRefused);
    EXPECT_EQ(edited.outcome.text, c.message);
    EXPECT_EQ(dir.Entries(), before);
  }
}

TEST(EditJob, AMuxStillNeedsTwoInputs) {
  TempDir dir;
  const std::string pair = testing::WritePair(dir, "A", {"en", "it"});
  testing::RecordingWindow window;
  Engine engine(window);
  engine.SetInputs({pair});
  EXPECT_EQ(engine.MergedIdxPath(), dir.File("A.Muxed.idx"));
  const MuxOutcome outcome = engine.ButtonMuxClick(MuxMode::kBatch);
  EXPECT_EQ(outcome.kind, MuxOutcome::Kind::kRefused);
  EXPECT_EQ(outcome.text, kSelectTwoMessage);
  engine.SetJob(MuxJob::kEdit);
  EXPECT_EQ(engine.MergedIdxPath(), dir.File("A.Edited.idx"));
  EXPECT_EQ(engine.MergedSubPath(), dir.File("A.Edited.sub"));
  engine.SetOutputPath(dir.File("Mine.IDX"));
  EXPECT_EQ(engine.MergedSubPath(), dir.File("Mine.sub"));
}

}  // namespace
}  // namespace braidwell
