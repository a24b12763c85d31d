/*
 * Copies the header line by line and, at a well-formed default-language line, reads on through the
 * streams to turn the declared index into a position, which it then writes as the last line.
 */
#include "index/WriteIndexHeader.h"

#include <optional>

#include "vobsub/IndexFields.h"
#include "vobsub/IndexLines.h"

namespace braidwell::index {

using vobsub::BeginsWith;
using vobsub::Contains;
using vobsub::DeclaredIndex;
using vobsub::LanguageIndexDigits;
using vobsub::LineReader;
using vobsub::LineWriter;
using vobsub::SmallDecimal;

void WriteIndexHeader(const std::string& input_path, const std::string& merged_path,
                      Progress& progress) {
  LineReader input(input_path);
  LineWriter merged(merged_path, LineWriter::Mode::kCreate);
  // An id line without "index:" stays in the header, yet is a stream all the
  // same (one that declares no index).
  int header_ids = 0;
  while (input.HasLine()) {
    progress.ProcessMessages();
    const std::string_view line = input.ReadLine();
    // "langidx:" does not itself contain "index:", so each needs its own test.
    const bool language_index = Contains(line, "langidx:");
    if (language_index || Contains(line, "index:")) {
      if (!language_index) break;
      const auto digits = LanguageIndexDigits(line);
      if (!digits) {
        merged.WriteLine(line);
        break;
      }
      const std::optional<std::uint32_t> wanted = SmallDecimal(*digits);
      // Id lines already copied take up the first positions. With one of those, then ids declaring
      // 3 and 5, "langidx: 5" becomes "langidx: 2".
      int position = header_ids;
      std::optional<int> found;
      // When SmallDecimal gives no number, the search is skipped and 0 is written.
      while (!found && wanted && input.HasLine()) {
        progress.ProcessMessages();
        const std::string_view rest = input.ReadLine();
        if (!BeginsWith(rest, "id: ")) continue;
        if (DeclaredIndex(rest) == wanted) found = position;
        ++position;
      }
      merged.WriteLine({"langidx: ", std::to_string(found.value_or(0))});
      break;
    }
    if (BeginsWith(line, "id: ")) ++header_ids;
    merged.WriteLine(line);
  }
  merged.Close();
}

}  // namespace braidwell::index
