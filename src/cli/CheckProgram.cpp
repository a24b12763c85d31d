// braidwell-check: what a player will see in VobSub pairs.
#include <algorithm>
#include <cstdio>
#include <new>
#include <optional>

#include "check/CheckPair.h"
#include "check/CheckReportFormats.h"
#include "check/PairPictures.h"
#include "cli/Options.h"
#include "cli/PairPrograms.h"
#include "core/ReportText.h"
#include "core/Utf8.h"
#include "core/Version.h"
#include "io/IoError.h"
#include "io/Paths.h"
#include "io/Sys.h"
#include "vobsub/SubFileLookup.h"

namespace braidwell::cli {
namespace {

// The name every line of the program's own on stderr begins with.
constexpr char kCheckProgram[] = "braidwell-check";

constexpr char kUsage[] =
    "Usage: braidwell-check [--json] [--pictures DIR] [--] PAIR.idx [MORE.idx ...]\n"
    "Reports what a player will see in each VobSub pair (the .idx and the .sub\n"
    "beside it): the header, each stream with the packs it owns, and every\n"
    "problem with its line or byte offset. Changes nothing.\n"
    "\n"
    "  --json         one JSON document per pair, one per line\n"
    "  --pictures DIR also write every subtitle as players show it, as PNG files:\n"
    "                 DIR/<stream>-<language>/<nnnn>.png and an overview sheet\n"
    "                 DIR/<stream>-<language>.png per stream (with several pairs,\n"
    "                 in DIR/<pair name>/)\n"
    "  -h, --help     show this text\n"
    "  -V, --version  show the version\n"
    "  --             treat every later argument as a path\n"
    "\n"
    "Exit status: 0 no problem found, 1 a problem found, 2 a file could not be\n"
    "read or the arguments are wrong.\n";

// RunCheck compares with the long names alone, so a new option needs a test there as well as a row
// here.
constexpr KnownOption kOptions[] = {
    {.name = "--json"},
    {.name = "--pictures", .takes_value = true},
    {.name = "--help", .other_name = "-h"},
    {.name = "--version", .other_name = "-V"},
};

// With several pairs, each pair's pictures go to a folder of its own, named
// after its index without the extension.
std::string PicturesFolderOf(const std::string& dir, const std::string& idx) {
  // Without a separator find_last_of returns npos, and adding 1 wraps to 0, so the whole path is
  // taken as the name.
  const std::size_t name_at = idx.find_last_of(kFolderEnds) + 1;
  std::string name = idx.substr(name_at);
  // Takes off four characters, the length of ".idx", without looking at them: show.idx gives show.
  // A name of four characters or fewer stays whole rather than becoming empty.
  if (name.size() > 4) name.resize(name.size() - 4);
  // WritePairPictures makes only the last folder of its path, so the folder around the pairs' own
  // folders must be made first.
  if (sys::MakeFolder(dir.c_str()) != 0) throw IoError::FromOutputError(sys::LastError(), dir);
  return dir + "/" + name;
}

std::string PicturesSummary(const std::string& dir,
                            const std::vector<check::StreamPictures>& streams) {
  std::string text = "Pictures in " + EscapedControls(dir) + ":\n";
  for (const check::StreamPictures& stream : streams) {
    text += "  " + EscapedControls(stream.folder) + ": " + std::to_string(stream.pictures) +
            " pictures";
    // Said only when there are such subtitles; the number of pictures is given even when it is 0.
    if (stream.unreadable > 0) {
      text += ", " + std::to_string(stream.unreadable) + " subtitles without a readable picture";
    }
    text += "\n";
  }
  return text;
}

// The values are exit statuses and rise with gravity, which RunCheck relies on when it keeps the
// larger of two.
constexpr int kNoProblem = 0;
constexpr int kProblemFound = 1;
constexpr int kTrouble = 2;

}  // namespace

// Handles the pairs one after another and returns the exit status. A pair that fails is reported
// and the next one still gets its turn.
int RunCheck(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  const ParsedArguments parsed = ParseArguments(arguments, kOptions);
  bool json = false;
  std::optional<std::string> pictures;
  // The options are gone through before the parse error is looked at, so a --help or --version
  // found among them is answered with status 0 even beside a wrong argument. If --pictures is
  // repeated, the last folder counts.
  for (const OptionMet& option : parsed.options) {
    if (option.name == "--help") {
      out << kUsage;
      return kNoProblem;
    }
    if (option.name == "--version") {
      out << "braidwell-check " << kVersion << '\n';
      return kNoProblem;
    }
    if (option.name == "--json") json = true;
    if (option.name == "--pictures") pictures = option.value;
  }
  if (parsed.error) {
    err << kCheckProgram << ": " << *parsed.error << "\n" << kUsage;
    return kTrouble;
  }
  const std::vector<std::string>& paths = parsed.paths;
  if (paths.empty()) {
    err << kUsage;
    return kTrouble;
  }

  int status = kNoProblem;
  bool reported = false;  // a text report is out: the next one follows a blank line
  for (const std::string& idx : paths) {
    // Set before the try block because the error documents below name the .sub as well.
    const std::string sub = vobsub::FindSubPath(idx);
    try {
      const check::PairReport report = check::CheckPair(idx, sub);
      if (json) {
        out << check::ReportAsJson(report);
      } else {
        out << (reported ? "\n" : "") << check::ReportAsText(report);
        reported = true;
      }
      if (pictures) {
        // Streams and subtitles are numbered anew in each pair, so several pairs in one folder
        // would use the same file names. A single pair writes straight into the folder the user
        // named.
        const std::string dir = paths.size() > 1 ? PicturesFolderOf(*pictures, idx) : *pictures;
        const auto streams =
            check::WritePairPictures(idx, dir,
                                     paths.size() > 1 ? check::PicturesFolder::kNamedHere
                                                      : check::PicturesFolder::kNamedByUser);
        // Left out with --json, where standard output must hold nothing but JSON documents.
        if (!json) out << PicturesSummary(dir, streams);
      }
      // Sends this pair's output on before the next pair starts, so a long run shows its progress.
      out << std::flush;
      // The larger status stays: after a pair that could not be read, a problem in a later one
      // gives max(2, 1) = 2.
      if (check::HasPlayerProblem(report)) status = std::max(status, kProblemFound);
    } catch (const IoError& failure) {
      // The message goes to standard error with or without --json; with it, a script also gets an
      // error document on standard output in the same order as the pairs.
      err << FailureText(kCheckProgram, failure.path(), failure.what()) << '\n' << std::flush;
      if (json) out << check::ErrorAsJson(idx, sub, ReportText(failure.what())) << std::flush;
      status = kTrouble;
    } catch (const std::bad_alloc&) {
      // This exception carries no path, so the index of the pair at hand is named. Catching it
      // inside the loop lets the next pair be tried.
      err << FailureText(kCheckProgram, idx, "Out of memory") << '\n' << std::flush;
      if (json) out << check::ErrorAsJson(idx, sub, ReportText("Out of memory")) << std::flush;
      status = kTrouble;
    }
  }
  return status;
}

}  // namespace braidwell::cli
