// The season's report on a console, and its interruption.
#include "cli/SeasonConsole.h"

#include "cli/ConsoleWindow.h"
#include "cli/Interruption.h"
#include "core/Utf8.h"
#include "io/IoError.h"

namespace braidwell::cli {

int RunSeasonConsole(const std::vector<std::string>& folders, const SeasonOptions& options,
                     std::ostream& out, std::ostream& err, bool err_is_terminal) {
  ConsoleWindow window(err, err_is_terminal);
  if (options.dry_run) out << "Dry run: nothing is written.\n" << std::flush;
  const auto report = [&](const media::MediaGroup& group, int position, int count,
                          const GroupOutcome& outcome) {
    window.EndStatus();
    out << EscapedControls(GroupLine(group, position, count, outcome)) << '\n';
    // The alignments belong to the group's report, under its line.
    for (const std::string& line : outcome.reports) out << "  " << EscapedControls(line) << '\n';
    out << std::flush;
    window.ShowWarnings(outcome.warnings);
    // A group whose line is out is whole and reported: it stays. The season
    // stops before the next one starts.
    if (const auto signal_number = TakeInterruption()) throw Interrupted{*signal_number};
  };
  try {
    const SeasonSummary summary = RunSeason(folders, options, window, report);
    out << summary.Text() << '\n' << std::flush;
    return summary.ExitStatus();
  } catch (const Interrupted& interruption) {
    window.EndStatus();
    return InterruptedStatus(interruption.signal_number);
  } catch (const IoError& failure) {
    window.ReportFailure(failure);
    return 2;
  }
}

}  // namespace braidwell::cli
