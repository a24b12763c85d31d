// braidwell-edit: one VobSub pair written anew with the edits asked for, by the
// engine's mux of one input.
#include <optional>
#include <string>
#include <vector>

#include "cli/ConsoleRun.h"
#include "cli/ConsoleWindow.h"
#include "cli/Options.h"
#include "cli/PairPrograms.h"
#include "core/Version.h"
#include "edits/EditOptions.h"
#include "mux/Engine.h"
#include "vobsub/IndexFields.h"

namespace braidwell::cli {
namespace {

// Begins the usage errors and the version line here, and the window's lines too: ConsoleWindow
// keeps only a view of it, which stays valid because the array lasts as long as the program.
constexpr char kEditProgram[] = "braidwell-edit";

// Goes to `out` for --help and to `err` after a usage error. The text is not built from the option
// tables, so an option added to kOwnOptions or to the shared edits has to be described here by
// hand. --align is absent because RunEdit refuses it. The last line's numbers are 128 + 2 and 128
// + 15.
constexpr char kUsage[] =
    "Usage: braidwell-edit [-o PATH] EDITS... [--] PAIR.idx\n"
    "Writes the pair PAIR.idx (with its .sub beside it) with the edits asked for\n"
    "as PAIR.Edited.idx and PAIR.Edited.sub; everything the edits do not name\n"
    "stays as it is. Nothing is overwritten.\n"
    "\n"
    "  -o PATH        write the pair as PATH (ending in .idx) and the .sub of the\n"
    "                 same name instead\n"
    "  -h, --help     show this text\n"
    "  -V, --version  show the program's name and version\n"
    "  --             treat every later argument as a path\n"
    "\n"
    "Edits, at least one; S is one of the pair's streams, counted from 0 (every\n"
    "stream without S:):\n"
    "  --language [S:]CODE  the language: a two- or three-letter code or an\n"
    "                       English name (it, ita, Italian)\n"
    "  --name [S:]TEXT      the stream's name (its alt: line)\n"
    "  --default [S]        make stream S (the first without S) the default\n"
    "  --shift TIME         move the subtitles by [+|-]TIME: 1.5s, 800ms, H:MM:SS.mmm\n"
    "  --fps FROM:TO        fit times made for FROM frames per second to TO: 23.976,\n"
    "                       24, 25, 29.97, 30, 50, 59.94, film, pal, ntsc\n"
    "  --sync OLD=NEW       show the subtitle at time OLD at NEW instead; twice to\n"
    "                       stretch between two points (not with --shift)\n"
    "  --forced-only        keep only the forced subtitles\n"
    "  --no-forced          leave the forced subtitles out\n"
    "  --align-to REF.idx   find the pair's offset, frame rate and cuts from its\n"
    "                       subtitles' times against the first stream of REF.idx\n"
    "                       and apply them (not with --shift, --fps or --sync)\n"
    "  --align-to-stream N  against stream N of REF.idx instead (from 0)\n"
    "  --dry-run            find and report the alignment, and write nothing\n"
    "  --fit-frame WxH      move the subtitles into a frame of W x H (720x576 for\n"
    "                       PAL, 720x480 for NTSC), each keeping its distance to\n"
    "                       the nearer of the top and bottom; the pictures are not\n"
    "                       scaled\n"
    "\n"
    "Exit status: 0 written, 1 refused or usage error, 2 failed,\n"
    "130 or 143 interrupted (SIGINT, SIGTERM; nothing is left behind).\n";

// Its own options, the frame among them; the edits of the pair, braidwell-mux's
// input options (WithEditOptions), come with them.
constexpr KnownOption kOwnOptions[] = {
    {.name = "--help", .other_name = "-h"},
    {.name = "--version", .other_name = "-V"},
    {.name = "-o", .takes_value = true},
    {.name = "--fit-frame", .takes_value = true},
    {.name = "--align-to-stream", .takes_value = true},
    {.name = "--dry-run"},
};

// The frame of --fit-frame: W x H, each 1 to 4096 (a display area's 12 bits).
std::optional<vobsub::FrameSize> FrameOf(const std::string& value) {
  const auto frame = vobsub::ParseFrameSize(value);
  // The test for no value comes first, since the others read through `frame`. A width of 4096
  // passes; 0 or 4097 gives nothing, which RunEdit reports as not a frame size.
  if (!frame || frame->width == 0 || frame->height == 0 || frame->width > 4096 ||
      frame->height > 4096) {
    return std::nullopt;
  }
  return frame;
}

// Puts the reason ahead of the long usage text and returns the exit status, so that a caller can
// refuse and leave in one statement.
int UsageError(std::ostream& err, const std::string& what) {
  err << kEditProgram << ": " << what << "\n" << kUsage;
  return 1;
}

}  // namespace

// Works in three stages: the options in the order they were met, then the checks that need all of
// them together, then the engine's setup and run. Every refusal returns before the engine exists,
// so a usage error cannot leave an output behind.
int RunEdit(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
            bool err_is_terminal) {
  const ParsedArguments parsed = ParseArguments(arguments, WithEditOptions(kOwnOptions));
  std::optional<std::string> output_path;
  // With one pair, its edits may come before or after it.
  edits::EditOptions options;
  // Kept apart from `options`, which has no part in --fit-frame, and joined to the other edits
  // after the loop.
  std::optional<vobsub::FrameSize> frame;
  bool edit_given = false;
  bool dry_run = false;
  int align_reference = 0;
  // The order decides which answer wins: --help before a bad -o shows the help and returns 0,
  // while a bad -o before --help is refused with 1.
  for (const OptionMet& option : parsed.options) {
    if (option.name == "--help") {
      out << kUsage;
      return 0;
    }
    if (option.name == "--version") {
      out << kEditProgram << ' ' << kVersion << '\n';
      return 0;
    }
    if (option.name == "-o") {
      if (!EndsInIdx(option.value)) {
        return UsageError(err, "-o needs a path ending in .idx, not " + option.value);
      }
      // A repeated -o replaces the one before it. Without any, the optional stays empty and the
      // engine is given no path.
      output_path = option.value;
    }
    if (option.name == "--dry-run") dry_run = true;
    if (option.name == "--align-to-stream") {
      const auto stream = StreamNumber(option.value);
      if (!stream) return UsageError(err, std::string(kNotAStream) + option.value);
      align_reference = *stream;
    }
    // WithEditOptions brings --align in with the shared edits, so it has to be refused here, ahead
    // of the IsEditOption test that would pass it on.
    if (option.name == "--align") {
      // One pair has no other to align to but the one named.
      return UsageError(err, "--align: name the pair to align to, with --align-to REF.idx");
    }
    if (option.name == "--fit-frame") {
      frame = FrameOf(option.value);
      if (!frame) {
        return UsageError(
            err, "--fit-frame: " + option.value + " is not a frame size (WxH, such as 720x576)");
      }
      // Counted as an edit here because the `continue` skips the place below where the other edits
      // are counted.
      edit_given = true;
      continue;
    }
    if (!edits::EditOptions::IsEditOption(option.name)) continue;
    edit_given = true;
    // Only a refused value is turned into a usage error; any other exception goes on to the
    // caller.
    try {
      options.Add(option.name, option.value);
    } catch (const edits::EditOptionError& refused) {
      return UsageError(err, refused.what());
    }
  }
  // Looked at only after the loop, so that a --help or --version among the options met is still
  // answered when the parser found an error.
  if (parsed.error) return UsageError(err, *parsed.error);
  if (parsed.paths.empty()) {
    err << kUsage;
    return 1;
  }
  // The engine is given one set of edits below, and this check together with the one for no path
  // makes sure that exactly one pair goes with it.
  if (parsed.paths.size() > 1) {
    return UsageError(err, "one pair at a time, not " + std::to_string(parsed.paths.size()));
  }
  if (!edit_given) return UsageError(err, "nothing to do: no edit given");
  edits::InputEdits asked = options.edits();
  // Set before Changes() is asked, so that the request is judged whole, frame included. The test
  // of edit_given above catches a command line with no edit at all; this one catches edits that
  // were given but amount to nothing.
  asked.frame = frame;
  if (!asked.Changes()) return UsageError(err, "nothing to do: the edits change nothing");
  // Stands after the loop because --dry-run may come before the option that asks for the
  // alignment.
  if (dry_run && !asked.align) {
    return UsageError(err, "--dry-run: it reports an alignment; give --align-to REF.idx");
  }

  // Declared before the engine, which is built on it, so that it is also destroyed after the
  // engine.
  ConsoleWindow window(err, err_is_terminal, kEditProgram);
  Engine engine(window);
  engine.SetJob(MuxJob::kEdit);
  engine.SetOutputPath(output_path);
  // A list of one, for the single path handed to SetInputs below.
  engine.SetInputEdits({asked});
  engine.SetAlignReference(align_reference);
  engine.SetDryRun(dry_run);
  // The lambda holds references to `engine` and `parsed`, which is sound because RunMuxCommand
  // calls it before it returns and does not keep it.
  return RunMuxCommand(
      engine, window,
      [&]() -> std::optional<MuxOutcome> {
        // Done inside the command rather than with the setup above, so that an Interrupted thrown
        // while the input is taken in is caught by RunMuxCommand too and becomes an exit status.
        engine.SetInputs(parsed.paths);
        return engine.ButtonMuxClick(MuxMode::kBatch);
      },
      out, err, kUsage);
}

}  // namespace braidwell::cli
