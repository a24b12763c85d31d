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
using braidwell::testing::MakeIdx;
using braidwell::testing::MakePack;
using braidwell::testing::MakePacks;
using braidwell::testing::StreamSpec;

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
  std::vector<StreamSpec> streams;
  Pair pair;
  for (std::size_t s = 0; s < languages.size(); ++s) {
    StreamSpec stream{languages[s], {}};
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

  for (std::size_t i = 0; i < texts.size(); ++i) {
    Seed(out / "line_reader", "idx-" + std::to_string(i), texts[i]);
    // streams-before, start offset, starting-offset seed, then the index.
    Seed(out / "index_stages", "idx-" + std::to_string(i),
         std::string(1, static_cast<char>(i)) + Le32(0x1A000u * static_cast<std::uint32_t>(i)) +
             Le32(0x800) + texts[i]);
  }

  // flags, start, end (16-bit), wide start, wide end, index, then the .sub bytes.
  struct RenumberSeed {
    std::uint8_t flags;
    std::int16_t start, end;
    std::uint32_t wide_start, wide_end;
    std::uint8_t index;
    std::string sub;
  };
  std::string stuffed = MakePack(0x20);
  stuffed[13] = static_cast<char>(0xFA);  // two stuffing bytes: the packet moves by two
  stuffed.insert(14, "\xFF\xFF");
  stuffed.resize(2048);
  const RenumberSeed renumber_seeds[] = {
      {4, 4096, 0, 0, 0, 1, MakePacks(2, 0x20) + MakePacks(3, 0x20)},
      {0, 2048, 6144, 0, 0, 2, MakePacks(4, 0x21, 0)},
      {0, 0, 3072, 0, 0, 98, MakePacks(2, 0x20, 255)},
      {3, 0, 0, 0x7FFFF800u, 0x80000000u, 5, MakePacks(1, 0x20)},
      {4, 1000, 0, 0, 0, 1, MakePacks(3, 0x20)},
      {4, 0, 0, 0, 0, 3, stuffed + MakePack(0x20).substr(0, 1500)},
  };
  int n = 0;
  for (const auto& seed : renumber_seeds) {
    Seed(out / "renumber", "sub-" + std::to_string(n++),
         std::string(1, static_cast<char>(seed.flags)) +
             Le16(static_cast<std::uint16_t>(seed.start)) +
             Le16(static_cast<std::uint16_t>(seed.end)) + Le32(seed.wide_start) +
             Le32(seed.wide_end) + std::string(1, static_cast<char>(seed.index)) + seed.sub);
  }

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

  // An index, the separator, then its .sub.
  const auto pair_seed = [&](const Pair& pair) { return pair.idx + separator + pair.sub; };
  Pair untagged = MakePairBytes({"en", "it"}, 2);
  for (std::size_t p = 0; p < untagged.sub.size(); p += 2048) untagged.sub[p + 28] = 0x20;
  Pair interleaved{MakeIdx({{"en", {0, 0x1000}}, {"it", {0x800, 0x1800}}}),
                   MakePack(0x20) + MakePack(0x21) + MakePack(0x20) + MakePack(0x21)};
  Pair broken = MakePairBytes({"en", "it"}, 2);
  broken.idx.replace(broken.idx.find("langidx: 0"), 10, "langidx: 9");
  broken.idx.replace(broken.idx.find("000000800"), 9, "000000810");
  broken.sub += "torn";
  Seed(out / "pair_reader", "one-stream", pair_seed(en));
  Seed(out / "pair_reader", "three-tagged", pair_seed(three));
  Seed(out / "pair_reader", "untagged-runs", pair_seed(untagged));
  Seed(out / "pair_reader", "interleaved", pair_seed(interleaved));
  Seed(out / "pair_reader", "broken", pair_seed(broken));
  Seed(out / "pair_reader", "lf-only", texts[2] + separator + MakePacks(3, 0x20));
  return 0;
}
