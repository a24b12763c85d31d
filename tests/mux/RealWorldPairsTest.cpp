// Whole muxes of pairs as other tools write them: every stream's packs end up
// with its own number, delays and the default language survive, the .sub is
// found in any case, and what the user must know is said.
#include <gtest/gtest.h>

#include "mux/Engine.h"
#include "support/Fixtures.h"
#include "support/RecordingWindow.h"

namespace braidwell {
namespace {

using testing::IdxStream;
using testing::MakeIdx;
using testing::MakeSub;
using testing::ReadFile;
using testing::SubstreamNumbers;
using testing::TempDir;
using testing::WriteFile;

// Turns a pack number into a byte offset: pack 2 begins at 4096.
constexpr std::uint32_t P(std::uint32_t pack) { return pack * 2048; }

// One input pair: its index text and the substream number of each of its packs.
struct Pair {
  // The base of both file names; the first pair's name also becomes that of the merged files.
  std::string name;
  std::string idx;
  std::vector<int> packs;
};

// What the window was told and what was written. After a failure numbers and idx stay empty, so
// tests check failures before they look at either.
struct Muxed {
  std::vector<std::string> failures;
  std::vector<std::string> messages;
  std::vector<int> numbers;  // of the merged .sub
  std::string idx;           // the merged index
};

// Writes the pairs, muxes them in the order given and collects the result. The outcome of the
// click is not used: a mux counts as failed when the window received a failure call.
Muxed MuxPairs(const TempDir& dir, const std::vector<Pair>& pairs) {
  std::vector<std::string> list;
  for (const Pair& pair : pairs) {
    WriteFile(dir.File(pair.name + ".idx"), pair.idx);
    WriteFile(dir.File(pair.name + ".sub"), MakeSub(pair.packs));
    list.push_back(dir.File(pair.name + ".idx"));
  }
  testing::RecordingWindow window;
  Engine engine(window);
  engine.SetInputs(list);
  engine.ButtonMuxClick();
  Muxed muxed{window.Calls("failure:"), window.Calls("message:"), {}, {}};
  if (muxed.failures.empty()) {
    // The outputs stand beside the first input and carry its name, as A.Muxed.sub and A.Muxed.idx.
    const std::string base = dir.File(pairs.front().name);
    muxed.numbers = SubstreamNumbers(ReadFile(base + ".Muxed.sub"));
    muxed.idx = ReadFile(base + ".Muxed.idx");
  }
  return muxed;
}

// Streams with the fileposes given in packs of their own .sub.
IdxStream At(std::string language, std::vector<std::uint32_t> packs) {
  // The list is a copy, so it can be converted in place: At("en", {0, 1}) gives the fileposes 0
  // and 2048.
  for (auto& pack : packs) pack = P(pack);
  return IdxStream(std::move(language), std::move(packs));
}

// The streams of a merge are numbered from 0x20 upwards, input after input, whatever numbers they
// had before. The expected list has one entry per pack, in the order of the inputs, so it also
// shows that no pack is lost or moved.
TEST(RealWorldPairs, EveryPackGetsTheNumberOfItsStream) {
  struct Case {
    const char* name;
    std::vector<Pair> pairs;
    std::vector<int> numbers;  // of the merged .sub
  };
  // The first input of most cases: one stream of two packs. It accounts for the leading 0x20, 0x20
  // of their results and makes 0x21 the first free number.
  const Pair en{"A", MakeIdx({At("en", {0, 1})}), {0x20, 0x20}};
  // Where all packs of B are on 0x20, the fileposes must tell the streams apart: it at packs 0 and
  // 2 and el at 1 and 3 give 0x21, 0x22, 0x21, 0x22. A filepos of 0x100000 is pack 512, past a
  // .sub of two packs, so both stay with the first stream. An input without streams uses up no
  // number: the one after it still gets 0x21.
  const Case cases[] = {
      {"one-stream inputs on 0x20",
       {en, {"B", MakeIdx({At("it", {0})}), {0x20}}},
       {0x20, 0x20, 0x21}},
      {"a first input declared index 1 on 0x21",
       {{"A", MakeIdx({At("en", {0, 1}).Index(1)}, 1), {0x21, 0x21}},
        {"B", MakeIdx({At("it", {0})}), {0x20}}},
       {0x20, 0x20, 0x21}},
      {"tagged and interleaved, as mkvextract writes several tracks",
       {en,
        {"B",
         MakeIdx({At("it", {0, 3}).NoAltOrCell(), At("el", {1, 4}).NoAltOrCell(),
                  At("fr", {2, 5}).NoAltOrCell()}),
         {0x20, 0x21, 0x22, 0x20, 0x21, 0x22}}},
       {0x20, 0x20, 0x21, 0x22, 0x23, 0x21, 0x22, 0x23}},
      {"tagged in runs",
       {en, {"B", MakeIdx({At("it", {0}), At("el", {2})}), {0x20, 0x20, 0x21, 0x21}}},
       {0x20, 0x20, 0x21, 0x21, 0x22, 0x22}},
      {"untagged in runs",
       {en, {"B", MakeIdx({At("it", {0}), At("el", {2})}), {0x20, 0x20, 0x20, 0x20}}},
       {0x20, 0x20, 0x21, 0x21, 0x22, 0x22}},
      {"untagged in runs, without alt or cell lines",
       {en,
        {"B",
         MakeIdx({At("it", {0}).NoAltOrCell(), At("el", {2}).NoAltOrCell()}),
         {0x20, 0x20, 0x20, 0x20}}},
       {0x20, 0x20, 0x21, 0x21, 0x22, 0x22}},
      {"untagged and interleaved",
       {en, {"B", MakeIdx({At("it", {0, 2}), At("el", {1, 3})}), {0x20, 0x20, 0x20, 0x20}}},
       {0x20, 0x20, 0x21, 0x22, 0x21, 0x22}},
      {"only some inputs with alt and cell lines",
       {{"A", MakeIdx({At("en", {0, 1}).NoAltOrCell()}), {0x20, 0x20}},
        {"B", MakeIdx({At("it", {0}), At("el", {1}).NoAltOrCell()}), {0x20, 0x20}},
        {"C", MakeIdx({At("fr", {0}).NoAltOrCell()}), {0x20}}},
       {0x20, 0x20, 0x21, 0x22, 0x23}},
      {"packs that name no stream keep their numbers",
       {en, {"B", MakeIdx({At("it", {0}), At("el", {2})}), {0x20, 0x2F, 0x21, 0x30}}},
       {0x20, 0x20, 0x21, 0x2F, 0x22, 0x30}},
      {"a stream whose fileposes lie past its data owns no pack",
       {en, {"B", MakeIdx({At("it", {0}), IdxStream("el", {0x100000})}), {0x20, 0x20}}},
       {0x20, 0x20, 0x21, 0x21}},
      {"an input without streams keeps its packs",
       {en, {"B", "no id line\r\n", {0x25}}, {"C", MakeIdx({At("it", {0})}), {0x20}}},
       {0x20, 0x20, 0x25, 0x21}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const Muxed muxed = MuxPairs(dir, c.pairs);
    // The numbers are empty after a failure, so the case ends here with the failure's text instead
    // of a puzzling comparison.
    ASSERT_EQ(muxed.failures, std::vector<std::string>{});
    EXPECT_EQ(muxed.numbers, c.numbers);
  }
}

// A merged pair must itself be a valid input. The second mux takes the three streams of the first
// and adds a fourth, so the old packs keep 0x20 to 0x22 and the new one gets 0x23.
TEST(RealWorldPairs, AMergedPairFedBackWithANewLanguage) {
  TempDir dir;
  const Muxed first =
      MuxPairs(dir, {{"A", MakeIdx({At("en", {0, 1}).NoAltOrCell()}), {0x20, 0x20}},
                     {"B", MakeIdx({At("it", {0}).NoAltOrCell()}), {0x20}},
                     {"C", MakeIdx({At("el", {0, 1}).NoAltOrCell()}), {0x20, 0x20}}});
  // This output is the input of the next mux; were it wrong, the checks below would blame the
  // wrong step.
  ASSERT_EQ(first.numbers, (std::vector<int>{0x20, 0x20, 0x21, 0x22, 0x22}));
  WriteFile(dir.File("D.idx"), MakeIdx({At("de", {0})}));
  WriteFile(dir.File("D.sub"), MakeSub({0x20}));
  testing::RecordingWindow window;
  Engine engine(window);
  // The output name is built on the first input's whole base name, A.Muxed, hence A.Muxed.Muxed
  // below.
  engine.SetInputs({dir.File("A.Muxed.idx"), dir.File("D.idx")});
  engine.ButtonMuxClick();
  ASSERT_EQ(window.Calls("failure:"), std::vector<std::string>{});
  EXPECT_EQ(SubstreamNumbers(ReadFile(dir.File("A.Muxed.Muxed.sub"))),
            (std::vector<int>{0x20, 0x20, 0x21, 0x22, 0x22, 0x23}));
  // Index and pack number must agree: the fourth stream has index 3, and 0x20 + 3 is the 0x23 of
  // its pack.
  EXPECT_NE(ReadFile(dir.File("A.Muxed.Muxed.idx")).find("# GERMAN\r\nid: de, index: 3\r\n"),
            std::string::npos);
}

// Delays are worked into the time stamps, and the default language is renumbered with its stream.
// The two delay lines of el add up: 60 s and 0.25 s move its stamp from 1 s to 00:01:01:250.
TEST(RealWorldPairs, DelaysAndTheDefaultLanguageSurvive) {
  TempDir dir;
  const Muxed muxed = MuxPairs(
      dir,
      {{"A",
        MakeIdx({At("en", {0}).Index(3).Lines({"delay: -0:00:00:500"}), At("it", {1}).Index(5)}, 5),
        {0x23, 0x25}},
       {"B",
        MakeIdx({At("el", {0}).Lines({"delay: 00:01:00:000", "delay: +00:00:00:250"})}),
        {0x20}}});
  ASSERT_EQ(muxed.failures, std::vector<std::string>{});
  EXPECT_EQ(muxed.numbers, (std::vector<int>{0x20, 0x21, 0x22}));
  // A names index 5 as its default, which is its second stream; in the merge that stream has index
  // 1, so langidx must follow.
  EXPECT_NE(muxed.idx.find("\r\nlangidx: 1\r\n\r\n# ENGLISH\r\n"), std::string::npos);
  // Each stream has a single pack, so the fileposes rise by 0x800 from stream to stream along with
  // the times.
  for (const char* line : {"timestamp: 00:00:00:500, filepos: 000000000\r\n",   // en, -0.5 s
                           "timestamp: 00:00:01:000, filepos: 000000800\r\n",   // it, as written
                           "timestamp: 00:01:01:250, filepos: 000001000\r\n"})  // el, +60.25 s
  {
    EXPECT_NE(muxed.idx.find(line), std::string::npos) << line;
  }
  // A delay line left in the index would be applied a second time to stamps that already include
  // it.
  EXPECT_EQ(muxed.idx.find("delay"), std::string::npos);
}

TEST(RealWorldPairs, TheSubIsFoundWhateverTheCaseOfItsExtension) {
  // One pair is in capitals throughout; in the other the .sub extension has a different case from
  // that of its index, so copying the case of the index would not find it.
  for (const auto& [idx, sub] :
       {std::pair{"FILM.IDX", "FILM.SUB"}, std::pair{"Film.idx", "Film.Sub"}}) {
    SCOPED_TRACE(idx);
    TempDir dir;
    WriteFile(dir.File(idx), MakeIdx({At("en", {0})}));
    WriteFile(dir.File(sub), MakeSub({0x20}));
    WriteFile(dir.File("B.idx"), MakeIdx({At("it", {0})}));
    WriteFile(dir.File("B.sub"), MakeSub({0x20}));
    testing::RecordingWindow window;
    Engine engine(window);
    engine.SetInputs({dir.File(idx), dir.File("B.idx")});
    engine.ButtonMuxClick();
    ASSERT_EQ(window.Calls("failure:"), std::vector<std::string>{});
    // Both base names are four letters long. The output keeps their case but has the extension
    // .sub in small letters.
    const std::string base = dir.File(std::string(idx).substr(0, 4));
    EXPECT_EQ(SubstreamNumbers(ReadFile(base + ".Muxed.sub")), (std::vector<int>{0x20, 0x21}));
  }
}

// Compares the whole closing message, so a warning that is missing, added, reworded or out of
// order fails the case.
TEST(RealWorldPairs, TheFinalMessageSaysWhatTheUserMustKnow) {
  const std::string pal_idx = MakeIdx({At("en", {0})});
  std::string other_palette = pal_idx;
  // Changes one palette entry. If MakeIdx no longer wrote this colour, find would give npos and
  // replace would throw, so the variants cannot silently stay equal to the original.
  other_palette.replace(other_palette.find("828282"), 6, "123456");
  std::string other_size = pal_idx;
  other_size.replace(other_size.find("720x576"), 7, "720x480");
  std::string both = other_palette;
  both.replace(both.find("720x576"), 7, "720x480");
  // Only the case of the hexadecimal digits differs; the colour is the same and must bring no
  // warning.
  std::string same_written_otherwise = pal_idx;
  same_written_otherwise.replace(same_written_otherwise.find("ffffff"), 6, "FFFFFF");
  // With the one stream of A these make 34, over the limit of 32 that the warning states.
  std::vector<IdxStream> many(33, At("xx", {0}));

  struct Case {
    const char* name;
    std::vector<Pair> pairs;
    std::vector<std::string> warnings;  // {dir} stands for the folder
  };
  // In the second case B differs in its palette alone and gets no warning about settings, while C
  // and D, whose frame size differs, each get one. These come first, in input order, and the
  // unreadable pictures of all four inputs follow.
  const Case cases[] = {
      {"nothing to say", {{"A", pal_idx, {0x20}}, {"B", same_written_otherwise, {0x20}}}, {}},
      {"palettes and sizes that differ",
       {{"A", pal_idx, {0x20}},
        {"B", other_palette, {0x20}},
        {"C", other_size, {0x20}},
        {"D", both, {0x20}}},
       // The pictures of these packs are no pictures: their colours cannot be kept.
       {"{dir}/C.idx: its frame size differs from the first input's; the merged pair shows it "
        "with the first input's colours and frame size (braidwell-mux --fit-frame moves its "
        "subtitles into that "
        "frame)",
        "{dir}/D.idx: its frame size differs from the first input's; the merged pair shows it "
        "with the first input's colours and frame size (braidwell-mux --fit-frame moves its "
        "subtitles into that "
        "frame)",
        "{dir}/A.idx line 23: its picture cannot be read, so its colour numbers are left as they "
        "are",
        "{dir}/B.idx line 23: its picture cannot be read, so its colour numbers are left as they "
        "are",
        "{dir}/C.idx line 23: its picture cannot be read, so its colour numbers are left as they "
        "are",
        "{dir}/D.idx line 23: its picture cannot be read, so its colour numbers are left as they "
        "are"}},
      {"more than 32 streams",
       {{"A", pal_idx, {0x20}}, {"B", MakeIdx(many), std::vector<int>(33, 0x20)}},
       {"the merged pair has 34 streams: players show at most 32, and ffmpeg refuses the whole "
        "pair"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const Muxed muxed = MuxPairs(dir, c.pairs);
    ASSERT_EQ(muxed.failures, std::vector<std::string>{});
    // The parts are joined by bare carriage returns, and each warning adds one more with its
    // "Warning: " prefix.
    std::string expected = "All done !\rGenerated Files : \r" + dir.File("A.Muxed.sub") + "\r" +
                           dir.File("A.Muxed.idx");
    for (std::string warning : c.warnings) {
      // Six characters, the slash included, give way to the real folder, which is known only once
      // the case has its TempDir. The loop copies each warning so that the table stays unchanged.
      if (warning.starts_with("{dir}/")) warning.replace(0, 6, dir.File(""));
      expected += "\rWarning: " + warning;
    }
    // Comparing the list also requires that exactly one message was shown.
    EXPECT_EQ(muxed.messages, std::vector<std::string>{expected});
  }
}

}  // namespace
}  // namespace braidwell
