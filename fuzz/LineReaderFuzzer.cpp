// The index line reader and CountStreams over arbitrary bytes: the lines read
// are exactly the lines of the text rules, and the count is the number of those
// lines that contain "index:".
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "index/CountStreams.h"
#include "vobsub/IndexLines.h"

using namespace braidwell;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const testing::TempDir& scratch = fuzz::Scratch();
  const std::string path = scratch.File("input.idx");
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  testing::WriteFile(path, bytes);
  const auto expected = fuzz::ReferenceLines(bytes);

  // Asking before each line, as every stage does.
  std::vector<std::string> lines;
  {
    vobsub::LineReader reader(path);
    std::string line;
    while (reader.HasLine()) {
      reader.ReadLine(line);
      lines.push_back(line);
    }
    // Reading on past the end gives empty lines and no error.
    reader.ReadLine(line);
    fuzz::Check(line.empty(), "a read past the end gave a non-empty line");
  }
  fuzz::Check(lines == expected, "lines differ from the text rules");

  // Reading without asking, as the stream start scan reads its second and
  // third lines: the same lines, then empty ones.
  {
    vobsub::LineReader reader(path);
    std::string line;
    for (std::size_t i = 0; i < expected.size() + 2; ++i) {
      reader.ReadLine(line);
      const std::string want = i < expected.size() ? expected[i] : std::string();
      fuzz::Check(line == want, "unasked read " + std::to_string(i) + " differs");
    }
  }

  testing::RecordingWindow window;
  fuzz::Check(index::CountStreams(path, window) == fuzz::ReferenceCountStreams(expected),
              "CountStreams differs from the lines containing index:");
  return 0;
}
