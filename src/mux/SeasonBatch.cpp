// The groups of a season, each through the one mux command.
#include "mux/SeasonBatch.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/ReportText.h"
#include "edits/EditOptions.h"
#include "io/FolderFiles.h"
#include "io/Sys.h"
#include "mux/BatchReport.h"
#include "mux/Engine.h"
#include "vobsub/PairIndex.h"

namespace braidwell {
namespace {

// The window a group's mux runs in: status and progress go to the real
// window, the status after the group's place in the season ("[3/24] Show.S01E03:
// "), while its messages and failure are kept for the group's line.
class GroupWindow : public Window {
 public:
  // Keeps a reference to the real window, which must outlive this object; JoinGroup makes one per
  // group on its stack.
  GroupWindow(Window& window, std::string status_prefix)
      : window_(window), status_prefix_(std::move(status_prefix)) {}

  // The three calls about the input list stop here, so a group's inputs never show up in the real
  // window's list.
  void ShowInputAdded(const std::string&) override {}
  void ShowInputRemoved(int) override {}
  void ShowInputsCleared() override {}
  void ProcessMessages() override { window_.ProcessMessages(); }
  void SetStatusText(std::string_view text) override {
    // The prefix is copied for each text, so it stays as it was and does not pile up from one
    // status to the next.
    window_.SetStatusText(std::string(status_prefix_).append(text));
  }
  void Repaint() override { window_.Repaint(); }
  void SetProgressMin(int value) override { window_.SetProgressMin(value); }
  void SetProgressMax(int value) override { window_.SetProgressMax(value); }
  void SetProgressPosition(int value) override { window_.SetProgressPosition(value); }
  [[nodiscard]] int ProgressMax() const override { return window_.ProgressMax(); }
  // Only the latest text is kept: a later message or failure replaces it, and nothing reaches the
  // real window.
  void ShowMessage(std::string_view text) override { message_ = text; }
  void SetControlsEnabled(bool enabled) override { window_.SetControlsEnabled(enabled); }
  // The season goes on after the group.
  void Terminate() override {}
  void ReportFailure(const std::exception& failure) override {
    message_ = FailureText({}, FailedPath(failure), failure.what());
  }

  // Read by JoinGroup once the mux command has returned; empty when the mux showed nothing.
  [[nodiscard]] const std::string& message() const { return message_; }

 private:
  Window& window_;
  std::string status_prefix_;
  std::string message_;
};

// A message's carriage returns (new lines in a box) as blanks, for a report line.
std::string OneLine(std::string text) {
  // One character for one, so the length stays the same; other characters, line feeds included,
  // are left alone.
  std::replace(text.begin(), text.end(), '\r', ' ');
  return text;
}

// "[3/24] ", appended piece by piece: GCC 12 warns falsely of a chain of + in
// Release builds.
std::string Place(int position, int count) {
  std::string place = "[";
  place.append(std::to_string(position)).append("/").append(std::to_string(count)).append("] ");
  return place;
}

bool Exists(const std::string& path) { return sys::Stat(path.c_str()).has_value(); }

// The lines of `reports` (the mux's, one an input) that tell of a later pair's
// alignment: they begin with its index's path and "aligned to" (EditReportText).
std::vector<std::string> AlignmentLines(const media::MediaGroup& group,
                                        const std::vector<std::string>& reports) {
  std::vector<std::string> lines;
  // Starts at 1 because the first pair is never asked to align: JoinGroup sets `align` from the
  // second on.
  for (std::size_t i = 1; i < group.pairs.size(); ++i) {
    // Tied to the wording of EditReportText: if that text changes, no line matches and the
    // alignments drop out of the outcome without an error.
    const std::string start = group.pairs[i].idx_path + ": aligned to ";
    for (const std::string& report : reports) {
      // The whole report line is kept, with whatever other edits follow the alignment. The result
      // is in the order of the pairs, whatever the order of `reports`.
      if (report.starts_with(start)) lines.push_back(report);
    }
  }
  return lines;
}

// `place` is the group's "[3/24] " in the season.
GroupOutcome JoinGroup(const media::MediaGroup& group, const std::string& place,
                       const SeasonOptions& options, Window& window) {
  // The checks run from cheapest to dearest, and the first that applies decides: a single pair is
  // left alone even when a file with the output's name exists.
  if (group.pairs.size() < 2) return {GroupOutcome::Kind::kAlone, {}, {}, {}};
  // Either file is enough to skip the group, so running a season again passes over the groups it
  // has already joined.
  if (Exists(group.OutputIdx()) || Exists(group.OutputSub())) {
    return {GroupOutcome::Kind::kDone, {}, {}, {}};
  }
  // Only an alignment has anything to find without writing.
  if (options.dry_run && !options.align) return {GroupOutcome::Kind::kPlanned, {}, {}, {}};

  GroupWindow group_window(window, std::string(place).append(group.Title()).append(": "));
  std::vector<std::string> paths;
  std::vector<edits::InputEdits> input_edits;
  try {
    for (const media::MediaPair& pair : group.pairs) {
      paths.push_back(pair.idx_path);
      // Grows in step with `paths`: the edits at i belong to the path at i, as the engine is given
      // them.
      input_edits.push_back(MediaPairEdits(pair));
      // The mux's reference stream, by default the first input's first.
      if (options.align && paths.size() > 1) input_edits.back().align = edits::AlignTo{};
    }
    edits::CheckOneDefault(input_edits);
  } catch (const edits::EditOptionError& refused) {
    // A refused edit ends only this group, and counts towards exit status 1; the handler below
    // turns other exceptions into a failure, which gives 2.
    return {GroupOutcome::Kind::kRefused, refused.what(), {}, {}};
  } catch (const std::exception& failure) {
    return {
        GroupOutcome::Kind::kFailed, FailureText({}, FailedPath(failure), failure.what()), {}, {}};
  }

  Engine engine(group_window);
  engine.SetInputs(std::move(paths));
  engine.SetOutputPath(group.OutputIdx());
  engine.KeepFirstPalette(options.keep_palette);
  engine.FitFrames(options.fit_frame);
  engine.SetInputEdits(std::move(input_edits));
  engine.SetDryRun(options.dry_run);
  const MuxOutcome outcome = engine.ButtonMuxClick(MuxMode::kBatch);
  switch (outcome.kind) {
    case MuxOutcome::Kind::kDone:
      // A dry run also ends as kDone, so the option tells whether the group was joined or only
      // planned.
      return {options.dry_run ? GroupOutcome::Kind::kPlanned : GroupOutcome::Kind::kJoined,
              {},
              outcome.warnings,
              AlignmentLines(group, outcome.edits)};
    case MuxOutcome::Kind::kRefused:
      // The text comes from the group's window, which caught what the mux would have shown the
      // user.
      return {GroupOutcome::Kind::kRefused, group_window.message(), {}, {}};
    case MuxOutcome::Kind::kFailed:
      break;
  }
  return {GroupOutcome::Kind::kFailed, group_window.message(), {}, {}};
}

}  // namespace

// Opens the index on each call to learn its streams' languages; JoinGroup calls it inside its try
// block, so an exception there fails one group and not the season.
edits::InputEdits MediaPairEdits(const media::MediaPair& pair) {
  return media::PairEdits(pair.name, vobsub::ReadStreamLanguages(pair.idx_path));
}

// Each outcome raises exactly one counter; Text relies on this when it adds them up to get the
// number of groups.
void SeasonSummary::Add(GroupOutcome::Kind kind) {
  switch (kind) {
    case GroupOutcome::Kind::kJoined:
      ++joined;
      break;
    case GroupOutcome::Kind::kPlanned:
      ++planned;
      break;
    case GroupOutcome::Kind::kDone:
      ++done;
      break;
    case GroupOutcome::Kind::kAlone:
      ++alone;
      break;
    case GroupOutcome::Kind::kRefused:
      ++refused;
      break;
    case GroupOutcome::Kind::kFailed:
      ++failed;
      break;
  }
}

// A failure outranks a refusal: 1 failed and 3 refused give 2. Groups left alone, already done or
// planned do not affect the status.
int SeasonSummary::ExitStatus() const {
  if (failed > 0) return 2;
  return refused > 0 ? 1 : 0;
}

std::string SeasonSummary::Text() const {
  const int groups = joined + planned + done + alone + refused + failed;
  std::string text = std::to_string(groups);
  text.append(groups == 1 ? " group: " : " groups: ");
  // Only one of the two counts can be above zero, since JoinGroup gives kPlanned in a dry run and
  // kJoined otherwise. With 3 joined, 1 done and 1 alone the text is "5 groups: 3 joined, 1
  // already done, 1 left alone, 0 refused, 0 failed".
  text.append(std::to_string(dry_run ? planned : joined)).append(dry_run ? " to join" : " joined");
  text.append(", ").append(std::to_string(done)).append(" already done, ");
  text.append(std::to_string(alone)).append(" left alone, ");
  text.append(std::to_string(refused)).append(" refused, ");
  text.append(std::to_string(failed)).append(" failed");
  return text;
}

SeasonSummary RunSeason(std::span<const std::string> folders, const SeasonOptions& options,
                        Window& window, const GroupReport& report) {
  std::vector<std::string> files;
  for (const std::string& folder : folders) {
    std::vector<std::string> found = FilesUnder(folder);
    files.insert(files.end(), found.begin(), found.end());
  }
  // A folder named twice, or inside another named one, gives its pairs once.
  std::sort(files.begin(), files.end());
  // std::unique drops only neighbours that are equal, so it needs the sort above.
  files.erase(std::unique(files.begin(), files.end()), files.end());
  const std::vector<media::MediaGroup> groups = media::GroupMediaPairs(files, options.order);
  SeasonSummary summary;
  summary.dry_run = options.dry_run;
  const int count = static_cast<int>(groups.size());
  for (int i = 0; i < count; ++i) {
    const std::string place = Place(i + 1, count);
    const GroupOutcome outcome = JoinGroup(groups[i], place, options, window);
    // Refused and failed groups are counted like the others and the loop goes on; `report` is
    // called after each group, not at the end.
    summary.Add(outcome.kind);
    report(groups[i], i + 1, count, outcome);
  }
  return summary;
}

std::string GroupLine(const media::MediaGroup& group, int position, int count,
                      const GroupOutcome& outcome) {
  std::string line = Place(position, count);
  line.append(group.Title()).append(":");
  for (const media::MediaPair& pair : group.pairs)
    line.append(" ").append(media::PairLabel(pair.name));
  // Leaves before the output's name is built, as a lone pair has no output.
  if (outcome.kind == GroupOutcome::Kind::kAlone) return line.append(" left alone (one pair)");
  const std::string output = std::string(group.Title()).append(".idx");
  switch (outcome.kind) {
    case GroupOutcome::Kind::kJoined:
      return line.append(" → ").append(output);
    case GroupOutcome::Kind::kPlanned:
      return line.append(" → ").append(output).append(" (would join)");
    case GroupOutcome::Kind::kDone:
      return line.append(" → ").append(output).append(" (already done)");
    case GroupOutcome::Kind::kRefused:
      return line.append(" → refused: ").append(OneLine(outcome.message));
    case GroupOutcome::Kind::kFailed:
    // Already returned above; listed so that the switch names every kind.
    case GroupOutcome::Kind::kAlone:
      break;
  }
  return line.append(" → failed: ").append(OneLine(outcome.message));
}

}  // namespace braidwell
