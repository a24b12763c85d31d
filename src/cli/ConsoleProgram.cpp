#include "cli/ConsoleProgram.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "cli/ConsoleWindow.h"
#include "cli/Interruption.h"
#include "cli/Options.h"
#include "core/Utf8.h"
#include "core/Version.h"
#include "io/Sys.h"
#include "mux/BatchReport.h"
#include "mux/Engine.h"
#include "vobsub/Ascii.h"

namespace braidwell::cli {
namespace {

constexpr char kUsage[] =
    "Usage: braidwell-mux [-o PATH] [--keep-palette] [--] FIRST.idx SECOND.idx [MORE.idx ...]\n"
    "Joins 2 to 99 VobSub pairs (each .idx with its .sub beside it) into\n"
    "FIRST.Muxed.idx and FIRST.Muxed.sub, every language a stream of its own.\n"
    "\n"
    "  -o PATH        write the merged pair as PATH (ending in .idx) and the .sub\n"
    "                 of the same name instead\n"
    "  --keep-palette keep the first input's palette for all, the pictures as they\n"
    "                 are; by default, when the palettes differ, each input keeps\n"
    "                 its own colours (the merged palette and the pictures' colour\n"
    "                 numbers are rewritten)\n"
    "  -h, --help     show this text\n"
    "  -V, --version  show the program's name and version\n"
    "  --             treat every later argument as a path\n"
    "\n"
    "Exit status: 0 merged, 1 refused or usage error, 2 failed,\n"
    "130 or 143 interrupted (SIGINT, SIGTERM; nothing is left behind).\n";

constexpr KnownOption kOptions[] = {
    {.name = "--help", .other_name = "-h"},
    {.name = "--version", .other_name = "-V"},
    {.name = "-o", .takes_value = true},
    {.name = "--keep-palette"},
};

// The merged index's name is the user's own, so any letter case will do.
bool EndsInIdx(const std::string& path) {
  constexpr std::string_view kIdx = ".idx";
  if (path.size() < kIdx.size()) return false;
  return std::equal(kIdx.begin(), kIdx.end(), path.end() - kIdx.size(),
                    [](char wanted, char c) { return wanted == vobsub::ToLower(c); });
}

int UsageError(std::ostream& err, const std::string& what) {
  err << kProgramName << ": " << what << "\n" << kUsage;
  return 1;
}

}  // namespace

int RunConsole(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
               bool err_is_terminal) {
  const ParsedArguments parsed = ParseArguments(arguments, kOptions);
  std::optional<std::string> output_path;
  bool keep_palette = false;
  for (const OptionMet& option : parsed.options) {
    if (option.name == "--help") {
      out << kUsage;
      return 0;
    }
    if (option.name == "--version") {
      out << "braidwell-mux " << kVersion << '\n';
      return 0;
    }
    if (option.name == "-o") {
      if (!EndsInIdx(option.value)) {
        return UsageError(err, "-o needs a path ending in .idx, not " + option.value);
      }
      output_path = option.value;
    }
    if (option.name == "--keep-palette") keep_palette = true;
  }
  if (parsed.error) return UsageError(err, *parsed.error);

  ConsoleWindow window(err, err_is_terminal);
  Engine engine(window);
  engine.SetOutputPath(output_path);
  engine.KeepFirstPalette(keep_palette);
  std::optional<MuxOutcome> outcome;
  try {
    outcome = engine.FormActivate(parsed.paths);
  } catch (const Interrupted& interruption) {
    // The mux has unwound: its outputs under way are gone.
    window.EndStatus();
    return InterruptedStatus(interruption.signal_number);
  }
  if (const auto signal_number = TakeInterruption()) {
    // Interrupted after the outputs got their names: they are ours, and the
    // run did not finish, so they go too.
    window.EndStatus();
    if (outcome && outcome->kind == MuxOutcome::Kind::kDone) {
      sys::Unlink(engine.MergedSubPath().c_str());
      sys::Unlink(engine.MergedIdxPath().c_str());
    }
    return InterruptedStatus(*signal_number);
  }
  if (!outcome) {
    err << kUsage;  // the batch mode had nothing to do
    return 1;
  }
  // Warnings come before the outputs, so that whoever reads both sees them first.
  window.ShowWarnings(outcome->warnings);
  if (outcome->kind == MuxOutcome::Kind::kDone) {
    out << EscapedControls(engine.MergedSubPath()) << '\n'
        << EscapedControls(engine.MergedIdxPath()) << '\n';
  }
  return ExitStatus(outcome->kind);
}

}  // namespace braidwell::cli
