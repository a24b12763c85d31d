// braidwell-split: one one-language pair per stream of a VobSub pair.
#include <new>

#include "cli/PairPrograms.h"
#include "core/ReportText.h"
#include "core/Version.h"
#include "io/IoError.h"
#include "split/SplitPair.h"
#include "vobsub/SubFileLookup.h"

namespace braidwell::cli {
namespace {

constexpr char kUsage[] =
    "Usage: braidwell-split [--stream N | --lang CODE] [-o FOLDER] [--] PAIR.idx\n"
    "Writes one one-language pair per stream of PAIR.idx (and the .sub beside it):\n"
    "BASE.LANG.idx and BASE.LANG.sub beside PAIR.idx or in FOLDER, BASE being\n"
    "PAIR.idx's name without \".idx\"; streams that share a language get their\n"
    "number too (BASE.LANG.N.idx). Nothing is overwritten.\n"
    "\n"
    "  --stream N          only stream N (counted from 0, as braidwell-check shows)\n"
    "  --lang CODE         only the streams of language CODE (such as en)\n"
    "  -o, --output FOLDER write the pairs into FOLDER\n"
    "  -h, --help          show this text\n"
    "  -V, --version       show the version\n"
    "  --                  treat every later argument as a path\n"
    "\n"
    "Exit status: 0 split, 1 refused or usage error, 2 failed.\n";

constexpr int kDone = 0;
constexpr int kRefused = 1;
constexpr int kFailed = 2;

std::optional<int> StreamNumber(const std::string& text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

int UsageError(std::ostream& err, const std::string& what) {
  err << "braidwell-split: " << what << "\n" << kUsage;
  return kRefused;
}

}  // namespace

int RunSplit(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  split::SplitRequest request;
  std::vector<std::string> paths;
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool has_value = i + 1 < arguments.size();
    if (options_ended || argument.size() < 2 || argument.front() != '-') {
      paths.push_back(argument);
    } else if (argument == "--") {
      options_ended = true;
    } else if (argument == "--help" || argument == "-h") {
      out << kUsage;
      return kDone;
    } else if (argument == "--version" || argument == "-V") {
      out << "braidwell-split " << kVersion << '\n';
      return kDone;
    } else if (argument == "--stream" || argument == "--lang" || argument == "-o" ||
               argument == "--output") {
      if (!has_value) return UsageError(err, argument + " needs a value");
      const std::string& value = arguments[++i];
      if (argument == "--stream") {
        request.stream = StreamNumber(value);
        if (!request.stream) return UsageError(err, "--stream needs a stream number, not " + value);
      } else if (argument == "--lang") {
        request.language = value;
      } else {
        request.folder = value;
      }
    } else {
      return UsageError(err, "unknown option " + argument);
    }
  }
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
      err << "braidwell-split: warning: " << warning << '\n';
    for (const auto& path : result.written) out << path << '\n';
    return kDone;
  } catch (const split::SplitRefusal& refusal) {
    err << "braidwell-split: " << ReportText(refusal.what()) << '\n';
    return kRefused;
  } catch (const IoError& failure) {
    err << "braidwell-split: " << failure.path() << ": " << ReportText(failure.what()) << '\n';
    return kFailed;
  } catch (const std::bad_alloc&) {
    err << "braidwell-split: Out of memory.\n";
    return kFailed;
  } catch (const std::exception& failure) {
    err << "braidwell-split: " << ReportText(failure.what()) << '\n';
    return kFailed;
  }
}

}  // namespace braidwell::cli
