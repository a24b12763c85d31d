/*
 * Makes the input files a test works on and reads results back. MakePack builds one 2048-byte
 * pack; MakePacks, MakeSub and WritePair join such packs into .sub images, and MakeIdx writes the
 * index text, whose fileposes are byte offsets into such an image. SubstreamNumbers reads back the
 * byte that MakePack placed, so the two must agree on the offsets. Paths are handed around as
 * UTF-8 strings and pass through FsPath on their way to the standard library. A TempDir owns its
 * folder from constructor to destructor.
 */
#include "support/Fixtures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace braidwell::testing {

namespace fs = std::filesystem;

fs::path FsPath(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const fs::path& path) {
  const std::u8string utf8 = path.u8string();
  return {utf8.begin(), utf8.end()};
}

TempDir::TempDir(const std::string& base) {
  const fs::path folder = base.empty() ? fs::temp_directory_path() : FsPath(base);
  std::random_device random;
  // Only a true answer from create_directory shows that this object made the folder, so the
  // destructor never removes one that another run made. A name taken costs one attempt; other
  // errors throw at once.
  for (int attempt = 0; attempt < 100; ++attempt) {
    char tag[16];
    std::snprintf(tag, sizeof tag, "%08x", static_cast<unsigned>(random()));
    const fs::path candidate = folder / (std::string("braidwell-test-") + tag);
    // create_directory answers false, without an error, for a name taken.
    if (fs::create_directory(candidate)) {
      path_ = Utf8Of(candidate);
      return;
    }
  }
  throw std::runtime_error("no temporary folder could be made in " + Utf8Of(folder));
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Restore write access first, in case a test made something read-only.
  for (const auto& entry : fs::recursive_directory_iterator(FsPath(path_), ignored)) {
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  // The iterator above visits what is in the folder but not the folder itself, which on POSIX must
  // be writable too before its entries can be removed.
  fs::permissions(FsPath(path_), fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(FsPath(path_), ignored);
}

std::string TempDir::File(std::string_view name) const {
  std::string path = path_ + kSeparator + std::string(name);
  // The replacement starts after path_, so only the added part changes and the folder's own path
  // keeps its form.
  std::replace(path.begin() + static_cast<std::ptrdiff_t>(path_.size()), path.end(), '/',
               kSeparator);
  return path;
}

std::vector<std::string> TempDir::Entries() const { return FolderEntries(path_); }

std::vector<std::string> FolderEntries(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(FsPath(path))) {
    names.push_back(Utf8Of(entry.path().filename()));
  }
  // A directory iterator gives the entries in no fixed order; sorting lets a test compare the list
  // with a literal one.
  std::sort(names.begin(), names.end());
  return names;
}

void TempDir::Clear() const {
  // Without an error_code remove_all throws, so a test hears of an entry that could not go. The
  // folder itself stays.
  for (const auto& entry : fs::directory_iterator(FsPath(path_))) fs::remove_all(entry.path());
}

void WriteFile(const std::string& path, std::string_view bytes) {
  // Binary mode keeps Windows from turning the "\n" of an index into "\r\n" or changing pack
  // bytes.
  std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool RemoveFile(const std::string& path) {
  std::error_code error;
  return fs::remove(FsPath(path), error);
}

bool ResizeFile(const std::string& path, std::int64_t size) {
  std::error_code error;
  fs::resize_file(FsPath(path), static_cast<std::uintmax_t>(size), error);
  return !error;
}

bool MakeFolder(const std::string& path) {
  std::error_code error;
  return fs::create_directory(FsPath(path), error);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(FsPath(path), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string MakePack(std::uint8_t substream, std::uint8_t header_length, char fill) {
  std::string pack(kPack, fill);
  // These are bytes 0 to 21; the header data length follows at 22. The packet length 0x07EC is
  // 2028, the 2048 bytes of the pack less the 20 up to and including the length field, so it holds
  // for this kPack only.
  const unsigned char header[] = {
      0x00, 0x00, 0x01, 0xBA,              // pack start code
      0x44, 0x00, 0x04, 0x00, 0x04, 0x01,  // system clock reference
      0x01, 0x89, 0xC3,                    // program mux rate
      0xF8,                                // reserved bits, no stuffing
      0x00, 0x00, 0x01, 0xBD,              // private stream 1
      0x07, 0xEC,                          // PES packet length (fills the pack)
      0x81, 0x80,                          // flags: PTS present
  };
  std::copy(std::begin(header), std::end(header), pack.begin());
  pack[22] = static_cast<char>(header_length);
  for (int i = 0; i < header_length; ++i) pack[23 + i] = static_cast<char>(0x21 + i);
  // With the default length 5 the header data takes bytes 23 to 27 and the number lands at 28. The
  // largest length, 255, puts it at 278, still inside the pack.
  pack[23 + header_length] = static_cast<char>(substream);
  return pack;
}

std::string MakePacks(int count, std::uint8_t substream, std::uint8_t header_length) {
  std::string packs;
  for (int i = 0; i < count; ++i) packs += MakePack(substream, header_length);
  return packs;
}

std::string MakeSub(const std::vector<int>& substreams) {
  std::string sub;
  for (const int number : substreams) sub += MakePack(static_cast<std::uint8_t>(number));
  return sub;
}

std::string MakeIdx(const std::vector<IdxStream>& streams, int langidx) {
  std::string idx =
      "# VobSub index file, v7 (do not modify this line!)\r\n"
      "# \r\n"
      "size: 720x576\r\n"
      "org: 0, 0\r\n"
      "scale: 100%, 100%\r\n"
      "alpha: 100%\r\n"
      "smooth: OFF\r\n"
      "fadein/out: 0, 0\r\n"
      "align: OFF at LEFT TOP\r\n"
      "time offset: 0\r\n"
      "forced subs: OFF\r\n"
      "palette: 000000, 828282, 828282, 828282, 828282, 828282, 828282, ffffff, "
      "828282, bababa, 828282, 828282, 828282, 828282, 828282, 828282\r\n"
      "custom colors: OFF, tridx: 0000, colors: 000000, 000000, 000000, 000000\r\n"
      "\r\n"
      "# Language index in use\r\n"
      "langidx: " +
      std::to_string(langidx) + "\r\n";
  for (std::size_t s = 0; s < streams.size(); ++s) {
    idx += "\r\n# " + streams[s].language + "\r\n";
    // A negative index stands for the stream's position in the list, so the third stream gets 2
    // unless Index() gave it another number.
    const int index = streams[s].index >= 0 ? streams[s].index : static_cast<int>(s);
    idx += "id: " + streams[s].language + ", index: " + std::to_string(index) + "\r\n";
    for (const std::string& line : streams[s].delays) idx += line + "\r\n";
    if (streams[s].alt_and_cell) {
      idx +=
          "# Decomment next line to activate alternative name in DirectVobSub / Windows Media "
          "Player 6.x\r\n";
      idx += "# alt: " + streams[s].language + "\r\n";
      idx += "# Vob/Cell ID: 1, 1 (PTS: 0)\r\n";
    }
    int second = 1;
    for (const std::uint32_t filepos : streams[s].fileposes) {
      char line[64];
      // The modulo keeps the seconds field within two digits: the 59th subtitle is at second 59,
      // the 60th at 0 again, so longer streams do not have rising times. A filepos of 2048 is
      // written as 000000800.
      std::snprintf(line, sizeof line, "timestamp: 00:00:%02d:000, filepos: %09x\r\n",
                    second++ % 60, filepos);
      idx += line;
    }
  }
  return idx;
}

std::string WritePair(const TempDir& dir, const std::string& name,
                      const std::vector<std::string>& languages, int packs_per_stream) {
  std::vector<IdxStream> streams;
  std::string sub;
  for (std::size_t s = 0; s < languages.size(); ++s) {
    // The empty list replaces the constructor's default of one filepos at 0, which would otherwise
    // stand before the real ones.
    IdxStream stream{languages[s], {}};
    for (int p = 0; p < packs_per_stream; ++p) {
      // The position is taken before the pack is appended, so it is where that pack begins. Two
      // languages with two packs each give 0 and 0x800 for the first, 0x1000 and 0x1800 for the
      // second.
      stream.fileposes.push_back(static_cast<std::uint32_t>(sub.size()));
      sub += MakePack(static_cast<std::uint8_t>(0x20 + s));
    }
    streams.push_back(stream);
  }
  const std::string idx_path = dir.File(name + ".idx");
  WriteFile(idx_path, MakeIdx(streams));
  WriteFile(dir.File(name + ".sub"), sub);
  return idx_path;
}

std::vector<int> SubstreamNumbers(std::string_view sub_bytes) {
  std::vector<int> numbers;
  // An incomplete pack at the end is left out, and an empty image gives an empty list.
  for (std::size_t p = 0; p + kPack <= sub_bytes.size(); p += kPack) {
    // Read as unsigned, since a header length above 127 would turn negative where char is signed
    // and point before the header data.
    const auto length = static_cast<unsigned char>(sub_bytes[p + 22]);
    numbers.push_back(static_cast<unsigned char>(sub_bytes[p + 23 + length]));
  }
  return numbers;
}

}  // namespace braidwell::testing
