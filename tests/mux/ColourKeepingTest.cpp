// Pairs whose palettes differ keep every input's colours in the merged pair:
// each subtitle's pixels show the same RGB as in its own input, read back with
// the sample maker's own strict decoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

#include "mux/Engine.h"
#include "samples/ProgramStream.h"
#include "samples/SampleMaker.h"
#include "samples/SpuDecoder.h"
#include "samples/SpuEncoder.h"
#include "support/Fixtures.h"
#include "support/RecordingWindow.h"

namespace braidwell {
namespace {

using samples::SampleLook;
using testing::FsPath;
using testing::ReadFile;
using testing::TempDir;
using testing::Utf8Of;
using testing::WriteFile;

// What one subtitle shows: the RGB of each pixel value the picture holds with
// an alpha above 0, nothing for the others.
using Shown = std::array<std::optional<std::uint32_t>, 4>;

std::array<std::uint32_t, 16> PaletteOf(const std::string& idx) {
  std::array<std::uint32_t, 16> palette{};
  const auto at = idx.find("palette:");
  std::istringstream entries(idx.substr(at + 8, idx.find('\n', at) - at - 8));
  std::string entry;
  for (std::size_t i = 0; i < 16 && std::getline(entries, entry, ','); ++i) {
    palette[i] = static_cast<std::uint32_t>(std::stoul(entry, nullptr, 16));
  }
  return palette;
}

// Every subtitle of every stream of a pair, stream by stream, in line order.
std::vector<std::vector<Shown>> ShownByStream(const std::string& idx_path) {
  const std::string idx = ReadFile(idx_path);
  const std::string sub_text = ReadFile(idx_path.substr(0, idx_path.size() - 4) + ".sub");
  const std::span sub(reinterpret_cast<const std::uint8_t*>(sub_text.data()), sub_text.size());
  const auto palette = PaletteOf(idx);
  std::vector<std::vector<Shown>> streams;
  std::istringstream lines(idx);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.starts_with("id:")) streams.emplace_back();
    const auto at = line.find("filepos:");
    if (at == std::string::npos) continue;
    const auto filepos = std::stoul(line.substr(at + 8), nullptr, 16);
    const auto picture =
        samples::DecodeSubpictureUnit(samples::ReadSubpictureUnit(sub, filepos).unit);
    Shown shown;
    for (const std::uint8_t value : picture.bitmap.pixels) {
      if (picture.alpha[value] > 0) shown[value] = palette[picture.colors[value]];
    }
    streams.back().push_back(shown);
  }
  return streams;
}

struct Merge {
  std::vector<std::string> messages;
  std::vector<std::vector<Shown>> shown;
  std::string idx;
  std::string sub;
};

// `edit` may change input i's index before the mux.
using IndexEdit = std::function<std::string(std::size_t i, std::string idx)>;
Merge MuxSamples(const TempDir& dir, const std::vector<SampleLook>& looks, bool keep_palette,
                 const IndexEdit& edit = {}) {
  static constexpr std::string_view kCodes[] = {"en", "it", "el", "de", "fr", "es", "nl", "sv"};
  std::vector<std::string> inputs;
  for (std::size_t i = 0; i < looks.size(); ++i) {
    inputs.push_back(Utf8Of(samples::WriteSample(FsPath(dir.path()), kCodes[i], looks[i])));
  }
  for (std::size_t i = 0; edit && i < inputs.size(); ++i) {
    WriteFile(inputs[i], edit(i, ReadFile(inputs[i])));
  }
  testing::RecordingWindow window;
  Engine engine(window);
  engine.KeepFirstPalette(keep_palette);
  engine.SetOutputPath(dir.File(keep_palette ? "kept.idx" : "merged.idx"));
  engine.SetInputs(inputs);
  engine.ButtonMuxClick();
  EXPECT_EQ(window.Calls("failure:"), std::vector<std::string>{});
  const std::string merged = engine.MergedIdxPath();
  return {window.Calls("message:"), ShownByStream(merged), ReadFile(merged),
          ReadFile(engine.MergedSubPath())};
}

std::vector<std::vector<Shown>> ShownInInputs(const TempDir& dir, std::size_t count) {
  static constexpr std::string_view kCodes[] = {"en", "it", "el", "de", "fr", "es", "nl", "sv"};
  std::vector<std::vector<Shown>> shown;
  for (std::size_t i = 0; i < count; ++i) {
    shown.push_back(ShownByStream(dir.File("Sample." + std::string(kCodes[i]) + ".idx")).front());
  }
  return shown;
}

SampleLook Look(std::initializer_list<std::pair<int, std::uint32_t>> entries,
                std::array<std::uint8_t, 4> colors) {
  SampleLook look = samples::DefaultLook();
  for (const auto& [slot, colour] : entries) look.palette[static_cast<std::size_t>(slot)] = colour;
  look.colors = colors;
  return look;
}

TEST(ColourKeeping, EveryInputShowsItsOwnColours) {
  const SampleLook plain = samples::DefaultLook();
  // Yellow text, navy outline, red shadow, in slots the first input does not show.
  const SampleLook yellow = Look({{4, 0xffff00}, {5, 0x000080}, {6, 0xff0000}}, {0, 4, 5, 6});
  // The first input's colours in the slots where the yellow look puts its own.
  SampleLook moved = plain;
  for (int slot = 0; slot < 4; ++slot) moved.palette[4 + slot] = plain.palette[slot];
  moved.palette[1] = 0x123456;
  moved.colors = {4, 5, 6, 7};
  // White on blue, where the first input's slots 1 to 3 hold other colours.
  const SampleLook blue = Look({{1, 0xeeeeee}, {2, 0x0000cc}, {3, 0x3030ff}}, {0, 1, 2, 3});
  const struct {
    const char* name;
    std::vector<SampleLook> looks;
  } cases[] = {
      {"new colours in slots the first does not show", {plain, yellow}},
      {"the same colours in other slots", {plain, moved}},
      {"the first input's slots taken by other colours", {plain, blue}},
      {"three looks", {plain, blue, yellow}},
      {"the first input with the odd look", {yellow, plain, blue}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const Merge merged = MuxSamples(dir, c.looks, false);
    EXPECT_EQ(merged.shown, ShownInInputs(dir, c.looks.size()));
    ASSERT_EQ(merged.messages.size(), 1U);
    EXPECT_EQ(merged.messages[0].find("Warning"), std::string::npos) << merged.messages[0];
    // The first input's picture bytes stay as they are.
    const Merge kept = MuxSamples(dir, c.looks, true);
    const std::size_t first_size = ReadFile(dir.File("Sample.en.sub")).size();
    EXPECT_EQ(merged.sub.substr(0, first_size), kept.sub.substr(0, first_size));
    EXPECT_NE(kept.shown, merged.shown) << "the old way loses colours here";
  }
}

TEST(ColourKeeping, TheMergedPaletteIsWrittenWhereverTheFirstInputHasItsPalette) {
  const SampleLook plain = samples::DefaultLook();
  const SampleLook yellow = Look({{4, 0xffff00}, {5, 0x000080}, {6, 0xff0000}}, {0, 4, 5, 6});
  // The header ends at its "langidx:" line; a palette line after it is not copied.
  const auto palette_after_langidx = [](std::size_t i, std::string idx) {
    if (i != 0) return idx;
    const std::size_t at = idx.find("palette:");
    const std::string line = idx.substr(at, idx.find('\n', at) + 1 - at);
    idx.erase(at, line.size());
    const std::size_t langidx = idx.find("langidx:");
    idx.insert(idx.find('\n', langidx) + 1, line);
    return idx;
  };
  TempDir dir;
  const Merge merged = MuxSamples(dir, {plain, yellow}, false, palette_after_langidx);
  EXPECT_EQ(merged.shown, ShownInInputs(dir, 2));
  // One palette line, in the header, before its last line.
  const std::size_t palette = merged.idx.find("palette:");
  ASSERT_NE(palette, std::string::npos);
  EXPECT_EQ(merged.idx.find("palette:", palette + 1), std::string::npos);
  EXPECT_LT(palette, merged.idx.find("langidx:"));
}

TEST(ColourKeeping, AFileposInsideItsPacksHeaderKeepsItsColoursAsPlayersShowThem) {
  const SampleLook plain = samples::DefaultLook();
  const SampleLook yellow = Look({{4, 0xffff00}, {5, 0x000080}, {6, 0xff0000}}, {0, 4, 5, 6});
  // The merged .sub of the samples, with `edit` applied to the second's index.
  const auto merged_sub = [&](const std::function<std::string(std::string)>& edit) {
    TempDir dir;
    const std::string en = Utf8Of(samples::WriteSample(FsPath(dir.path()), "en", plain));
    const std::string it = Utf8Of(samples::WriteSample(FsPath(dir.path()), "it", yellow));
    WriteFile(it, edit(ReadFile(it)));
    testing::RecordingWindow window;
    Engine engine(window);
    engine.SetInputs({en, it});
    engine.ButtonMuxClick();
    EXPECT_EQ(window.Calls("failure:"), std::vector<std::string>{});
    const std::vector<std::string> messages = window.Calls("message:");
    EXPECT_EQ(messages.size(), 1U);
    EXPECT_TRUE(messages.empty() || messages[0].find("Warning") == std::string::npos)
        << messages[0];
    return ReadFile(engine.MergedSubPath());
  };
  // The second line names its pack one byte in: ffmpeg reads on to the
  // subtitle packet and shows that picture, whose colours are kept too.
  const auto one_byte_in = [](std::string idx) {
    const std::size_t at = idx.find("filepos: ", idx.find("filepos: ") + 1) + 9;
    char moved[16];
    std::snprintf(moved, sizeof moved, "%09lx", std::stoul(idx.substr(at, 9), nullptr, 16) + 1);
    return idx.replace(at, 9, moved);
  };
  const std::string as_made = merged_sub([](std::string idx) { return idx; });
  EXPECT_TRUE(merged_sub(one_byte_in) == as_made) << "a picture kept its old colour bytes";
}

TEST(ColourKeeping, PalettesOfTheSameColoursGiveTheSameBytesAsKeepingTheFirst) {
  TempDir dir;
  const SampleLook plain = samples::DefaultLook();
  const Merge kept = MuxSamples(dir, {plain, plain}, true);
  // The same colours, written in capitals and without leading zeros.
  std::string it = ReadFile(dir.File("Sample.it.idx"));
  const auto at = it.find("palette: ") + 9;
  it.replace(at, it.find('\r', at) - at,
             "0, FFFFFF, 202020, 808080, FF0000, FF00, FF, FFFF00, FF00FF, FFFF, 800000, 8000, "
             "80, 808000, 800080, 8080");
  WriteFile(dir.File("Sample.it.idx"), it);
  testing::RecordingWindow window;
  Engine engine(window);
  engine.SetOutputPath(dir.File("merged.idx"));
  engine.SetInputs({dir.File("Sample.en.idx"), dir.File("Sample.it.idx")});
  engine.ButtonMuxClick();
  EXPECT_EQ(ReadFile(dir.File("merged.sub")), kept.sub);
  EXPECT_EQ(ReadFile(dir.File("merged.idx")), kept.idx);
  // Nothing to warn of: both show their colours.
  EXPECT_EQ(window.Calls("message:"),
            std::vector<std::string>{"All done !\rGenerated Files : \r" + dir.File("merged.sub") +
                                     "\r" + dir.File("merged.idx")});
}

TEST(ColourKeeping, ColoursBeyondSixteenShowInTheNearestAndAreWarnedOf) {
  // The first shows 3 colours; six more inputs show 3 new ones each: 21 in all.
  std::vector<SampleLook> looks{samples::DefaultLook()};
  for (std::uint32_t i = 1; i <= 6; ++i) {
    const std::uint32_t base = 0x101010 * i;
    looks.push_back(
        Look({{4, base + 0x000001}, {5, base + 0x000100}, {6, base + 0x010000}}, {0, 4, 5, 6}));
  }
  TempDir dir;
  const Merge merged = MuxSamples(dir, looks, false);
  const auto inputs = ShownInInputs(dir, looks.size());
  // 13 free slots: inputs 2 to 5 fit whole, and one colour of input 6.
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(merged.shown[i], inputs[i]) << "input " << i;
  // A colour that does not fit shows in its nearest: these differ by 1 in one channel.
  for (std::size_t i = 5; i < 7; ++i) {
    for (std::size_t s = 0; s < inputs[i].size(); ++s) {
      for (int value = 1; value < 4; ++value) {
        const std::uint32_t want = *inputs[i][s][value];
        const std::uint32_t got = *merged.shown[i][s][value];
        for (int shift : {0, 8, 16}) {
          EXPECT_LE(std::abs(static_cast<int>((want >> shift) & 0xff) -
                             static_cast<int>((got >> shift) & 0xff)),
                    0x11);
        }
      }
    }
  }
  ASSERT_EQ(merged.messages.size(), 1U);
  // The warning names the inputs whose colours it concerns: 2 of input 6's, 3 of input 7's.
  const std::string named =
      " (" + dir.File("Sample.es.idx") + ": 2, " + dir.File("Sample.nl.idx") + ": 3)";
  EXPECT_NE(merged.messages[0].find("\rWarning: the inputs show 21 colours and a pair holds 16: 5 "
                                    "are shown in the nearest of them" +
                                    named),
            std::string::npos)
      << merged.messages[0];
}

// How many bytes of a unit the first pack carries, and each later full one.
std::pair<std::size_t, std::size_t> PayloadPerPack() {
  const std::vector<std::uint8_t> packs =
      samples::PackSubpictureUnit(std::vector<std::uint8_t>(3 * samples::kPackSize), 0x20, 90000);
  const auto payload = [&packs](std::size_t pack) {
    const std::uint8_t* at = &packs[pack * samples::kPackSize];
    const std::size_t pes_length = (at[18] << 8) | at[19];
    return pes_length - 3 - at[samples::kPesHeaderLengthOffset] - 1;
  };
  return {payload(0), payload(1)};
}

TEST(ColourKeeping, AColourCommandThatAPackEndCutsInTwoIsRewrittenByteByByte) {
  const SampleLook yellow = Look({{1, 0xffff00}, {2, 0x000080}, {3, 0xff0000}}, {0, 1, 2, 3});
  std::vector<std::uint8_t> unit =
      samples::EncodeSubpictureUnit(samples::SampleSubpicture("it", 0, yellow));
  // The encoder starts its first control sequence with SET_COLOR.
  const std::size_t control = (unit[2] << 8) | unit[3];
  ASSERT_EQ(unit[control + 4], 0x03);
  const std::size_t first_colour_byte = control + 5;
  // Blank bytes before the control sequences move the command's first byte to
  // the last place of a pack.
  const auto [first, later] = PayloadPerPack();
  std::size_t pack_end = first;
  std::size_t cut_pack = 0;
  for (; pack_end <= first_colour_byte + 1; ++cut_pack) pack_end += later;
  const std::size_t blank = pack_end - 1 - first_colour_byte;
  unit.insert(unit.begin() + static_cast<std::ptrdiff_t>(control), blank, 0);
  const auto put16 = [&unit](std::size_t at, std::size_t value) {
    unit[at] = static_cast<std::uint8_t>(value >> 8);
    unit[at + 1] = static_cast<std::uint8_t>(value);
  };
  put16(0, unit.size());
  put16(2, control + blank);
  for (std::size_t at = control + blank;;) {
    const std::size_t next = ((unit[at + 2] << 8) | unit[at + 3]) + blank;
    put16(at + 2, next);
    if (next == at) break;
    at = next;
  }
  const std::vector<std::uint8_t> packs = samples::PackSubpictureUnit(unit, 0x20, 90000);
  // The command's first byte ends a pack, its second is in the next.
  ASSERT_EQ(packs[(cut_pack + 1) * samples::kPackSize - 1], unit[pack_end - 1]);
  ASSERT_EQ(unit[pack_end - 2], 0x03);

  TempDir dir;
  const std::string en = Utf8Of(samples::WriteSample(FsPath(dir.path()), "en"));
  std::string idx = samples::MakeSample("it", yellow).idx;
  idx.resize(idx.find("timestamp:"));
  WriteFile(dir.File("cut.idx"), idx + "timestamp: 00:00:01:000, filepos: 000000000\r\n");
  WriteFile(dir.File("cut.sub"), std::string(packs.begin(), packs.end()));
  testing::RecordingWindow window;
  Engine engine(window);
  engine.SetInputs({en, dir.File("cut.idx")});
  engine.ButtonMuxClick();
  ASSERT_EQ(window.Calls("failure:"), std::vector<std::string>{});
  const auto merged = ShownByStream(engine.MergedIdxPath());
  ASSERT_EQ(merged.size(), 2U);
  ASSERT_EQ(merged[1].size(), 1U);
  EXPECT_EQ(merged[1][0], (Shown{std::nullopt, 0xffff00, 0x000080, 0xff0000}));
}

}  // namespace
}  // namespace braidwell
