// The mux, which plans and then writes every byte once, against the staged
// mux of the test support (copy, then renumber and recolour the copy) over
// the fixture writer's pairs: the same outcome, the same window calls in the
// same order, the same outputs byte for byte, the same folder afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "mux/Engine.h"
#include "samples/SampleMaker.h"
#include "support/Fixtures.h"
#include "support/RecordingWindow.h"
#include "support/StagedMux.h"
#include "vobsub/PackLayout.h"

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

// The byte offset of a pack, as a filepos states it: P(600) is 1,228,800, or 0x12C000.
constexpr std::uint32_t P(int packs) { return static_cast<std::uint32_t>(packs * 2048); }

// What one mux leaves to compare. The sub and idx texts stay empty unless the outcome is kDone, so
// two failed muxes agree on them trivially and must be told apart by the other fields.
struct MuxResult {
  MuxOutcome outcome;
  std::vector<std::string> calls;
  std::vector<std::string> entries;
  std::string sub;
  std::string idx;
};

// Muxes `inputs`, then takes the outputs away again, so that the next mux in
// the same folder sees it as it was; returns what came out.
MuxResult MuxOnce(const TempDir& dir, const std::vector<std::string>& inputs, bool one_pass,
                  bool keep_palette = false) {
  testing::RecordingWindow window;
  // The engine gets the inputs in a staged run too, because its merged paths say which outputs to
  // read and remove below.
  Engine engine(window);
  engine.KeepFirstPalette(keep_palette);
  engine.SetInputs(inputs);
  // Setting the inputs may call the window as well; clearing here leaves just the calls of the mux
  // itself to compare.
  window.calls.clear();
  MuxResult run{
      one_pass ? engine.ButtonMuxClick() : testing::StagedMux(inputs, window, keep_palette),
      {},
      {},
      {},
      {}};
  run.calls = window.calls;
  // The folder is listed before the outputs are removed, so the list shows the outputs of a
  // finished mux and anything a failed one left behind.
  run.entries = dir.Entries();
  if (run.outcome.kind == MuxOutcome::Kind::kDone) {
    run.sub = ReadFile(engine.MergedSubPath());
    run.idx = ReadFile(engine.MergedIdxPath());
    // Without the removal the second mux would start in a folder that already holds the outputs,
    // and its entries or its window calls could differ for that reason alone.
    std::filesystem::remove(engine.MergedSubPath());
    std::filesystem::remove(engine.MergedIdxPath());
  }
  return run;
}

// Writes name.idx and name.sub and returns the list with the index path added at its end. Passing
// the list from call to call makes the order of the calls the order of the inputs.
std::vector<std::string> Pair(const TempDir& dir, const std::string& name, const std::string& idx,
                              const std::string& sub, std::vector<std::string> list = {}) {
  WriteFile(dir.File(name + ".idx"), idx);
  WriteFile(dir.File(name + ".sub"), sub);
  list.push_back(dir.File(name + ".idx"));
  return list;
}

// Runs both muxes on the same files, once with each palette setting, and compares every field of
// the two results. Each case also states whether the mux finishes, since two muxes that wrongly
// fail alike would otherwise pass.
TEST(OnePass, GivesWhatTheStagedMuxGives) {
  using Writer = std::function<std::vector<std::string>(const TempDir&)>;
  // More than one copy chunk (512 packs) per input, so that runs cross chunks.
  constexpr int kMany = 700;
  std::string interleaved;  // two tagged streams, packs alternating
  // The fileposes of each stream follow its tags: pack 3 is numbered 0x21 and its offset, 6144,
  // goes to odd.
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
         // The second timestamp of A names its last pack, 699, and that of B pack 600; both lie
         // beyond the first chunk of 512 packs.
         auto list = Pair(d, "A", MakeIdx({{"en", {0, P(kMany - 1)}}}), MakePacks(kMany, 0x20));
         return Pair(d, "B", MakeIdx({{"it", {0, P(600)}}}), MakePacks(kMany, 0x20), list);
       },
       true},
      {"over 16 MiB, so copied on two threads: one stream, no stream, streams in runs",
       [&](const TempDir& d) {
         // The three inputs have 4000 + 700 + 4500 = 9200 packs, or 18,841,600 bytes, where 16 MiB
         // is 8192 packs. The packs of C are all on 0x20, so only the filepos at pack 2000 shows
         // where its second stream begins.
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
         // The comment line contains the text "index:" but no id. C comes after it so that a wrong
         // count of B would show in the numbers of a later input.
         list = Pair(d, "B", "# the index: none\r\n", MakePacks(4500, 0x24), list);
         return Pair(d, "C", MakeIdx({{"it", {0}}}), MakePacks(kMany, 0x20), list);
       },
       true},
      {"over 16 MiB, an input counted as one stream that has two",
       [&](const TempDir& d) {
         // Only its first id line says "index:"; the second stream is not counted.
         auto list = Pair(d, "A", MakeIdx({{"en", {0}}}), MakePacks(kMany, 0x20));
         // The second stream starts at filepos 0x400000, which is 4,194,304 bytes or pack 2048,
         // well inside the 4000 packs of B.
         list = Pair(d, "B",
                     "id: it, index: 0\r\ntimestamp: 00:00:01:000, filepos: 000000000\r\n"
                     "id: fr\r\ntimestamp: 00:00:02:000, filepos: 000400000\r\n",
                     MakePacks(4000, 0x20), list);
         return Pair(d, "C", MakeIdx({{"el", {0}}}), MakePacks(4500, 0x20), list);
       },
       true},
      {"first input on 0x21, some packs not packs",
       [&](const TempDir& d) {
         // The block of 0x01 bytes is as long as a pack, so the file still divides into whole
         // packs and the mux goes on, meeting a block it cannot treat as one.
         auto list = Pair(d, "A", MakeIdx({{"en", {0}}}),
                          MakePacks(3, 0x21) + std::string(2048, '\x01') + MakePack(0x21, 255));
         return Pair(d, "B", MakeIdx({{"it", {0}}}), MakePacks(2, 0x20), list);
       },
       true},
      {"a multi-stream input, tagged and interleaved, beside one untagged in runs",
       [&](const TempDir& d) {
         auto list = Pair(d, "A", MakeIdx({{"en", even}, {"de", odd}}), interleaved);
         // The streams of B start at packs 0, 2 and 695. All its packs are on 0x20, so the runs
         // between these starts decide their owners, and the last one begins in the second chunk.
         return Pair(d, "B", MakeIdx({{"it", {0, P(1)}}, {"fr", {P(2)}}, {"es", {P(kMany - 5)}}}),
                     MakePacks(kMany, 0x20), list);
       },
       true},
      {"no stream start found (no timestamp lines), and an input with no stream",
       [&](const TempDir& d) {
         // The streams have no timestamp lines, hence no filepos from which a start could be
         // taken.
         auto list = Pair(d, "A", MakeIdx({{"en", {}}, {"de", {}}}), MakeSub({0x20, 0x20, 0x21}));
         list = Pair(d, "B", "# no stream here\r\n", MakePacks(kMany, 0x24), list);
         return Pair(d, "C", MakeIdx({{"it", {}}}), MakePacks(2, 0x20), list);
       },
       true},
      {"a .sub that is not whole packs",
       [&](const TempDir& d) {
         auto list = Pair(d, "A", MakeIdx({{"en", {0}}}), MakePacks(kMany, 0x20));
         // Four bytes more than two packs make 4100, no multiple of 2048, and both muxes must end
         // without an output.
         return Pair(d, "B", MakeIdx({{"it", {0}}}), MakePacks(2, 0x20) + "torn", list);
       },
       false},
      {"a missing .sub, and a bad filepos in a later index",
       [&](const TempDir& d) {
         auto list = Pair(d, "A", MakeIdx({{"en", {0}}}), MakePacks(2, 0x20));
         // Only the index of B is written. With a second failure waiting in C, the compared
         // outcome texts and window calls also check that both muxes report the same one.
         WriteFile(d.File("B.idx"), MakeIdx({{"it", {0}}}));
         list.push_back(d.File("B.idx"));
         return Pair(d, "C", "id: el, index: 0\ntimestamp: 00:00:01:000, filepos: 00000100g\n",
                     MakePacks(2, 0x20), list);
       },
       false},
      {"a bad filepos",
       [&](const TempDir& d) {
         auto list = Pair(d, "A", MakeIdx({{"en", {0}}}), MakePacks(2, 0x20));
         // The last character, g, is no hexadecimal digit, so the filepos has no value.
         return Pair(d, "B", "id: el, index: 0\ntimestamp: 00:00:01:000, filepos: 00000100g\n",
                     MakePacks(2, 0x20), list);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::vector<std::string> inputs = c.write(dir);
    for (const bool keep_palette : {false, true}) {
      SCOPED_TRACE(keep_palette ? "the first input's palette" : "every input's colours");
      const MuxResult one_pass = MuxOnce(dir, inputs, true, keep_palette);
      const MuxResult staged = MuxOnce(dir, inputs, false, keep_palette);
      // The expected end is checked on the one-pass result alone; the next line ties the staged
      // result to it.
      EXPECT_EQ(one_pass.outcome.kind == MuxOutcome::Kind::kDone, c.done) << one_pass.outcome.text;
      EXPECT_EQ(one_pass.outcome.kind, staged.outcome.kind);
      EXPECT_EQ(one_pass.outcome.text, staged.outcome.text);
      EXPECT_EQ(one_pass.outcome.warnings, staged.outcome.warnings);
      EXPECT_EQ(one_pass.calls, staged.calls);
      EXPECT_EQ(one_pass.entries, staged.entries);
      // Compared inside EXPECT_TRUE because EXPECT_EQ would print both files, many megabytes, on a
      // difference.
      EXPECT_TRUE(one_pass.sub == staged.sub) << "the merged .sub files differ";
      EXPECT_EQ(one_pass.idx, staged.idx);
    }
  }
}

// A sample pair of one language in `look`, its .sub followed by `filler`
// packs that no subtitle names.
std::vector<std::string> SamplePair(const TempDir& dir, const std::string& code,
                                    const samples::SampleLook& look, int filler,
                                    std::vector<std::string> list) {
  // The language code is also the file name, so the inputs of one case need different codes or a
  // later pair would take the place of an earlier one. The filler comes last and thus moves no
  // filepos.
  const samples::SamplePair pair = samples::MakeSample(code, look);
  return Pair(dir, code, pair.idx,
              std::string(pair.sub.begin(), pair.sub.end()) + MakePacks(filler, 0x20),
              std::move(list));
}

// Puts the two colours in neighbouring slots and points the picture's colour numbers at them.
// Look(0xffff00, 0x000080, 4) sets slots 4 and 5 and uses the numbers {0, 4, 5, 4}; first_slot + 1
// must still be a slot of the palette.
samples::SampleLook Look(std::uint32_t text, std::uint32_t outline, std::uint8_t first_slot) {
  samples::SampleLook look = samples::DefaultLook();
  look.palette[first_slot] = text;
  look.palette[first_slot + 1U] = outline;
  look.colors = {0, first_slot, static_cast<std::uint8_t>(first_slot + 1), first_slot};
  return look;
}

// The fileposes of a sample index's timestamp lines, in order.
std::vector<std::uint32_t> FileposesOf(const std::string& idx) {
  std::vector<std::uint32_t> fileposes;
  for (std::size_t at = idx.find("filepos: "); at != std::string::npos;
       at = idx.find("filepos: ", at + 1)) {
    // "filepos: " is nine characters long and nine hexadecimal digits follow it, so 000000800
    // gives 2048.
    fileposes.push_back(static_cast<std::uint32_t>(std::stoul(idx.substr(at + 9, 9), nullptr, 16)));
  }
  return fileposes;
}

// One input of two tagged streams (0x20 and 0x21) whose subtitles' packs
// alternate pack by pack, as on a DVD: a picture's bytes lie in packs with
// another stream's between them.
std::vector<std::string> InterleavedPair(const TempDir& dir, std::vector<std::string> list) {
  const samples::SamplePair en = samples::MakeSample("en", Look(0xfafafa, 0x101010, 1));
  const samples::SamplePair de = samples::MakeSample("de", Look(0xffff00, 0x000080, 2));
  // Cuts out the packs of subtitle n, from its filepos to the next one or, for the last subtitle,
  // to the end of the .sub, and gives each the stream number asked for.
  const auto packs_of = [](const samples::SamplePair& pair, std::size_t n, std::uint8_t number) {
    const std::vector<std::uint32_t> at = FileposesOf(pair.idx);
    const std::size_t end = n + 1 < at.size() ? at[n + 1] : pair.sub.size();
    std::string packs(pair.sub.begin() + at[n],
                      pair.sub.begin() + static_cast<std::ptrdiff_t>(end));
    for (std::size_t p = 0; p < packs.size(); p += 2048) {
      const auto pack = std::span(reinterpret_cast<const std::uint8_t*>(packs.data() + p), 2048);
      // The offset is dereferenced unchecked, so every pack of a sample must carry a substream
      // number.
      packs[p + *vobsub::SubstreamOffset(pack.first<2048>())] = static_cast<char>(number);
    }
    return packs;
  };
  std::string sub;
  std::vector<std::uint32_t> en_at, de_at;
  // The count comes from en alone, and packs_of indexes the fileposes of de with the same n, so de
  // needs at least as many subtitles.
  for (std::size_t n = 0; n < FileposesOf(en.idx).size(); ++n) {
    const std::string a = packs_of(en, n, 0x20);
    const std::string b = packs_of(de, n, 0x21);
    en_at.push_back(static_cast<std::uint32_t>(sub.size()));
    // In each round the pack of en goes first, so the subtitle of de starts one pack later.
    de_at.push_back(static_cast<std::uint32_t>(sub.size() + 2048));
    // The shorter subtitle is filled up with packs of its own number to keep the alternation. With
    // 2 packs of en and 3 of de, six are written, and the next subtitle of en starts 12,288 bytes
    // after this one.
    for (std::size_t p = 0; p < std::max(a.size(), b.size()); p += 2048) {
      sub += p < a.size() ? a.substr(p, 2048) : MakePack(0x20);
      sub += p < b.size() ? b.substr(p, 2048) : MakePack(0x21);
    }
  }
  const std::string header = de.idx.substr(0, de.idx.find("# "));
  // The stream blocks come from MakeIdx because the sample fileposes no longer hold; indexes 0 and
  // 1 match the numbers 0x20 and 0x21 written into the packs.
  const std::string streams =
      MakeIdx({IdxStream("en", en_at).Index(0), IdxStream("de", de_at).Index(1)});
  return Pair(dir, "ende", header + streams.substr(streams.find("# ")), sub, std::move(list));
}

// The inputs differ in their palettes, so here the mux has to rewrite picture colours. A third
// mux, with the first palette kept, supplies the .sub without that rewriting.
TEST(OnePass, KeepsColoursAsTheStagedMuxDoes) {
  using Writer = std::function<std::vector<std::string>(const TempDir&)>;
  const samples::SampleLook plain = samples::DefaultLook();
  const samples::SampleLook yellow = Look(0xffff00, 0x000080, 4);
  const samples::SampleLook blue = Look(0xeeeeee, 0x0000cc, 1);
  // Inputs of 3,000 packs and more make the merge large enough for two threads.
  const struct {
    const char* name;
    Writer write;
    bool unreadable = false;  // whether a picture cannot be read
  } cases[] = {
      {"two inputs, copied on one thread",
       [&](const TempDir& d) {
         // The inner call runs first, so en is the first input and it the second.
         return SamplePair(d, "it", yellow, 0, SamplePair(d, "en", plain, 0, {}));
       }},
      {"three inputs, copied on two threads while the index is written",
       [&](const TempDir& d) {
         auto list = SamplePair(d, "en", plain, 3000, {});
         list = SamplePair(d, "it", blue, 3000, list);
         return SamplePair(d, "el", yellow, 3000, list);
       }},
      {"an input whose two streams' packs alternate, after one of a single stream",
       [&](const TempDir& d) { return InterleavedPair(d, SamplePair(d, "it", blue, 9000, {})); }},
      {"a picture that runs on into the packs of the next input, read on two threads",
       [&](const TempDir& d) {
         // The last subtitle's last pack opens the next input, of no stream,
         // which keeps its packs' number, 0x20: the picture ends there.
         const samples::SamplePair en = samples::MakeSample("en", plain);
         // The index of en still names all its subtitles while its .sub ends one pack early; the
         // missing pack follows at once in the merged .sub, as the first of the next input.
         const std::string last_pack(en.sub.end() - 2048, en.sub.end());
         auto list = Pair(d, "en", en.idx, std::string(en.sub.begin(), en.sub.end() - 2048), {});
         const samples::SamplePair it = samples::MakeSample("it", yellow);
         list = Pair(d, "none", it.idx.substr(0, it.idx.find("id:")),
                     last_pack + MakePacks(9000, 0x21), list);
         return SamplePair(d, "el", blue, 0, list);
       }},
      {"a subtitle whose picture cannot be read",
       [&](const TempDir& d) {
         auto list = SamplePair(d, "en", plain, 0, {});
         // Filler where the first subtitle's packs were.
         const samples::SamplePair it = samples::MakeSample("it", yellow);
         // Two filler packs replace exactly the first 4096 bytes, so the fileposes of the
         // remaining subtitles still point at their pictures.
         return Pair(d, "it", it.idx,
                     MakePacks(2, 0x20) + std::string(it.sub.begin() + 4096, it.sub.end()), list);
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::vector<std::string> inputs = c.write(dir);
    const MuxResult one_pass = MuxOnce(dir, inputs, true);
    const MuxResult staged = MuxOnce(dir, inputs, false);
    const MuxResult first_palette = MuxOnce(dir, inputs, true, true);
    // An unfinished mux has empty outputs, which would compare equal below, so the case stops
    // here.
    ASSERT_EQ(one_pass.outcome.kind, MuxOutcome::Kind::kDone) << one_pass.outcome.text;
    EXPECT_EQ(one_pass.outcome.warnings, staged.outcome.warnings);
    EXPECT_EQ(one_pass.calls, staged.calls);
    EXPECT_EQ(one_pass.entries, staged.entries);
    EXPECT_TRUE(one_pass.sub == staged.sub) << "the merged .sub files differ";
    EXPECT_EQ(one_pass.idx, staged.idx);
    // Agreement with the staged mux proves nothing if neither touched a colour; the difference
    // from the first-palette output shows that bytes were changed.
    EXPECT_FALSE(one_pass.sub == first_palette.sub) << "no colour byte was rewritten";
    EXPECT_EQ(std::count_if(one_pass.outcome.warnings.begin(), one_pass.outcome.warnings.end(),
                            [](const std::string& w) {
                              return w.find("cannot be read") != std::string::npos;
                            }),
              c.unreadable ? 1 : 0);
  }
}

}  // namespace
}  // namespace braidwell
