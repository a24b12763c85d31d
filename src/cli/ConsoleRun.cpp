// The engine's mux command run from a console: interruptions, the reports and
// the names written at the end, the exit status.
#include "cli/ConsoleRun.h"

#include <algorithm>
#include <iterator>

#include "cli/Interruption.h"
#include "core/Limits.h"
#include "core/Utf8.h"
#include "io/Sys.h"
#include "mux/BatchReport.h"
#include "vobsub/Ascii.h"

namespace braidwell::cli {
namespace {

constexpr KnownOption kEditOptions[] = {
    {.name = "--language", .takes_value = true},
    {.name = "--name", .takes_value = true},
    {.name = "--default", .takes_number = true},
    {.name = "--shift", .takes_value = true},
    {.name = "--fps", .takes_value = true},
    {.name = "--sync", .takes_value = true},
    {.name = "--forced-only"},
    {.name = "--no-forced"},
    {.name = "--align"},
    {.name = "--align-to", .takes_value = true},
};

}  // namespace

std::vector<KnownOption> WithEditOptions(std::span<const KnownOption> own) {
  std::vector<KnownOption> options(own.begin(), own.end());
  options.insert(options.end(), std::begin(kEditOptions), std::end(kEditOptions));
  return options;
}

std::optional<int> StreamNumber(std::string_view value) {
  if (value.empty() || value.size() > 3 || !std::ranges::all_of(value, vobsub::IsDigit)) {
    return std::nullopt;
  }
  int stream = 0;
  for (const char c : value) stream = stream * 10 + (c - '0');
  if (stream >= kMaxStreams) return std::nullopt;
  return stream;
}

bool EndsInIdx(const std::string& path) {
  constexpr std::string_view kIdx = ".idx";
  if (path.size() < kIdx.size()) return false;
  return std::equal(kIdx.begin(), kIdx.end(), path.end() - kIdx.size(),
                    [](char wanted, char c) { return wanted == vobsub::ToLower(c); });
}

int RunMuxCommand(Engine& engine, ConsoleWindow& window,
                  const std::function<std::optional<MuxOutcome>()>& command, std::ostream& out,
                  std::ostream& err, std::string_view usage) {
  std::optional<MuxOutcome> outcome;
  try {
    outcome = command();
  } catch (const Interrupted& interruption) {
    // The mux has unwound: its outputs under way are gone.
    window.EndStatus();
    return InterruptedStatus(interruption.signal_number);
  }
  if (const auto signal_number = TakeInterruption()) {
    // Interrupted after the outputs got their names: they are ours, and the
    // run did not finish, so they go too.
    window.EndStatus();
    if (outcome && outcome->kind == MuxOutcome::Kind::kDone && outcome->wrote) {
      sys::Unlink(engine.MergedSubPath().c_str());
      sys::Unlink(engine.MergedIdxPath().c_str());
    }
    return InterruptedStatus(*signal_number);
  }
  if (!outcome) {
    err << usage;
    return 1;
  }
  // Warnings come before the outputs, so that whoever reads both sees them first.
  window.ShowReports(outcome->edits);
  window.ShowWarnings(outcome->warnings);
  if (outcome->kind == MuxOutcome::Kind::kDone && outcome->wrote) {
    out << EscapedControls(engine.MergedSubPath()) << '\n'
        << EscapedControls(engine.MergedIdxPath()) << '\n';
  }
  return ExitStatus(outcome->kind);
}

}  // namespace braidwell::cli
