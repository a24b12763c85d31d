// braidwell-split: one one-language pair per stream of a VobSub pair.
#include <new>

#include "cli/Options.h"
#include "cli/PairPrograms.h"
#include "core/ReportText.h"
#include "core/Utf8.h"
#include "core/Version.h"
#include "io/IoError.h"
#include "split/SplitPair.h"
#include "vobsub/SubFileLookup.h"

namespace braidwell::cli {
namespace {

constexpr char kUsage[] =
    "Usage: braidwell-split [--stream N | --lang CODE] [--forced-only] [-o FOLDER]\n"
    "                       [--] PAIR.idx\n"
    "Writes one one-language pair per stream of PAIR.idx (and the .sub beside it):\n"
    "BASE.LANG.idx and BASE.LANG.sub beside PAIR.idx or in FOLDER, BASE being\n"
    "PAIR.idx's name without \".idx\"; streams that share a language get their\n"
    "number too (BASE.LANG.N.idx). Nothing is overwritten.\n"
    "\n"
    "  --stream N          only stream N (counted from 0, as braidwell-check shows)\n"
    "  --lang CODE         only the streams of language CODE (such as en)\n"
    "  --forced-only       keep only the forced subtitles, in BASE.LANG.forced.idx;\n"
    "                      a stream without one gets no pair\n"
    "  -o, --output FOLDER write the pairs into FOLDER\n"
    "  -h, --help          show this text\n"
    "  -V, --version       show the version\n"
    "  --                  treat every later argument as a path\n"
    "\n"
    "Exit status: 0 split, 1 refused, no pair to write or usage error, 2 failed.\n";

// The parser reports an option by its first name, so "-o" reaches RunSplit as "--output" and the
// comparisons there need only these first names. An entry added here without a branch in RunSplit
// would be accepted and then ignored.
constexpr KnownOption kOptions[] = {
    {.name = "--stream", .takes_value = true},
    {.name = "--lang", .takes_value = true},
    {.name = "--forced-only"},
    {.name = "--output", .other_name = "-o", .takes_value = true},
    {.name = "--help", .other_name = "-h"},
    {.name = "--version", .other_name = "-V"},
};

constexpr int kDone = 0;
// The name every line of the program's own on stderr begins with.
constexpr char kSplitProgram[] = "braidwell-split";
constexpr int kRefused = 1;
constexpr int kFailed = 2;

// Reads decimal digits alone: a sign, a blank or an empty text gives nothing. The limit of nine
// digits keeps the value at 999,999,999 or less, which fits a 32-bit int, so the sum below cannot
// overflow. "12" goes 1, then 1 * 10 + 2 = 12.
std::optional<int> StreamNumber(const std::string& text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Returns the exit status, so that a caller can report and leave in one statement.
int UsageError(std::ostream& err, const std::string& what) {
  err << kSplitProgram << ": " << what << "\n" << kUsage;
  return kRefused;
}

}  // namespace

// Turns the options into one SplitRequest, checks what can only be judged once all are known, then
// runs the split and maps its result or exception to an exit status.
int RunSplit(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  const ParsedArguments parsed = ParseArguments(arguments, kOptions);
  split::SplitRequest request;
  // The options met are acted on before parsed.error is looked at. "--help --bad" therefore shows
  // the help and returns 0, while "--bad --help" reports the unknown option, because parsing
  // stopped before "--help" was recorded.
  for (const OptionMet& option : parsed.options) {
    if (option.name == "--help") {
      out << kUsage;
      return kDone;
    }
    if (option.name == "--version") {
      out << "braidwell-split " << kVersion << '\n';
      return kDone;
    }
    if (option.name == "--stream") {
      // A later --stream replaces an earlier one, but a malformed number ends the run at once.
      request.stream = StreamNumber(option.value);
      if (!request.stream) {
        return UsageError(err, "--stream needs a stream number, not " + option.value);
      }
    } else if (option.name == "--lang") {
      request.language = option.value;
    } else if (option.name == "--forced-only") {
      request.forced_only = true;
    } else if (option.name == "--output") {
      request.folder = option.value;
    }
  }
  if (parsed.error) return UsageError(err, *parsed.error);
  const std::vector<std::string>& paths = parsed.paths;
  // Checked after the loop, so the order in which the two were written does not matter.
  if (request.stream && request.language) {
    return UsageError(err, "--stream and --lang cannot be used together");
  }
  if (paths.size() != 1) {
    err << kUsage;
    return kRefused;
  }
  request.idx_path = paths.front();
  request.sub_path = vobsub::FindSubPath(request.idx_path);

  try {
    const split::SplitResult result = split::SplitPair(request);
    for (const auto& warning : result.warnings)
      err << kSplitProgram << ": warning: " << warning << '\n';
    // Notes about streams without a pair go to `err`, so that after a split `out` carries just the
    // names of the files written, one per line.
    for (const auto& note : result.not_written)
      err << kSplitProgram << ": " << EscapedControls(note) << '\n';
    for (const auto& path : result.written) out << EscapedControls(path) << '\n';
    // Only --forced-only can leave every stream asked for without a pair.
    return result.written.empty() ? kRefused : kDone;
  } catch (const split::SplitRefusal& refusal) {
    err << FailureText(kSplitProgram, {}, refusal.what()) << '\n';
    return kRefused;
  } catch (const IoError& failure) {
    // An IoError knows the file it concerns, so its path goes into the message; the other handlers
    // have none to give and pass an empty one.
    err << FailureText(kSplitProgram, failure.path(), failure.what()) << '\n';
    return kFailed;
  } catch (const std::bad_alloc&) {
    // Must stand before the std::exception handler, which would otherwise catch std::bad_alloc too
    // and print the library's own text for it.
    err << FailureText(kSplitProgram, {}, "Out of memory") << '\n';
    return kFailed;
  } catch (const std::exception& failure) {
    err << FailureText(kSplitProgram, {}, failure.what()) << '\n';
    return kFailed;
  }
}

}  // namespace braidwell::cli
