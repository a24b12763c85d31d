// Builders for the least data a test needs: temporary folders, packs in the
// standard layout, index files in the VobSub layout.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace braidwell::testing {

inline constexpr std::size_t kPack = 2048;

// A fresh folder, removed with everything in it when the object goes.
class TempDir {
 public:
  // Made in the system's temporary folder, or in `base` when one is given.
  explicit TempDir(const std::string& base = {});
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  [[nodiscard]] const std::string& path() const { return path_; }
  // The path of `name` inside the folder.
  [[nodiscard]] std::string File(std::string_view name) const;
  // The names of the folder's entries, sorted, hidden ones included.
  [[nodiscard]] std::vector<std::string> Entries() const;
  // Removes everything in the folder.
  void Clear() const;

 private:
  std::string path_;
};

void WriteFile(const std::string& path, std::string_view bytes);
[[nodiscard]] std::string ReadFile(const std::string& path);

// One pack in the standard layout: 14-byte pack header, a private stream 1 PES
// packet whose header data length is `header_length` (byte 22), the substream
// number at 23 + header_length, the rest filled with `fill`.
[[nodiscard]] std::string MakePack(std::uint8_t substream, std::uint8_t header_length = 5,
                                   char fill = '\x55');
// `count` such packs.
[[nodiscard]] std::string MakePacks(int count, std::uint8_t substream,
                                    std::uint8_t header_length = 5);

// One stream of an index: its language code and the fileposes of its subtitles.
struct StreamSpec {
  std::string language = "en";
  std::vector<std::uint32_t> fileposes = {0};
};

// An index in the VobSub layout: header lines up to "langidx: 0", then for each
// stream its comment, id, decomment, alt, cell and timestamp lines (CR LF).
[[nodiscard]] std::string MakeIdx(const std::vector<StreamSpec>& streams);

// Writes <dir>/<name>.idx and <dir>/<name>.sub for one input with one stream per
// language, `packs_per_stream` packs each (one subtitle per pack), and returns
// the .idx path.
std::string WritePair(const TempDir& dir, const std::string& name,
                      const std::vector<std::string>& languages, int packs_per_stream = 2);

// The substream number of each pack of a .sub image in the standard layout.
[[nodiscard]] std::vector<int> SubstreamNumbers(std::string_view sub_bytes);

}  // namespace braidwell::testing
