#include "index/AppendStreamBlocks.h"

#include <cstdio>

#include "index/HexToInt.h"
#include "index/IndexLines.h"
#include "index/TwoLetterLanguages.h"

namespace braidwell::index {
namespace {

constexpr std::size_t kIdPrefixLength = 15;
constexpr std::size_t kTimestampPrefixLength = 34;
constexpr std::size_t kFileposDigits = 9;

}  // namespace

void AppendStreamBlocks(const std::string& input_path, const std::string& merged_path,
                        int streams_before, std::int32_t start_offset, Window& window) {
  LineReader input(input_path);
  LineWriter merged(merged_path, LineWriter::Mode::kAppend);
  int id_count = 0;
  std::string line;
  std::string out;
  while (input.HasLine()) {
    window.ProcessMessages();
    input.ReadLine(line);
    const std::string_view text(line);
    if (BeginsWith(text, "id: ")) {
      merged.WriteLine("");
      out = "# ";
      out += LanguageName(text.substr(4, 2));
      merged.WriteLine(out);
      out = FirstChars(text, kIdPrefixLength);
      out += std::to_string(streams_before + id_count);
      merged.WriteLine(out);
      ++id_count;
    } else if (BeginsWith(text, "# Decom") || BeginsWith(text, "# Vob/C") || IsAltLine(text)) {
      merged.WriteLine(text);
    } else if (BeginsWith(text, "timesta")) {
      const auto filepos = static_cast<std::uint32_t>(HexToInt(LastChars(text, kFileposDigits)));
      const std::uint32_t moved = filepos + static_cast<std::uint32_t>(start_offset);
      char digits[16];
      std::snprintf(digits, sizeof digits, "%09x", static_cast<unsigned>(moved));
      out = FirstChars(text, kTimestampPrefixLength);
      out += digits;
      merged.WriteLine(out);
    }
  }
  merged.Close();
}

}  // namespace braidwell::index
