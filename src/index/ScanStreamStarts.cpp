#include "index/ScanStreamStarts.h"

#include "index/HexToInt.h"
#include "index/IndexLines.h"

namespace braidwell::index {

void ScanStreamStarts(const std::string& merged_path, OffsetTable& offsets, Window& window) {
  LineReader merged(merged_path);
  int found = 0;
  while (merged.HasLine()) {
    window.ProcessMessages();
    std::string_view line = merged.ReadLine();
    if (!IsAltLine(line)) continue;
    // The second and third lines are read without asking whether they exist
    // (an empty line at the end), and a failed pattern does not restart at them.
    line = merged.ReadLine();
    if (!BeginsWith(line, "# Vob/Cell")) continue;
    line = merged.ReadLine();
    if (!BeginsWith(line, "timestamp:")) continue;
    if (found == kTableSize) continue;  // no position is left for it
    offsets[++found] = HexToInt(LastChars(line, kFileposDigits));
  }
}

}  // namespace braidwell::index
