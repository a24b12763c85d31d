// The texts of `braidwell --help` and `braidwell --version`.
#include "ui/CommandLineInfo.h"

#include "core/Version.h"

namespace braidwell::ui {
namespace {

constexpr char kHelp[] =
    "Usage: braidwell [FIRST.idx SECOND.idx ...]\n"
    "Opens the Braidwell window, which joins one-language VobSub pairs (each .idx\n"
    "with its .sub beside it) into one pair that carries every language.\n"
    "\n"
    "Given 2 to 99 .idx paths, it loads them, joins them into FIRST.Muxed.idx and\n"
    "FIRST.Muxed.sub, and closes by itself once that has succeeded.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the program's name and version and exit\n"
    "\n"
    "braidwell-mux does the same job without a window.\n";

}  // namespace

// The list must hold exactly one argument, spelled as below. An empty list, or --help beside a
// path, gives nullopt, so a list of .idx paths is not mistaken for a question.
std::optional<std::string> CommandLineInfo(const std::vector<std::string>& arguments) {
  if (arguments.size() != 1) return std::nullopt;
  if (arguments.front() == "--help") return kHelp;
  // Ends in a line feed as the help text does, so either can be written out as it is.
  if (arguments.front() == "--version") return std::string("braidwell ") + kVersion + "\n";
  return std::nullopt;
}

}  // namespace braidwell::ui
