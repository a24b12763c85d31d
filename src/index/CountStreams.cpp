/*
 * Counts matching lines, not matches: a line with "index:" twice adds one, and the text may stand
 * anywhere in it.
 */
#include "index/CountStreams.h"

#include "vobsub/IndexLines.h"

namespace braidwell::index {

using vobsub::Contains;
using vobsub::LineReader;

int CountStreams(const std::string& path, Progress& progress) {
  LineReader reader(path);
  int count = 0;
  while (reader.HasLine()) {
    progress.ProcessMessages();
    const std::string_view line = reader.ReadLine();
    if (Contains(line, "index:")) ++count;
  }
  return count;
}

}  // namespace braidwell::index
