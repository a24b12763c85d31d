// The texts of `braidwell.exe --help` and `braidwell.exe --version`.
#include "win32ui/ProgramInfo.h"

#include "core/Version.h"

namespace braidwell::win32ui {

// Answers the two informational options with text for the caller to print, one element per output
// line and without line ends. The argument list is judged as a whole and by exact match, case
// included, so `-v`, or `--help` with a path after it, gets nothing back.
std::optional<std::vector<std::string>> ProgramInfo(const std::vector<std::string>& arguments) {
  // This also guards `front()` below, which needs a list that is not empty: no arguments at all
  // leave here.
  if (arguments.size() != 1) return std::nullopt;
  const std::string& option = arguments.front();
  if (option == "-h" || option == "--help") {
    return std::vector<std::string>{
        "Usage: braidwell.exe [FIRST.idx SECOND.idx ...]",
        "Opens the Braidwell window, which joins one-language VobSub pairs (each .idx",
        "with its .sub beside it) into one pair that carries every language.",
        "",
        "Given 2 to 99 .idx paths, it loads them, joins them into FIRST.Muxed.idx and",
        "FIRST.Muxed.sub, and closes by itself once that has succeeded. Warnings and",
        "refusals go to standard error; the exit status is 0 merged, 1 refused,",
        "2 failed, as braidwell-mux.exe's.",
        "",
        "  -h, --help     show this text and exit",
        "  -V, --version  show the program's name and version and exit",
        "",
        "braidwell-mux.exe does the same job without a window.",
    };
  }
  if (option == "-V" || option == "--version") {
    return std::vector<std::string>{std::string("braidwell ") + kVersion};
  }
  return std::nullopt;
}

}  // namespace braidwell::win32ui
