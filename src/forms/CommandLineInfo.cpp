// The texts of `braidwell --help` and `braidwell --version`.
#include "forms/CommandLineInfo.h"

#include "core/Version.h"

namespace braidwell::forms {
namespace {

// Adjacent literals join into one text, so each line carries its own "\n"; the last one ends the
// text, which can be printed as it is.
constexpr char kHelp[] =
    "Usage: braidwell [FIRST.idx SECOND.idx ...]\n"
    "Opens the Braidwell window, which joins one-language VobSub pairs (each .idx\n"
    "with its .sub beside it) into one pair that carries every language.\n"
    "\n"
    "Given 2 to 99 .idx paths, it loads them, joins them into FIRST.Muxed.idx and\n"
    "FIRST.Muxed.sub, writes their names on standard output and closes by itself\n"
    "once that has succeeded. Warnings, a refusal or a failure also go to standard\n"
    "error as \"braidwell: ...\" lines; after a refusal or a failure the window\n"
    "stays open with its message.\n"
    "\n"
    "  -h, --help     show this text and exit\n"
    "  -V, --version  show the program's name and version and exit\n"
    "\n"
    "Exit status: 0 merged or nothing asked, 1 refused, 2 failed or no display.\n"
    "braidwell-mux does the same job without a window.\n";

}  // namespace

// The scan goes from left to right and returns at the first match: "a.idx -V -h" gives the
// version, not the help.
std::optional<std::string> CommandLineInfo(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    // Whatever follows "--" is no option, so a path spelled "-h" can still be given.
    if (argument == "--") break;
    if (argument == "-h" || argument == "--help") return kHelp;
    if (argument == "-V" || argument == "--version") {
      return std::string("braidwell ") + kVersion + "\n";
    }
  }
  // No value, rather than an empty text, tells the caller that nothing was asked.
  return std::nullopt;
}

}  // namespace braidwell::forms
