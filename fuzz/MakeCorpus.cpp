// Writes the seed corpora of the fuzz targets, built with the test fixture
// writer: make-corpus OUT_DIR creates OUT_DIR/<target>/<seed> files.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/Fixtures.h"

namespace {

namespace fs = std::filesystem;
using braidwell::testing::IdxStream;
using braidwell::testing::MakeIdx;
using braidwell::testing::MakePack;
using braidwell::testing::MakePacks;

void Seed(const fs::path& folder, const std::string& name, const std::string& bytes) {
  fs::create_directories(folder);
  std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Le32(std::uint32_t value) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

std::string Le16(std::uint16_t value) { return Le32(value).substr(0, 2); }

// A one-stream-per-language pair: the index and its packs, one pack a subtitle.
struct Pair {
  std::string idx;
  std::string sub;
};

Pair MakePairBytes(const std::vector<std::string>& languages, int packs_per_stream) {
  std::vector<IdxStream> streams;
  Pair pair;
  for (std::size_t s = 0; s < languages.size(); ++s) {
    IdxStream stream{languages[s], {}};
    for (int p = 0; p < packs_per_stream; ++p) {
      stream.fileposes.push_back(static_cast<std::uint32_t>(pair.sub.size()));
      pair.sub += MakePack(static_cast<std::uint8_t>(0x20 + s));
    }
    streams.push_back(stream);
  }
  pair.idx = MakeIdx(streams);
  return pair;
}

// Index texts with the odd cases of the line rules.
std::vector<std::string> IndexTexts() {
  std::string lf_only = MakeIdx({{"en", {0, 0x800}}, {"de", {0x1000}}});
  for (std::size_t at = lf_only.find('\r'); at != std::string::npos; at = lf_only.find('\r')) {
    lf_only.erase(at, 1);
  }
  return {
      MakeIdx({{"en", {0}}}),
      MakeIdx({{"it", {0, 0x800}}, {"el", {0x1000}}, {"xx", {0x1800}}}),
      lf_only,
      "langidx: 0\r\nid: en, index: 0\r\n# alt: en\r\n# Vob/Cell ID: 1\r\ntimestamp: 00:00:01:000, "
      "filepos: 00001A000\r\n",
      "id: \r\ntimestamp: 1, filepos: 0000zz000\r\n\x1Aindex: after ctrl-z\r\n",
      "# alt\r\n# Vob/Cell\r\ntimestamp: 00:00:00:000, filepos: fffffffff\r\n# alt\r\n# "
      "Vob/Cell\r\n",
      "size: 720x576\rindex: in a CR-only file\r",
      "",
      MakeIdx({IdxStream("en", {0, 0x800}).Index(1).Lines({"delay: 0:00:01:500"}),
               IdxStream("it", {0x1000})
                   .Index(0)
                   .NoAltOrCell()
                   .Lines({"delay: -00:00:02:000", "delay:\t+1:00:00:000 ", "delay: bad"})},
              1),
      "langidx:\t007 \r\nid: en, index: 7\r\ndelay: 00:00:00:000\r\ntimestamp: 0:99:99:999, "
      "filepos: 000000000\r\n",
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-corpus OUT_DIR\n");
    return 2;
  }
  const fs::path out = argv[1];
  const auto texts = IndexTexts();

  // Subpicture units: a 4 x 2 picture with its commands in two orders, and one
  // with a change of colour over part of its area.
  const std::string picture = std::string("\x00\x00\x00\x06\x9A\x13\x00\x00\x00\x06", 10);
  const std::string area("\x05\x00\xA0\x0D\x01\x40\x15\x06\x00\x04\x00\x05", 12);
  const std::string colours("\x03\x45\x67\x04\xF8\x00", 6);
  const std::string change("\x07\x00\x10\x00\x14\x10\x15\x00\x0C\x49\x67\xFF\x00\x0F\xFF\xFF\xFF",
                           17);
  const auto unit = [&picture](const std::string& commands) {
    std::string bytes = picture + commands;
    bytes[1] = static_cast<char>(bytes.size());
    return bytes;
  };
  Seed(out / "subpicture", "start-first", unit("\x01" + colours + area + "\xFF"));
  Seed(out / "subpicture", "start-last", unit(colours + area + "\x01\xFF"));
  Seed(out / "subpicture", "change", unit(area + colours + change + "\x01\xFF"));

  for (std::size_t i = 0; i < texts.size(); ++i) {
    Seed(out / "line_reader", "idx-" + std::to_string(i), texts[i]);
    // streams-before, start offset, then the index.
    Seed(out / "index_stages", "idx-" + std::to_string(i),
         std::string(1, static_cast<char>(i)) + Le32(0x1A000u * static_cast<std::uint32_t>(i)) +
             texts[i]);
  }

  // flags (flags % 3 + 1 inputs; bit 8: stamp real packs), then per input its pack
  // count and stream count, per stream its number, declared index (0xFF: none)
  // and marks (16-bit steps of 64 bytes from the span's start), then the .sub bytes.
  const auto marks = [](std::vector<std::int16_t> steps) {
    std::string bytes(1, static_cast<char>(steps.size()));
    for (const std::int16_t step : steps) bytes += Le16(static_cast<std::uint16_t>(step));
    return bytes;
  };
  const auto stream = [&](std::uint8_t number, std::uint8_t declared,
                          std::vector<std::int16_t> steps) {
    return std::string{static_cast<char>(number), static_cast<char>(declared)} + marks(steps);
  };
  const auto input = [](std::uint8_t packs, std::vector<std::string> streams) {
    std::string bytes{static_cast<char>(packs), static_cast<char>(streams.size())};
    for (const auto& s : streams) bytes += s;
    return bytes;
  };
  std::string stuffed = MakePack(0x20);
  stuffed[13] = static_cast<char>(0xFA);  // two stuffing bytes: the packet moves by two
  stuffed.insert(14, "\xFF\xFF");
  stuffed.resize(2048);
  const std::string renumber_seeds[] = {
      // one-stream inputs, the first on 0x21
      std::string(1, 1) + input(2, {stream(0, 1, {0})}) + input(1, {stream(1, 0, {0})}) +
          MakePacks(2, 0x21) + MakePacks(1, 0x20),
      // tagged and interleaved
      std::string(1, 1) + input(1, {stream(0, 0, {0})}) +
          input(4, {stream(1, 0, {0}), stream(2, 1, {32})}) + MakePacks(1, 0x20) + MakePack(0x20) +
          MakePack(0x21) + MakePack(0x20) + MakePack(0x21),
      // untagged in runs, a filepos inside a pack, one wrapped below the span
      std::string(1, 0) +
          input(4, {stream(0, 0, {40}), stream(1, 0, {-1, 0}), stream(2, 0xFF, {96})}) +
          MakePacks(4, 0x20),
      // stamped packs of three inputs, one without streams
      std::string(1, 8) + input(2, {}) + input(3, {stream(5, 0, {0, 64}), stream(6, 1, {32})}) +
          input(1, {stream(7, 0xFF, {})}) + std::string(6 * 2048, '\x03'),
      // odd layouts: stuffing, a short header, not a pack
      std::string(1, 0) + input(3, {stream(3, 0, {}), stream(4, 1, {})}) + stuffed +
          MakePack(0x21, 255) + std::string(2048, '\0'),
  };
  int n = 0;
  for (const auto& seed : renumber_seeds)
    Seed(out / "renumber", "sub-" + std::to_string(n++), seed);

  const char* command_lines[] = {
      "braidwell A.idx B.idx",
      "\"C:\\Program Files\\braidwell.exe\" \"My Film.en.idx\" Film.it.idx",
      "prog \"\"  a\"b c\"d \"unterminated",
      "prog s1 x.idx\ty.idx\r\n",
      "prog \xC3\xA9t\xC3\xA9.idx \"\" after-empty",
  };
  n = 0;
  for (const char* line : command_lines)
    Seed(out / "command_line", "line-" + std::to_string(n++), line);

  // flags, then A.idx, A.sub, B.idx, B.sub separated as the mux target reads them.
  const std::string separator = "\n==\n";
  const auto mux_seed = [&](const Pair& a, const Pair& b, std::uint8_t flags) {
    return std::string(1, static_cast<char>(flags)) + a.idx + separator + a.sub + separator +
           b.idx + separator + b.sub;
  };
  const Pair en = MakePairBytes({"en"}, 2);
  const Pair it = MakePairBytes({"it"}, 1);
  const Pair three = MakePairBytes({"de", "fr", "el"}, 1);
  Seed(out / "mux", "two-one-stream", mux_seed(en, it, 0));
  Seed(out / "mux", "one-and-three", mux_seed(it, three, 0));
  Seed(out / "mux", "short-block", mux_seed(en, {it.idx, it.sub.substr(0, 3000)}, 2));
  Seed(out / "mux", "bad-filepos", mux_seed(en, {texts[4], it.sub}, 0));
  Seed(out / "mux", "no-streams", mux_seed({"x\r\n", ""}, {"y\r\n", ""}, 0));
  // Pairs as other tools write them: several streams tagged or not, a first
  // stream on 0x21, delays, another frame size, a .sub named in capitals.
  const Pair tagged{MakeIdx({IdxStream("it", {0, 0x1000}).NoAltOrCell(),
                             IdxStream("el", {0x800, 0x1800}).NoAltOrCell()}),
                    MakePack(0x20) + MakePack(0x21) + MakePack(0x20) + MakePack(0x21)};
  const Pair untagged{MakeIdx({IdxStream("it", {0, 0x800}), IdxStream("el", {0x1000 + 100})}),
                      MakePacks(3, 0x20)};
  std::string delayed_idx =
      MakeIdx({IdxStream("en", {0, 0x800}).Index(1).Lines({"delay: -0:00:01:500"})}, 1);
  delayed_idx.replace(delayed_idx.find("720x576"), 7, "720x480");
  const Pair delayed{delayed_idx, MakePacks(2, 0x21)};
  Seed(out / "mux", "tagged", mux_seed(en, tagged, 0));
  Seed(out / "mux", "untagged", mux_seed(delayed, untagged, 4));

  // An index, the separator, then its .sub.
  const auto pair_seed = [&](const Pair& pair) { return pair.idx + separator + pair.sub; };
  Pair untagged_runs = MakePairBytes({"en", "it"}, 2);
  for (std::size_t p = 0; p < untagged_runs.sub.size(); p += 2048) untagged_runs.sub[p + 28] = 0x20;
  Pair interleaved{MakeIdx({{"en", {0, 0x1000}}, {"it", {0x800, 0x1800}}}),
                   MakePack(0x20) + MakePack(0x21) + MakePack(0x20) + MakePack(0x21)};
  Pair broken = MakePairBytes({"en", "it"}, 2);
  broken.idx.replace(broken.idx.find("langidx: 0"), 10, "langidx: 9");
  broken.idx.replace(broken.idx.find("000000800"), 9, "000000810");
  broken.sub += "torn";
  Seed(out / "pair_reader", "one-stream", pair_seed(en));
  Seed(out / "pair_reader", "three-tagged", pair_seed(three));
  Seed(out / "pair_reader", "untagged-runs", pair_seed(untagged_runs));
  Seed(out / "pair_reader", "interleaved", pair_seed(interleaved));
  Seed(out / "pair_reader", "broken", pair_seed(broken));
  Seed(out / "pair_reader", "lf-only", texts[2] + separator + MakePacks(3, 0x20));

  // Pairs whose packs hold real pictures: each unit above in a pack of its
  // own, and one that claims the whole 4096 x 4096 a 12-bit area reaches.
  const auto unit_pack = [](const std::string& unit_bytes) {
    std::string pack = MakePack(0x20);
    pack.replace(24 + 5, unit_bytes.size(), unit_bytes);
    return pack;
  };
  const std::string huge_area("\x05\x00\x0F\xFF\x00\x0F\xFF", 7);
  const std::vector<std::string> units = {unit("\x01" + colours + area + "\xFF"),
                                          unit(area + colours + change + "\x01\xFF"),
                                          unit("\x01" + colours + huge_area + "\xFF")};
  Pair pictured{MakeIdx({{"en", {0, 0x800, 0x1000}}}), ""};
  for (const std::string& unit_bytes : units) pictured.sub += unit_pack(unit_bytes);
  Pair unsized = pictured;
  unsized.idx.replace(unsized.idx.find("size: 720x576"), 13, "size: 0x0");
  Seed(out / "pictures", "three-pictures", pair_seed(pictured));
  Seed(out / "pictures", "no-frame-size", pair_seed(unsized));
  Seed(out / "pictures", "two-streams", pair_seed(interleaved));
  return 0;
}
