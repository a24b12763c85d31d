// A mux with edits of its inputs' streams: the merged pair is the unedited
// merge with just the edited lines changed, and an edit of a stream an input
// lacks is refused before anything is written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mux/Engine.h"
#include "support/Fixtures.h"
#include "support/PairFixtures.h"
#include "support/RecordingWindow.h"

namespace braidwell {
namespace {

using testing::ReadFile;
using testing::TempDir;

struct Merged {
  MuxOutcome outcome;
  std::string idx;
  std::string sub;
};

// Muxes A (one stream, en) and B (two streams, it and de) with `edits`.
Merged MuxWithEdits(std::vector<edits::InputEdits> edits) {
  TempDir dir;
  const std::string a = testing::WriteStreamPair(dir, "A", {{"en"}});
  const std::string b = testing::WriteStreamPair(dir, "B", {{"it"}, {"de", 2, 1, 0x21}});
  testing::RecordingWindow window;
  Engine engine(window);
  engine.SetInputs({a, b});
  engine.SetInputEdits(std::move(edits));
  Merged merged{engine.ButtonMuxClick(), "", ""};
  if (merged.outcome.kind == MuxOutcome::Kind::kDone) {
    merged.idx = ReadFile(engine.MergedIdxPath());
    merged.sub = ReadFile(engine.MergedSubPath());
  }
  return merged;
}

// `text` with its first `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(MuxEdits, LanguagesNamesAndTheDefaultChangeOnlyTheirLines) {
  const Merged plain = MuxWithEdits({});
  ASSERT_EQ(plain.outcome.kind, MuxOutcome::Kind::kDone) << plain.outcome.text;

  edits::InputEdits first;
  first.languages.push_back({std::nullopt, "fr"});
  first.names.push_back({0,
                         "Fran\xC3\xA7"
                         "ais"});
  edits::InputEdits second;
  second.languages.push_back({1, "es"});
  second.default_stream = 1;
  const Merged edited = MuxWithEdits({first, second});
  ASSERT_EQ(edited.outcome.kind, MuxOutcome::Kind::kDone) << edited.outcome.text;

  // The merge names each stream after its code in the line above its id line;
  // a name takes the place of the commented alt: line.
  std::string expected = Replaced(plain.idx, "# ENGLISH\r\nid: en,", "# FRENCH\r\nid: fr,");
  expected = Replaced(expected, "# alt: en\r\n",
                      "alt: Fran\xC3\xA7"
                      "ais\r\n");
  expected = Replaced(expected, "# GERMAN\r\nid: de,", "# SPANISH\r\nid: es,");
  expected = Replaced(expected, "langidx: 0\r\n", "langidx: 2\r\n");
  EXPECT_EQ(edited.idx, expected);
  EXPECT_EQ(edited.sub, plain.sub);
}

TEST(MuxEdits, AStreamAnInputLacksIsRefused) {
  edits::InputEdits second;
  second.names.push_back({2, "Third"});
  const Merged merged = MuxWithEdits({{}, second});
  EXPECT_EQ(merged.outcome.kind, MuxOutcome::Kind::kRefused);
  EXPECT_NE(merged.outcome.text.find("has no stream 2 (its streams are 0 to 1)"), std::string::npos)
      << merged.outcome.text;
}

}  // namespace
}  // namespace braidwell
