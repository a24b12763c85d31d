// The one-pass mux against the staged one (copy, then renumber the copy) over
// the fixture writer's pairs: the same outcome, the same window calls in the
// same order, the same outputs byte for byte, the same folder afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "mux/Engine.h"
#include "support/Fixtures.h"
#include "support/RecordingWindow.h"

namespace braidwell {
namespace {

using testing::IdxStream;
using testing::MakeIdx;
using testing::MakePack;
using testing::MakePacks;
using testing::MakeSub;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

constexpr std::uint32_t P(int packs) { return static_cast<std::uint32_t>(packs * 2048); }

struct MuxResult {
  MuxOutcome outcome;
  std::vector<std::string> calls;
  std::vector<std::string> entries;
  std::string sub;
  std::string idx;
};

// Muxes `inputs`, then takes the outputs away again, so that the next mux in
// the same folder sees it as it was; returns what came out.
MuxResult MuxOnce(const TempDir& dir, const std::vector<std::string>& inputs, bool one_pass) {
  testing::RecordingWindow window;
  Engine engine(window);
  engine.AllowOnePass(one_pass);
  engine.SetInputs(inputs);
  window.calls.clear();
  MuxResult run{engine.ButtonMuxClick(), window.calls, dir.Entries(), {}, {}};
  if (run.outcome.kind == MuxOutcome::Kind::kDone) {
    run.sub = ReadFile(engine.MergedSubPath());
    run.idx = ReadFile(engine.MergedIdxPath());
    std::filesystem::remove(engine.MergedSubPath());
    std::filesystem::remove(engine.MergedIdxPath());
  }
  return run;
}

std::vector<std::string> Pair(const TempDir& dir, const std::string& name, const std::string& idx,
                              const std::string& sub, std::vector<std::string> list = {}) {
  WriteFile(dir.File(name + ".idx"), idx);
  WriteFile(dir.File(name + ".sub"), sub);
  list.push_back(dir.File(name + ".idx"));
  return list;
}

TEST(OnePass, GivesWhatTheStagedMuxGives) {
  using Writer = std::function<std::vector<std::string>(const TempDir&)>;
  // More than one copy chunk (512 packs) per input, so that runs cross chunks.
  constexpr int kMany = 700;
  std::string interleaved;  // two tagged streams, packs alternating
  std::vector<std::uint32_t> even, odd;
  for (int p = 0; p < 40; ++p) {
    interleaved += MakePack(static_cast<std::uint8_t>(0x20 + p % 2));
    (p % 2 ? odd : even).push_back(P(p));
  }
  struct Case {
    const char* name;
    Writer write;
    bool done;
  };
  const Case cases[] = {
      {"two one-stream pairs, many packs",
       [&](const TempDir& d) {
         auto list = Pair(d, "A", MakeIdx({{"en", {0, P(kMany - 1)}}}), MakePacks(kMany, 0x20));
         return Pair(d, "B", MakeIdx({{"it", {0, P(600)}}}), MakePacks(kMany, 0x20), list);
       },
       true},
      {"over 16 MiB, so copied on two threads: one stream, no stream, streams in runs",
       [&](const TempDir& d) {
         auto list = Pair(d, "A", MakeIdx({{"en", {0}}}), MakePacks(4000, 0x21));
         list = Pair(d, "B", "# no stream here\r\n", MakePacks(kMany, 0x24), list);
         return Pair(d, "C", MakeIdx({{"it", {0}}, {"fr", {P(2000)}}}), MakePacks(4500, 0x20),
                     list);
       },
       true},
      {"over 16 MiB, an input counted as one stream that has none",
       [&](const TempDir& d) {
         // Counted by its "index:", but without an id line: its packs keep their numbers.
         auto list = Pair(d, "A", MakeIdx({{"en", {0}}}), MakePacks(4000, 0x20));
         list = Pair(d, "B", "# the index: none\r\n", MakePacks(4500, 0x24), list);
         return Pair(d, "C", MakeIdx({{"it", {0}}}), MakePacks(kMany, 0x20), list);
       },
       true},
      {"over 16 MiB, an input counted as one stream that has two",
       [&](const TempDir& d) {
         // Only its first id line says "index:"; the second stream is not counted.
         auto list = Pair(d, "A", MakeIdx({{"en", {0}}}), MakePacks(kMany, 0x20));
         list = Pair(d, "B",
                     "id: it, index: 0\r\ntimestamp: 00:00:01:000, filepos: 000000000\r\n"
                     "id: fr\r\ntimestamp: 00:00:02:000, filepos: 000400000\r\n",
                     MakePacks(4000, 0x20), list);
         return Pair(d, "C", MakeIdx({{"el", {0}}}), MakePacks(4500, 0x20), list);
       },
       true},
      {"first input on 0x21, some packs not packs",
       [&](const TempDir& d) {
         auto list = Pair(d, "A", MakeIdx({{"en", {0}}}),
                          MakePacks(3, 0x21) + std::string(2048, '\x01') + MakePack(0x21, 255));
         return Pair(d, "B", MakeIdx({{"it", {0}}}), MakePacks(2, 0x20), list);
       },
       true},
      {"a multi-stream input, tagged and interleaved, beside one untagged in runs",
       [&](const TempDir& d) {
         auto list = Pair(d, "A", MakeIdx({{"en", even}, {"de", odd}}), interleaved);
         return Pair(d, "B", MakeIdx({{"it", {0, P(1)}}, {"fr", {P(2)}}, {"es", {P(kMany - 5)}}}),
                     MakePacks(kMany, 0x20), list);
       },
       true},
      {"no stream start found (no timestamp lines), and an input with no stream",
       [&](const TempDir& d) {
         auto list = Pair(d, "A", MakeIdx({{"en", {}}, {"de", {}}}), MakeSub({0x20, 0x20, 0x21}));
         list = Pair(d, "B", "# no stream here\r\n", MakePacks(kMany, 0x24), list);
         return Pair(d, "C", MakeIdx({{"it", {}}}), MakePacks(2, 0x20), list);
       },
       true},
      {"a .sub that is not whole packs",
       [&](const TempDir& d) {
         auto list = Pair(d, "A", MakeIdx({{"en", {0}}}), MakePacks(kMany, 0x20));
         return Pair(d, "B", MakeIdx({{"it", {0}}}), MakePacks(2, 0x20) + "torn", list);
       },
       false},
      {"a missing .sub, and a bad filepos in a later index",
       [&](const TempDir& d) {
         auto list = Pair(d, "A", MakeIdx({{"en", {0}}}), MakePacks(2, 0x20));
         WriteFile(d.File("B.idx"), MakeIdx({{"it", {0}}}));
         list.push_back(d.File("B.idx"));
         return Pair(d, "C", "id: el, index: 0\ntimestamp: 00:00:01:000, filepos: 00000100g\n",
                     MakePacks(2, 0x20), list);
       },
       false},
      {"a bad filepos",
       [&](const TempDir& d) {
         auto list = Pair(d, "A", MakeIdx({{"en", {0}}}), MakePacks(2, 0x20));
         return Pair(d, "B", "id: el, index: 0\ntimestamp: 00:00:01:000, filepos: 00000100g\n",
                     MakePacks(2, 0x20), list);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::vector<std::string> inputs = c.write(dir);
    const MuxResult one_pass = MuxOnce(dir, inputs, true);
    const MuxResult staged = MuxOnce(dir, inputs, false);
    EXPECT_EQ(one_pass.outcome.kind == MuxOutcome::Kind::kDone, c.done) << one_pass.outcome.text;
    EXPECT_EQ(one_pass.outcome.kind, staged.outcome.kind);
    EXPECT_EQ(one_pass.outcome.text, staged.outcome.text);
    EXPECT_EQ(one_pass.outcome.warnings, staged.outcome.warnings);
    EXPECT_EQ(one_pass.calls, staged.calls);
    EXPECT_EQ(one_pass.entries, staged.entries);
    EXPECT_TRUE(one_pass.sub == staged.sub) << "the merged .sub files differ";
    EXPECT_EQ(one_pass.idx, staged.idx);
  }
}

}  // namespace
}  // namespace braidwell
