/*
 * Turns the command line of braidwell-mux into one merge or one batch run. RunConsole goes through
 * the options once, collecting the run's settings, the batch's settings and the edits of each
 * input, and then refuses combinations that do not fit. A batch branches off to RunSeasonConsole
 * before any input edits are put together. Otherwise --media-names may add edits and the output
 * path, and an Engine is given all settings before RunMuxCommand runs it. Usage errors end with
 * status 1 before an Engine exists; a failure to read an input for its media name ends with 2.
 */
#include "cli/ConsoleProgram.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "cli/ConsoleRun.h"
#include "cli/ConsoleWindow.h"
#include "cli/Options.h"
#include "cli/SeasonConsole.h"
#include "core/Version.h"
#include "edits/EditOptions.h"
#include "io/IoError.h"
#include "mux/Engine.h"
#include "mux/MediaNames.h"
#include "mux/SeasonBatch.h"

namespace braidwell::cli {
namespace {

// Printed on standard output for --help and on standard error after each usage error;
// RunMuxCommand is given it as well.
constexpr char kUsage[] =
    "Usage: braidwell-mux [-o PATH | --media-names] [--keep-palette] [--fit-frame]\n"
    "                     [--align-to-stream N] [--dry-run] [INPUT OPTIONS]\n"
    "                     FIRST.idx [INPUT OPTIONS] SECOND.idx\n"
    "                     [[INPUT OPTIONS] MORE.idx ...]\n"
    "       braidwell-mux --batch [--dry-run] [--order LANG,LANG...] [--keep-palette]\n"
    "                     [--fit-frame] [--align] DIR...\n"
    "Joins 2 to 99 VobSub pairs (each .idx with its .sub beside it) into\n"
    "FIRST.Muxed.idx and FIRST.Muxed.sub, every language a stream of its own.\n"
    "\n"
    "  -o PATH        write the merged pair as PATH (ending in .idx) and the .sub\n"
    "                 of the same name instead\n"
    "  --keep-palette keep the first input's palette for all, the pictures as they\n"
    "                 are; by default, when the palettes differ, each input keeps\n"
    "                 its own colours (the merged palette and the pictures' colour\n"
    "                 numbers are rewritten)\n"
    "  --fit-frame    move the subtitles of an input whose frame size differs from\n"
    "                 the first's (720x480 and 720x576) into the first's frame,\n"
    "                 each keeping its distance to the nearer edge (top or\n"
    "                 bottom); the pictures keep their size\n"
    "  --align-to-stream N\n"
    "                 align the inputs given --align to stream N of the merged\n"
    "                 numbering (from 0), not to the first input's first stream\n"
    "  --media-names  name the merged pair <base>.idx after inputs named\n"
    "                 <base>.<language>[.<flag>...].idx, each stream's language\n"
    "                 (when its own is missing or unknown) and name from its file\n"
    "  --batch        join, in each DIR and the folders under it, every group of\n"
    "                 two or more pairs named <base>.<language>[.<flag>...].idx\n"
    "                 into <base>.idx (flags: forced, sdh, cc, hi, default); an\n"
    "                 output that exists is left as it is; with --align, every\n"
    "                 later pair of a group is aligned to the group's first stream\n"
    "  --dry-run      write nothing: show the groups --batch would join, or find\n"
    "                 and report the alignments --align asks for\n"
    "  --order LANGS  with --batch: these languages' streams first, in this order\n"
    "  -h, --help     show this text\n"
    "  -V, --version  show the program's name and version\n"
    "  --             treat every later argument as a path\n"
    "\n"
    "Input options change the input named after them; S is one of its streams,\n"
    "counted from 0 (every stream without S:):\n"
    "  --language [S:]CODE  the language: a two- or three-letter code or an\n"
    "                       English name (it, ita, Italian)\n"
    "  --name [S:]TEXT      the stream's name (its alt: line)\n"
    "  --default [S]        make stream S (the first without S) the merged default\n"
    "  --shift TIME         move the subtitles by [+|-]TIME: 1.5s, 800ms, H:MM:SS.mmm\n"
    "  --fps FROM:TO        fit times made for FROM frames per second to TO: 23.976,\n"
    "                       24, 25, 29.97, 30, 50, 59.94, film, pal, ntsc\n"
    "  --sync OLD=NEW       show the subtitle at time OLD at NEW instead; twice to\n"
    "                       stretch between two points (not with --shift)\n"
    "  --forced-only        keep only the forced subtitles\n"
    "  --no-forced          leave the forced subtitles out\n"
    "  --align              find the input's offset, frame rate and cuts from its\n"
    "                       subtitles' times against the reference stream and apply\n"
    "                       them (not with --shift, --fps or --sync)\n"
    "  --align-to REF.idx   the same against the first stream of REF.idx\n"
    "\n"
    "Exit status: 0 merged, 1 refused or usage error, 2 failed (--batch: 0 every\n"
    "group joined or already done, 1 some refused, 2 some failed),\n"
    "130 or 143 interrupted (SIGINT, SIGTERM; nothing is left behind).\n";

// Its own options; the input options (WithEditOptions) come with them.
constexpr KnownOption kOwnOptions[] = {
    {.name = "--help", .other_name = "-h"},
    {.name = "--version", .other_name = "-V"},
    {.name = "-o", .takes_value = true},
    {.name = "--keep-palette"},
    {.name = "--fit-frame"},
    {.name = "--align-to-stream", .takes_value = true},
    {.name = "--media-names"},
    {.name = "--batch"},
    {.name = "--dry-run"},
    {.name = "--order", .takes_value = true},
};

// The refusal for a --dry-run without --batch when no input has been given an alignment.
constexpr char kDryRunAlone[] =
    "--dry-run goes with --batch or with --align before an input: it reports what they would do";

// Returns the exit status of a usage error, so that callers can write the message and leave in one
// statement.
int UsageError(std::ostream& err, const std::string& what) {
  err << kProgramName << ": " << what << "\n" << kUsage;
  return 1;
}

// What --batch cannot go with: the options that name one output or edit one input.
std::optional<std::string> SeasonUsageError(const ParsedArguments& parsed,
                                            const std::optional<std::string>& output_path,
                                            bool media_names) {
  // The conflicts are tested one by one and the first found is returned; nullopt means that the
  // batch can run.
  if (output_path) return "-o does not go with --batch: each group is named after its base";
  if (media_names) return "--media-names does not go with --batch, which names its outputs so";
  // Looks at the options as parsed, because with --batch RunConsole leaves the input edits empty
  // and they could not show what was asked for.
  for (const OptionMet& option : parsed.options) {
    if (option.name == "--align-to-stream") {
      return "--align-to-stream does not go with --batch: each group is aligned to its first "
             "stream";
    }
    // --align is the batch's own: it aligns every later pair of each group.
    if (edits::EditOptions::IsEditOption(option.name) && option.name != "--align") {
      return std::string(option.name) + " does not go with --batch";
    }
  }
  if (parsed.paths.empty()) return "--batch needs a folder";
  return std::nullopt;
}

// Puts the edits the inputs' names ask for before the user's own, so that
// the user's win: a later language or name of a stream overrides an earlier one.
void AddMediaEdits(const media::MediaGroup& group, std::vector<edits::InputEdits>& input_edits) {
  // The group's pairs and the edits are matched by index, so both must list the inputs in the same
  // order and `input_edits` must be at least as long.
  for (std::size_t i = 0; i < group.pairs.size(); ++i) {
    // A missing input is skipped by the mux and warned of there.
    if (!RegularFileExists(group.pairs[i].idx_path)) continue;
    edits::InputEdits named = MediaPairEdits(group.pairs[i]);
    edits::InputEdits& own = input_edits[i];
    // With "it" from the file name and "en" from --language the list reads it, en, and the later
    // entry wins. Appending instead would let the file name override the user.
    own.languages.insert(own.languages.begin(), named.languages.begin(), named.languages.end());
    own.names.insert(own.names.begin(), named.names.begin(), named.names.end());
    // There is just one default per input, so order cannot settle it: the one from the name fills
    // in only when the user chose none.
    if (!own.default_stream) own.default_stream = named.default_stream;
  }
}

}  // namespace

// Returns the exit status. The checks run in a fixed order: each option's value as it is met, then
// the parse error, then the combinations, so the first failure in that order is the one reported.
int RunConsole(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
               bool err_is_terminal) {
  const ParsedArguments parsed = ParseArguments(arguments, WithEditOptions(kOwnOptions));
  std::optional<std::string> output_path;
  bool keep_palette = false;
  bool fit_frame = false;
  bool dry_run = false;
  // Stream 0 of the merged numbering is the reference unless --align-to-stream names another.
  int align_reference = 0;
  bool media_names = false;
  SeasonOptions season;
  bool order_given = false;
  // One set of options per path, at the path's own position, so an input without options has an
  // empty set.
  std::vector<edits::EditOptions> input_options(parsed.paths.size());
  std::string after_last;  // input options with no input after them, as written
  // With --batch there are no inputs to edit, whatever an option's value.
  const bool batch_given = std::ranges::any_of(
      parsed.options, [](const OptionMet& option) { return option.name == "--batch"; });
  for (const OptionMet& option : parsed.options) {
    // Answered as soon as it is met, so options after it are not looked at, while a value refused
    // before it has already ended the run. The parse error is tested after the loop and does not
    // get in the way.
    if (option.name == "--help") {
      out << kUsage;
      return 0;
    }
    if (option.name == "--version") {
      out << "braidwell-mux " << kVersion << '\n';
      return 0;
    }
    if (option.name == "-o") {
      if (!EndsInIdx(option.value) && !batch_given) {
        return UsageError(err, "-o needs a path ending in .idx, not " + option.value);
      }
      output_path = option.value;
    }
    if (option.name == "--keep-palette") keep_palette = true;
    if (option.name == "--fit-frame") fit_frame = true;
    if (option.name == "--dry-run") dry_run = true;
    if (option.name == "--align-to-stream") {
      const auto stream = StreamNumber(option.value);
      // With --batch a value that is no stream number passes here and becomes 0, which is never
      // used: SeasonUsageError refuses the option whatever its value.
      if (!stream && !batch_given) return UsageError(err, std::string(kNotAStream) + option.value);
      align_reference = stream.value_or(0);
    }
    if (option.name == "--media-names") media_names = true;
    if (option.name == "--order") {
      try {
        // The list is read even without --batch, so a malformed one is reported for itself before
        // the missing --batch is.
        season.order = media::ReadLanguageOrder(option.value);
      } catch (const edits::EditOptionError& refused) {
        return UsageError(err, refused.what());
      }
      // Records that the option was there, which the check after the loop needs to refuse it
      // without --batch.
      order_given = true;
    }
    // This option has two readings. The batch takes it from here as a setting for every group;
    // without --batch it goes on below as an edit of the input that follows it.
    if (option.name == "--align") season.align = true;
    // With --batch the input options are skipped unread, and SeasonUsageError refuses them later,
    // all but --align.
    if (!edits::EditOptions::IsEditOption(option.name) || batch_given) continue;
    // `paths_before` is the number of paths met before the option, and so the index of the input
    // after it. In "A.idx --shift 1s B.idx" it is 1 and the shift goes to B.idx; in "A.idx B.idx
    // --shift 1s" it is 2, equal to the number of paths, and no input is left to take it.
    if (option.paths_before == parsed.paths.size()) {
      // Collected rather than refused at once, so that the message can name all such options
      // together. Each piece brings its own leading space, which is why the message below adds
      // none.
      after_last.append(" ").append(option.name);
      if (!option.value.empty()) after_last.append(" ").append(option.value);
      continue;
    }
    try {
      // The index is in range, since an option with no path after it has been dealt with just
      // above.
      input_options[option.paths_before].Add(option.name, option.value);
    } catch (const edits::EditOptionError& refused) {
      return UsageError(err, refused.what());
    }
  }
  // Comes before any check of combinations, because the options and paths may be incomplete when
  // parsing failed.
  if (parsed.error) return UsageError(err, *parsed.error);
  if (batch_given) {
    // These three are shared with the single merge, so the loop keeps them in plain variables and
    // they are copied only here; the order and --align were stored in `season` directly.
    season.dry_run = dry_run;
    season.keep_palette = keep_palette;
    season.fit_frame = fit_frame;
    if (const auto refused = SeasonUsageError(parsed, output_path, media_names)) {
      return UsageError(err, *refused);
    }
    // For a batch the paths are folders, not indexes, and none of the code below applies to them.
    return RunSeasonConsole(parsed.paths, season, out, err, err_is_terminal);
  }
  if (order_given) return UsageError(err, "--order goes with --batch");
  if (!after_last.empty()) {
    return UsageError(err, "no input after" + after_last + ": an input's options go before it");
  }
  std::vector<edits::InputEdits> input_edits;
  // Gives one entry per input in the order of the paths, empty ones included, which AddMediaEdits
  // and the engine rely on to match edits with inputs.
  for (const edits::EditOptions& options : input_options) input_edits.push_back(options.edits());
  // In a single merge a dry run has only alignments to report, so at least one input must ask for
  // one.
  if (dry_run && std::ranges::none_of(input_edits, [](const edits::InputEdits& edits) {
        return edits.align.has_value();
      })) {
    return UsageError(err, kDryRunAlone);
  }
  if (media_names) {
    if (output_path)
      return UsageError(err, "-o does not go with --media-names, which names the output");
    // Gives nothing when the inputs' names do not form one group, and then neither an output name
    // nor edits could be taken from them.
    const auto group = media::GroupAsGiven(parsed.paths);
    if (!group) {
      return UsageError(err,
                        "--media-names needs inputs of one base, each named "
                        "<base>.<language>[.<flag>...].idx");
    }
    try {
      // Goes after the user's edits are in place, since it puts its own in front of them. Failing
      // to read an input is not a usage error, so it is shown without the usage text and ends with
      // 2.
      AddMediaEdits(*group, input_edits);
    } catch (const IoError& failure) {
      ConsoleWindow(err, err_is_terminal).ReportFailure(failure);
      return 2;
    }
    // Overwrites nothing, because -o together with --media-names was refused above.
    output_path = group->OutputIdx();
  }
  try {
    // Waits until the names have had their say, so a default stream that comes from a file name is
    // checked along with those the user asked for.
    edits::CheckOneDefault(input_edits);
  } catch (const edits::EditOptionError& refused) {
    return UsageError(err, refused.what());
  }

  // Declared before the engine that is built on it, so it is also destroyed after it.
  ConsoleWindow window(err, err_is_terminal);
  Engine engine(window);
  // Still empty when neither -o nor --media-names was given; the engine is then told of no path.
  engine.SetOutputPath(output_path);
  engine.KeepFirstPalette(keep_palette);
  engine.FitFrames(fit_frame);
  // The edits are moved out, so nothing after this line may read `input_edits`.
  engine.SetInputEdits(std::move(input_edits));
  engine.SetAlignReference(align_reference);
  engine.SetDryRun(dry_run);
  // The merge starts only when RunMuxCommand calls the function it is given, so every setting must
  // be made before this. Its result is the exit status.
  return RunMuxCommand(
      engine, window, [&] { return engine.FormActivate(parsed.paths); }, out, err, kUsage);
}

}  // namespace braidwell::cli
