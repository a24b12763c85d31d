// The one object that holds the shared state of a run: the input list and the
// tables. It carries the list commands, the mux command and the command-line
// batch mode.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/MuxTables.h"
#include "core/Window.h"
#include "edits/InputEdits.h"
#include "io/PendingOutputs.h"
#include "mux/MuxWarnings.h"
#include "mux/Outcomes.h"

namespace braidwell {

// How a mux ends when it succeeds: with its message, or by ending the program.
enum class MuxMode { kInteractive, kBatch };

// What the mux command makes. A mux joins two or more inputs into
// FIRST.Muxed.idx; an edit is a mux of one input with its edits, written as
// PAIR.Edited.idx by the same plan, copy and commit.
enum class MuxJob { kMux, kEdit };

class Engine {
 public:
  explicit Engine(Window& window) : window_(window) {}
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  [[nodiscard]] const MuxTables& Tables() const noexcept { return tables_; }

  // The input list: the .idx paths the user has chosen, in the order added.
  [[nodiscard]] const std::vector<std::string>& Inputs() const noexcept { return inputs_; }
  [[nodiscard]] int InputCount() const noexcept { return static_cast<int>(inputs_.size()); }
  // Replaces the list as a whole, without the list commands' limits, and shows it.
  void SetInputs(std::vector<std::string> paths);

  // The Load command once the user has chosen `picked`: refused with its message
  // when the list would hold more than 99 files, or fewer than 1 or more than 99
  // streams; otherwise the paths are appended. Throws IoError for a file whose
  // streams cannot be counted.
  [[nodiscard]] LoadOutcome LoadInputs(const std::vector<std::string>& picked);
  // Removes the item at `position`; a position outside the list removes nothing.
  void RemoveInput(int position);
  void RemoveAllInputs();
  // Moves the item at `from` to `position` `to`, the items between shifting
  // by one, with its edits; the list is shown anew. Positions outside the
  // list move nothing.
  void MoveInput(int from, int to);
  // The list's totals. Throws IoError for a file whose streams cannot be counted.
  [[nodiscard]] ListSummary Summary() const;

  // The mux command. Refusals are shown as messages; a failure re-enables the
  // controls and is reported through the window. Throws nothing of its own;
  // what the window's calls throw passes through, the outputs under way removed.
  MuxOutcome ButtonMuxClick(MuxMode mode = MuxMode::kInteractive);

  // The batch mode, run when the main window is activated. `arguments` are the
  // program's arguments without the program itself. Only the first call acts.
  // Returns the mux's outcome, a refusal of the argument count, or nothing when
  // the arguments ask for no mux (none, or "s1" first) or the call is not the first.
  std::optional<MuxOutcome> FormActivate(std::span<const std::string> arguments);

  // The sum of the stream counts of the files a table names, up to its first
  // empty entry. Throws IoError for a file that cannot be read.
  [[nodiscard]] int TotalStreams(const PathTable& table) const;

  // What the mux command makes: a mux (the default) refuses fewer than two
  // inputs (kSelectTwoMessage) or two streams; an edit refuses any count of
  // inputs but one (kSelectOneMessage) and an input without a stream
  // (kNoStreamMessage). Both refuse as a mux does otherwise.
  void SetJob(MuxJob job) noexcept { job_ = job; }

  // Where a mux writes its merged .idx, the .sub beside it under the same name
  // (the last four characters replaced by ".sub"); nothing, as by default,
  // names them after the first input (FIRST.Muxed.idx and .sub, or
  // PAIR.Edited.idx and .sub for an edit).
  void SetOutputPath(std::optional<std::string> idx_path) { output_idx_ = std::move(idx_path); }
  [[nodiscard]] const std::optional<std::string>& OutputPath() const noexcept {
    return output_idx_;
  }

  // Whether the next mux may replace outputs whose names files have already:
  // they are replaced once the new pair is written whole, and stay as they
  // were when the mux fails or is refused. Off by default, when a mux refuses
  // such names; a mux turns it off again, whatever its end.
  void ReplaceOutputs(bool replace) noexcept { replace_outputs_ = replace; }
  // True when a regular file has the name of either output of a mux of the list.
  [[nodiscard]] bool OutputsExist() const;

  // Whether a mux keeps the first input's palette for all (packs change only
  // in their substream numbers), rather than each input's colours.
  void KeepFirstPalette(bool keep) noexcept { keep_first_palette_ = keep; }

  // Whether a mux moves the pictures of each later input whose frame size
  // differs from the first input's into the first's frame (the merged pair
  // has the first's size), rather than leaving them where they are.
  void FitFrames(bool fit) noexcept { fit_frames_ = fit; }

  // What the user asks to change in each input, one per input in list order
  // (the command line's per-input options; the batch mode drops those of the
  // arguments it skips). A mux refuses an edit of a stream its input lacks.
  void SetInputEdits(std::vector<edits::InputEdits> edits) { input_edits_ = std::move(edits); }
  [[nodiscard]] const std::vector<edits::InputEdits>& input_edits() const noexcept {
    return input_edits_;
  }
  // The edits of the input at `position` of the list, replaced; a position
  // off the list changes nothing. Edits move and go with their inputs when
  // the list changes.
  void SetInputEdit(int position, edits::InputEdits edits);
  // The edits of the input at `position`: none for one without.
  [[nodiscard]] edits::InputEdits InputEditAt(int position) const;

  // The stream that inputs aligned without a pair of their own (AlignTo with
  // no idx_path) are aligned to, counted from 0 in the merged numbering (the
  // first input's first stream by default); for an AlignTo that names a
  // pair, the stream of that pair. A mux refuses a stream the inputs lack, and
  // an input aligned to a stream of its own.
  void SetAlignReference(int stream) noexcept { align_reference_ = stream; }

  // Whether the mux command only finds and reports the alignments the edits
  // ask for, writing nothing: its outcome is then kDone with `wrote` unset,
  // the alignments among its edits, and its warnings those of the alignments.
  void SetDryRun(bool dry_run) noexcept { dry_run_ = dry_run; }

  // The two output paths of a mux of the current list, .sub first.
  [[nodiscard]] std::string MergedSubPath() const;
  [[nodiscard]] std::string MergedIdxPath() const;

 private:
  // The stream count of each file a table names, up to its first empty entry.
  [[nodiscard]] std::vector<int> StreamCounts(const PathTable& table) const;
  void AddInput(const std::string& path);
  // Refills IdxPaths and SubPaths from the input list.
  void RebuildTables();
  // `outputs` holds the outputs under way, so that a failure can name them.
  MuxOutcome RunMux(MuxMode mode, std::optional<PendingOutputs>& outputs);
  // What a mux the rules let start is about: each input's count of streams.
  struct MuxStart {
    std::vector<int> stream_counts;
    int streams = 0;
    // The edits, alignments given their reference pair and stream.
    std::vector<edits::InputEdits> edits;
  };
  // Names the reference of each alignment in `start.edits`; the refusal's
  // message when a reference stream is not there or is the input's own.
  [[nodiscard]] std::optional<std::string> NameAlignmentReferences(MuxStart& start) const;
  // The dry run of a mux the rules let start: each alignment found, reported.
  MuxOutcome DryRun(MuxMode mode, const MuxStart& start);
  // The refusal, shown, when the rules do not let the mux start.
  std::variant<MuxOutcome, MuxStart> MayMuxStart();
  // What a mux found to tell the user once it succeeded.
  struct MuxFindings {
    std::vector<MuxWarning> warnings;
    std::vector<EditReport> edits;
  };
  // Plans the mux, then makes `outputs` and writes the merged pair there;
  // returns what it found. `copy_begins` runs once, before the copy's first
  // call of the window.
  MuxFindings WriteMergedPair(std::span<const int> stream_counts,
                              std::span<const edits::InputEdits> edits,
                              std::optional<PendingOutputs>& outputs,
                              const std::function<void()>& copy_begins);
  // Shows a refusal and returns it as the outcome.
  MuxOutcome Refuse(const std::string& message);
  void SetStatus(std::string_view text);

  Window& window_;
  std::vector<std::string> inputs_;
  MuxTables tables_;
  bool activated_ = false;
  bool keep_first_palette_ = false;
  bool fit_frames_ = false;
  MuxJob job_ = MuxJob::kMux;
  std::optional<std::string> output_idx_;
  bool replace_outputs_ = false;
  std::vector<edits::InputEdits> input_edits_;
  int align_reference_ = 0;
  bool dry_run_ = false;
};

}  // namespace braidwell
