#include "index/WriteIndexHeader.h"

#include <optional>

#include "vobsub/IndexFields.h"
#include "vobsub/IndexLines.h"

namespace braidwell::index {

using vobsub::AppendLine;
using vobsub::BeginsWith;
using vobsub::Contains;
using vobsub::DeclaredIndex;
using vobsub::LanguageIndexDigits;
using vobsub::LineReader;
using vobsub::SmallDecimal;

void WriteIndexHeader(const vobsub::IndexText& text, std::string& merged,
                      std::optional<std::string_view> palette, Progress& progress,
                      std::optional<int> default_stream) {
  LineReader input(text);
  // An id line without "index:" stays in the header, yet is a stream all the
  // same (one that declares no index).
  int header_ids = 0;
  // The merged palette takes the place of the first palette line before any
  // id line; a header without one gets it as its last line but the
  // "langidx:" line, as the pictures are drawn for it.
  bool palette_open = palette.has_value();
  bool palette_written = !palette.has_value();
  const auto write_palette = [&] {
    if (!palette_written) AppendLine(merged, {"palette: ", *palette});
    palette_written = true;
  };
  while (input.HasLine()) {
    progress.ProcessMessages();
    const std::string_view line = input.ReadLine();
    const bool language_index = Contains(line, "langidx:");
    if (language_index || Contains(line, "index:")) {
      write_palette();
      if (default_stream) {
        AppendLine(merged, {"langidx: ", std::to_string(*default_stream)});
        return;
      }
      if (!language_index) break;
      const auto digits = LanguageIndexDigits(line);
      if (!digits) {
        AppendLine(merged, {line});
        break;
      }
      const std::optional<std::uint32_t> wanted = SmallDecimal(*digits);
      int position = header_ids;
      std::optional<int> found;
      while (!found && wanted && input.HasLine()) {
        progress.ProcessMessages();
        const std::string_view rest = input.ReadLine();
        if (!BeginsWith(rest, "id: ")) continue;
        if (DeclaredIndex(rest) == wanted) found = position;
        ++position;
      }
      AppendLine(merged, {"langidx: ", std::to_string(found.value_or(0))});
      break;
    }
    if (BeginsWith(line, "id: ")) ++header_ids;
    if (BeginsWith(line, "id:")) palette_open = false;
    if (palette_open && BeginsWith(line, "palette:")) {
      write_palette();
      palette_open = false;
      continue;
    }
    AppendLine(merged, {line});
  }
  write_palette();
  if (default_stream) AppendLine(merged, {"langidx: ", std::to_string(*default_stream)});
}

}  // namespace braidwell::index
