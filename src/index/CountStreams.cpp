#include "index/CountStreams.h"

#include "index/IndexLines.h"

namespace braidwell::index {

int CountStreams(const std::string& path, Window& window) {
  LineReader reader(path);
  int count = 0;
  std::string line;
  while (reader.HasLine()) {
    window.ProcessMessages();
    reader.ReadLine(line);
    if (Contains(line, "index:")) ++count;
  }
  return count;
}

}  // namespace braidwell::index
