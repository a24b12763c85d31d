// Builders for the least data a test needs: temporary folders, packs in the
// standard layout, index files in the VobSub layout.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace braidwell::testing {

inline constexpr std::size_t kPack = 2048;

// The platform's folder separator; whether names that differ only in letter
// case name different files; whether an input the engine has open can be
// changed by another program meanwhile (Windows shares it for reading only);
// whether a name may hold any byte but '/' and NUL (control characters, bytes
// that are not UTF-8), as POSIX names may.
#ifdef _WIN32
inline constexpr char kSeparator = '\\';
inline constexpr bool kNamesDifferByCase = false;
inline constexpr bool kOpenInputsCanChange = false;
inline constexpr bool kNamesHoldAnyByte = false;
#else
inline constexpr char kSeparator = '/';
inline constexpr bool kNamesDifferByCase = true;
inline constexpr bool kOpenInputsCanChange = true;
inline constexpr bool kNamesHoldAnyByte = true;
#endif

// A UTF-8 path, as the engine holds it, for the standard library's file
// functions (which read a narrow path in the ANSI code page on Windows), and back.
[[nodiscard]] std::filesystem::path FsPath(const std::string& utf8);
[[nodiscard]] std::string Utf8Of(const std::filesystem::path& path);

// A fresh folder, removed with everything in it when the object goes.
class TempDir {
 public:
  // Made in the system's temporary folder, or in `base` when one is given.
  explicit TempDir(const std::string& base = {});
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  [[nodiscard]] const std::string& path() const { return path_; }
  // The path of `name` inside the folder; a '/' in `name` becomes the
  // platform's separator.
  [[nodiscard]] std::string File(std::string_view name) const;
  // The names of the folder's entries, sorted, hidden ones included.
  [[nodiscard]] std::vector<std::string> Entries() const;
  // Removes everything in the folder.
  void Clear() const;

 private:
  std::string path_;
};

// The names of the entries of the folder `path`, sorted, hidden ones included.
[[nodiscard]] std::vector<std::string> FolderEntries(const std::string& path);

void WriteFile(const std::string& path, std::string_view bytes);
// Removes the file `path`; false when there was none or it could not go.
bool RemoveFile(const std::string& path);
// Cuts or extends (sparsely, where the file system can) the file `path`.
bool ResizeFile(const std::string& path, std::int64_t size);
// Makes the folder `path`; false when it exists or cannot be made.
bool MakeFolder(const std::string& path);
[[nodiscard]] std::string ReadFile(const std::string& path);

// One pack in the standard layout: 14-byte pack header, a private stream 1 PES
// packet whose header data length is `header_length` (byte 22), the substream
// number at 23 + header_length, the rest filled with `fill`.
[[nodiscard]] std::string MakePack(std::uint8_t substream, std::uint8_t header_length = 5,
                                   char fill = '\x55');
// `count` such packs.
[[nodiscard]] std::string MakePacks(int count, std::uint8_t substream,
                                    std::uint8_t header_length = 5);

// A .sub image of one pack per number, each carrying that substream number.
[[nodiscard]] std::string MakeSub(const std::vector<int>& substreams);

// One stream of an index: its language code and the fileposes of its subtitles,
// and how its section departs from the usual layout.
struct IdxStream {
  IdxStream(std::string language_code = "en", std::vector<std::uint32_t> positions = {0})
      : language(std::move(language_code)), fileposes(std::move(positions)) {}
  IdxStream& Index(int number) { return index = number, *this; }
  IdxStream& NoAltOrCell() { return alt_and_cell = false, *this; }
  IdxStream& Lines(std::vector<std::string> after_id) {
    return delays = std::move(after_id), *this;
  }

  std::string language;
  std::vector<std::uint32_t> fileposes;
  int index = -1;                   // the number on its id line; -1: its position
  bool alt_and_cell = true;         // whether it has its "# alt" and "# Vob/Cell" lines
  std::vector<std::string> delays;  // lines written right after the id line
};

// An index in the VobSub layout: header lines up to "langidx: <langidx>", then
// for each stream its comment, id, decomment, alt, cell and timestamp lines
// (CR LF). The n-th subtitle of a stream is at second n.
[[nodiscard]] std::string MakeIdx(const std::vector<IdxStream>& streams, int langidx = 0);

// Writes <dir>/<name>.idx and <dir>/<name>.sub for one input with one stream per
// language, `packs_per_stream` packs each (one subtitle per pack), and returns
// the .idx path.
std::string WritePair(const TempDir& dir, const std::string& name,
                      const std::vector<std::string>& languages, int packs_per_stream = 2);

// The substream number of each pack of a .sub image in the standard layout.
[[nodiscard]] std::vector<int> SubstreamNumbers(std::string_view sub_bytes);

}  // namespace braidwell::testing
