// A mux's plan, made before its copy from the indexes and, where it must be,
// the inputs' .sub files: the merged index as it will be written, what the
// copy changes in each input, and what the user must be told.
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/MuxTables.h"
#include "core/Progress.h"
#include "core/WorkerThread.h"
#include "edits/InputEdits.h"
#include "mux/MuxWarnings.h"
#include "subdata/MuxSubData.h"
#include "vobsub/PairIndex.h"

namespace braidwell {

// Where in the mux a failure of the plan is raised: where a user meets it, a
// mux failing on its index only once the .sub files are copied.
enum class PlanStage {
  kHeader,     // the first index could not be read: after the copy
  kStreams,    // an index's streams could not be merged: once the header is written
  kSubFixing,  // the .sub files' numbers or pictures could not be read: once the index is written
};

struct MuxPlan {
  // Every byte of the merged .idx: its header, then its streams.
  std::string index_header;
  std::string index_streams;
  std::vector<MuxWarning> warnings;
  std::vector<EditReport> edit_reports;  // one per input with edits, in list order
  // What kept the plan from being made, raised by RaiseIfFailedAt().
  std::exception_ptr failure;
  PlanStage failed_at = PlanStage::kHeader;

  void RaiseIfFailedAt(PlanStage stage) const {
    if (failure && failed_at == stage) std::rethrow_exception(failure);
  }
};

// What aligning an input found: the report of a confident alignment, or the
// warning that its timing is left as it is.
struct InputAlignment {
  edits::Alignment found;
  std::optional<AlignmentReport> report;
  std::optional<MuxWarning> warning;
};

// Aligns input `input` (its index read as `index`, its .sub at `sub_path`) to
// the stream `to` names (its idx_path and sub_path filled in), the reference
// named by its idx_path in the report and warning. One finding for the mux
// and for a dry run. Throws IoError, EditError.
[[nodiscard]] InputAlignment AlignInput(const edits::AlignTo& to, std::size_t input,
                                        const std::string& sub_path,
                                        const vobsub::PairIndex& index);

// Takes the changes to each input, input 0 first, as soon as they are final.
class ChangesSink {
 public:
  virtual ~ChangesSink() = default;
  virtual void Publish(subdata::InputChanges changes) = 0;
};

// Plans the mux of the inputs whose indexes `idx_paths` names and whose .sub
// files, named in `sub_paths`, `subs` holds open (one entry per input;
// stream_counts gives each one's streams as counted). It reads each index
// once, and a .sub only where the plan needs its bytes: the numbers its packs
// carry when its input has several streams, through its handle in `subs`, and
// the pictures when `keep_colours` is set and the palettes differ, through
// handles of its own. `edits` holds what the user asked to change in each
// input (one per input, or none at all): each index is edited as it is read,
// and the merged header gets the default chosen. Every input's changes reach `sink` unless the plan
// fails; its failure (any std::exception, running out of memory included) is
// kept in the plan, never thrown. What a step's `progress` throws otherwise
// passes through.
//
// It hands each input's changes over as soon as they are final, so that both
// steps may run on a thread beside the copy: the first input's changes (its
// colour bytes never change) once it is planned, every input's so when the
// colours are not kept, and an input whose pictures only the editor moves, or
// whose edits change index lines alone, before its index text is edited. An
// input whose start depends on packs left out of earlier ones comes only
// after them. The second step, which reads the pictures, may share its inputs
// with one more thread.
class MuxPlanner {
 public:
  MuxPlanner(const PathTable& idx_paths, const PathTable& sub_paths,
             std::span<const int> stream_counts, std::span<subdata::OpenedSub> subs,
             bool keep_colours, std::span<const edits::InputEdits> edits, ChangesSink& sink);
  ~MuxPlanner();
  MuxPlanner(const MuxPlanner&) = delete;
  MuxPlanner& operator=(const MuxPlanner&) = delete;

  // Before PlanStreams(): whether each later input whose frame size differs
  // from the first's has its pictures moved into the first's frame
  // (edits::PlanFrameFit), reported among the edit reports. An input whose
  // size, or the first's, is missing or does not read stays as it is.
  void FitFramesToFirst(bool fit);
  // Before PlanStreams(), when wanted: starts reading and aligning the first
  // input aligned to another on a thread of its own, so that it goes on while
  // the caller sets the copy up (PlanStreams() starts it otherwise). Its
  // failures are met where PlanStreams() edits that input.
  void StartAligning();
  // Reads the indexes and the numbers the packs carry, and hands over the
  // changes of every input whose colours do not change.
  void PlanStreams(Progress& progress);
  // True when the second step reads pictures.
  [[nodiscard]] bool ReadsPictures() const;
  // Reads the pictures, with `second` when given (each input's on its own,
  // the inputs shared between the threads), hands over the remaining changes
  // and finishes the plan; nothing more when the first step failed.
  void PlanColours(Progress& progress, WorkerThread* second = nullptr);
  // The plan, once both steps have run.
  [[nodiscard]] MuxPlan TakePlan();

 private:
  class Steps;
  std::unique_ptr<Steps> steps_;
};

}  // namespace braidwell
