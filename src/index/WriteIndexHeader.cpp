#include "index/WriteIndexHeader.h"

#include "index/IndexLines.h"

namespace braidwell::index {

void WriteIndexHeader(const std::string& input_path, const std::string& merged_path,
                      Window& window) {
  LineReader input(input_path);
  LineWriter merged(merged_path, LineWriter::Mode::kCreate);
  while (input.HasLine()) {
    window.ProcessMessages();
    const std::string_view line = input.ReadLine();
    const bool language_index = Contains(line, "langidx:");
    if (language_index || Contains(line, "index:")) {
      if (language_index) merged.WriteLine(line);
      break;
    }
    merged.WriteLine(line);
  }
  merged.Close();
}

}  // namespace braidwell::index
