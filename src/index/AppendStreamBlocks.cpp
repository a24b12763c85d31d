#include "index/AppendStreamBlocks.h"

#include <string>

#include "index/HexToInt.h"
#include "index/IndexLines.h"
#include "index/TwoLetterLanguages.h"

namespace braidwell::index {
namespace {

constexpr std::size_t kIdPrefixLength = 15;
constexpr std::size_t kTimestampPrefixLength = 34;

// The value as nine lower-case hexadecimal digits with leading zeros.
std::string NineHexDigits(std::uint32_t value) {
  std::string digits(kFileposDigits, '0');
  for (std::size_t at = kFileposDigits; value != 0; value >>= 4) {
    digits[--at] = "0123456789abcdef"[value & 0xF];
  }
  return digits;
}

}  // namespace

void AppendStreamBlocks(const std::string& input_path, const std::string& merged_path,
                        int streams_before, std::int32_t start_offset, Window& window) {
  LineReader input(input_path);
  LineWriter merged(merged_path, LineWriter::Mode::kAppend);
  int id_count = 0;
  while (input.HasLine()) {
    window.ProcessMessages();
    const std::string_view line = input.ReadLine();
    if (BeginsWith(line, "id: ")) {
      merged.WriteLine("");
      merged.WriteLine({"# ", LanguageName(line.substr(4, 2))});
      merged.WriteLine(
          {FirstChars(line, kIdPrefixLength), std::to_string(streams_before + id_count)});
      ++id_count;
    } else if (BeginsWith(line, "# Decom") || BeginsWith(line, "# Vob/C") || IsAltLine(line)) {
      merged.WriteLine(line);
    } else if (BeginsWith(line, "timesta")) {
      const auto filepos = static_cast<std::uint32_t>(HexToInt(LastChars(line, kFileposDigits)));
      const std::uint32_t moved = filepos + static_cast<std::uint32_t>(start_offset);
      merged.WriteLine({FirstChars(line, kTimestampPrefixLength), NineHexDigits(moved)});
    }
  }
  merged.Close();
}

}  // namespace braidwell::index
