// braidwell-check: what a player will see in VobSub pairs.
#include <algorithm>
#include <new>

#include "check/CheckPair.h"
#include "check/CheckReportFormats.h"
#include "cli/Options.h"
#include "cli/PairPrograms.h"
#include "core/ReportText.h"
#include "core/Version.h"
#include "io/IoError.h"
#include "vobsub/SubFileLookup.h"

namespace braidwell::cli {
namespace {

constexpr char kUsage[] =
    "Usage: braidwell-check [--json] [--] PAIR.idx [MORE.idx ...]\n"
    "Reports what a player will see in each VobSub pair (the .idx and the .sub\n"
    "beside it): the header, each stream with the packs it owns, and every\n"
    "problem with its line or byte offset. Changes nothing.\n"
    "\n"
    "  --json         one JSON document per pair, one per line\n"
    "  -h, --help     show this text\n"
    "  -V, --version  show the version\n"
    "  --             treat every later argument as a path\n"
    "\n"
    "Exit status: 0 no problem found, 1 a problem found, 2 a file could not be\n"
    "read or the arguments are wrong.\n";

constexpr OptionSpec kOptions[] = {
    {.name = "--json"},
    {.name = "--help", .other_name = "-h"},
    {.name = "--version", .other_name = "-V"},
};

constexpr int kNoProblem = 0;
constexpr int kProblemFound = 1;
constexpr int kTrouble = 2;

}  // namespace

int RunCheck(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  const ParsedArguments parsed = ParseArguments(arguments, kOptions);
  bool json = false;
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
  }
  if (parsed.error) {
    err << "braidwell-check: " << *parsed.error << "\n" << kUsage;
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
    const std::string sub = vobsub::FindSubPath(idx);
    try {
      const check::PairReport report = check::CheckPair(idx, sub);
      if (json) {
        out << check::ReportAsJson(report);
      } else {
        out << (reported ? "\n" : "") << check::ReportAsText(report);
        reported = true;
      }
      out << std::flush;
      if (!report.problems.empty()) status = std::max(status, kProblemFound);
    } catch (const IoError& failure) {
      const std::string message = ReportText(failure.what());
      err << "braidwell-check: " << failure.path() << ": " << message << '\n' << std::flush;
      if (json) out << check::ErrorAsJson(idx, sub, message) << std::flush;
      status = kTrouble;
    } catch (const std::bad_alloc&) {
      err << "braidwell-check: " << idx << ": Out of memory.\n" << std::flush;
      if (json) out << check::ErrorAsJson(idx, sub, "Out of memory.") << std::flush;
      status = kTrouble;
    }
  }
  return status;
}

}  // namespace braidwell::cli
