// The mux command and the command-line batch mode.
#include "mux/Engine.h"

#include <cstdint>
#include <new>
#include <optional>
#include <span>
#include <thread>
#include <variant>
#include <vector>

#include "core/ControlsDisabled.h"
#include "core/Errors.h"
#include "core/Messages.h"
#include "core/ReportText.h"
#include "core/WorkerThread.h"
#include "edits/EditOptions.h"
#include "edits/TimeMap.h"
#include "index/CountStreams.h"
#include "io/File.h"
#include "io/IoError.h"
#include "io/Sys.h"
#include "mux/MuxPlan.h"
#include "mux/PlanFeed.h"
#include "subdata/MuxSubData.h"
#include "vobsub/PairIndex.h"
#include "vobsub/SubFileLookup.h"

namespace braidwell {
namespace {

// The size of a file that exists, 0 for anything else.
std::int64_t ExistingFileSize(const std::string& path) {
  const auto info = sys::Stat(path.c_str());
  return info && info->regular ? info->size : 0;
}

// The refusal for outputs whose name another file has, found before the mux
// or when the finished outputs are named: one situation, one message.
std::string NameTakenMessage(const std::string& merged_idx) {
  return "The file " + ReplaceExtension(merged_idx, ".idx/sub") + " already exists.";
}

void WriteTexts(const std::string& path, std::initializer_list<std::string_view> texts) {
  File file(path, File::Mode::kCreate);
  for (const std::string_view text : texts) {
    file.WriteAll({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  }
  file.Close();
}

}  // namespace

int Engine::TotalStreams(const PathTable& table) const {
  int sum = 0;
  for (const int count : StreamCounts(table)) sum += count;
  return sum;
}

std::vector<int> Engine::StreamCounts(const PathTable& table) const {
  std::vector<int> counts;
  for (const auto& path : table) {
    if (path.empty()) break;
    counts.push_back(index::CountStreams(path, window_));
  }
  return counts;
}

void Engine::RebuildTables() {
  ClearTable(tables_.IdxPaths);
  ClearTable(tables_.SubPaths);
  const int count = InputCount();
  for (int i = 0; i < count && i < kTableSize; ++i) {
    tables_.IdxPaths[i] = inputs_[i];
    tables_.SubPaths[i] = vobsub::FindSubPath(tables_.IdxPaths[i]);
  }
}

std::string Engine::MergedSubPath() const { return SubPathFor(MergedIdxPath()); }

std::string Engine::MergedIdxPath() const {
  if (output_idx_) return *output_idx_;
  return ReplaceExtension(inputs_.empty() ? std::string() : inputs_.front(),
                          job_ == MuxJob::kEdit ? ".Edited.idx" : ".Muxed.idx");
}

void Engine::SetStatus(std::string_view text) {
  window_.SetStatusText(text);
  window_.Repaint();
}

MuxOutcome Engine::Refuse(const std::string& message) {
  window_.ShowMessage(message);
  return {MuxOutcome::Kind::kRefused, message, {}, {}};
}

bool Engine::OutputsExist() const {
  return RegularFileExists(MergedIdxPath()) || RegularFileExists(MergedSubPath());
}

MuxOutcome Engine::ButtonMuxClick(MuxMode mode) {
  // The user's leave to replace holds for this mux only.
  struct ReplaceOnce {
    bool& replace;
    ~ReplaceOnce() { replace = false; }
  } const replace_once{replace_outputs_};
  std::optional<PendingOutputs> outputs;
  const auto report = [&](const std::exception& failure) {
    // The controls are back by now; remove the outputs under way, then tell.
    outputs.reset();
    window_.ReportFailure(failure);
    return MuxOutcome{MuxOutcome::Kind::kFailed, ReportText(failure.what()), {}, {}};
  };
  try {
    return RunMux(mode, outputs);
  } catch (const EditError& refusal) {
    // An edit that cannot be made, found while planning or copying: refused,
    // with nothing of the mux left behind.
    outputs.reset();
    window_.SetProgressPosition(0);
    return Refuse(refusal.what());
  } catch (const std::bad_alloc&) {
    return report(MuxError("Out of memory"));  // an index line too long to hold in memory
  } catch (const IoError& failure) {
    // A failure of an output under its temporary name names the output.
    return report(outputs ? FailureOnFile(failure, failure.path(), outputs->TemporaryNames())
                          : failure);
  } catch (const std::exception& failure) {
    return report(failure);
  }
}

MuxOutcome Engine::RunMux(MuxMode mode, std::optional<PendingOutputs>& outputs) {
  window_.ProcessMessages();
  auto start = MayMuxStart();
  if (auto* refused = std::get_if<MuxOutcome>(&start)) return *std::move(refused);
  const MuxStart& inputs = std::get<MuxStart>(start);
  if (dry_run_) return DryRun(mode, inputs);

  std::optional<ControlsDisabled> controls;
  const auto copy_begins = [&] {
    controls.emplace(window_);
    SetStatus("Muxing *.SUB...");
  };
  const MuxFindings found =
      WriteMergedPair(inputs.stream_counts, inputs.edits, outputs, copy_begins);
  try {
    outputs->Commit(replace_outputs_ ? PendingOutputs::Naming::kReplace
                                     : PendingOutputs::Naming::kNoReplace);
  } catch (const OutputNameTaken&) {
    // Another program wrote an output's name while the mux ran: refused as
    // if it had been there before, with nothing of the mux left behind.
    outputs.reset();
    controls->Restore();
    MuxOutcome refused = Refuse(NameTakenMessage(MergedIdxPath()));
    window_.SetProgressPosition(0);
    return refused;
  }
  SetStatus("All Done");
  std::vector<std::string> warnings;
  if (inputs.streams > kStreamWarningLimit) warnings.push_back(StreamLimitWarning(inputs.streams));
  for (std::size_t i = 0; i < inputs.stream_counts.size(); ++i) {
    if (inputs.stream_counts[i] == 0) warnings.push_back(NoStreamWarning(tables_.IdxPaths[i]));
  }
  for (const MuxWarning& warning : found.warnings) {
    warnings.push_back(MuxWarningText(warning, tables_.IdxPaths));
  }
  std::vector<std::string> edits;
  for (const EditReport& report : found.edits) {
    edits.push_back(EditReportText(report, tables_.IdxPaths));
  }
  controls->Restore();
  if (mode == MuxMode::kBatch) {
    window_.Terminate();
  } else {
    std::string message =
        "All done !\rGenerated Files : \r" + MergedSubPath() + "\r" + MergedIdxPath();
    for (const auto& edit : edits) message += "\r" + edit;
    for (const auto& warning : warnings) message += "\rWarning: " + warning;
    window_.ShowMessage(message);
  }
  window_.SetProgressPosition(0);
  return {MuxOutcome::Kind::kDone, {}, warnings, edits};
}

std::variant<MuxOutcome, Engine::MuxStart> Engine::MayMuxStart() {
  const int count = InputCount();
  const bool edit = job_ == MuxJob::kEdit;
  if (edit && count != 1) return Refuse(kSelectOneMessage);
  if (!edit && count < 2) return Refuse(kSelectTwoMessage);

  // A dry run writes nothing, so no name can be taken.
  if (!dry_run_ && !replace_outputs_ && OutputsExist()) {
    return Refuse(NameTakenMessage(MergedIdxPath()));
  }

  MuxStart start;
  start.stream_counts = StreamCounts(tables_.IdxPaths);
  for (const int input_streams : start.stream_counts) start.streams += input_streams;
  if (edit && start.streams < 1) {
    MuxOutcome refused = Refuse(kNoStreamMessage);
    window_.SetProgressPosition(0);
    return refused;
  }
  if (start.streams < (edit ? 1 : 2) || start.streams > kMaxStreams) {
    MuxOutcome refused = Refuse(kTooManyStreamsMessage);
    window_.SetProgressPosition(0);
    return refused;
  }
  // A stream an edit names is known to be there only now.
  for (std::size_t i = 0; i < input_edits_.size() && i < start.stream_counts.size(); ++i) {
    try {
      edits::CheckStreamChoices(input_edits_[i], start.stream_counts[i], tables_.IdxPaths[i]);
      static_cast<void>(edits::TimeMap(input_edits_[i].time));
    } catch (const edits::EditOptionError& refusal) {
      return Refuse(refusal.what());
    } catch (const EditError& refusal) {
      return Refuse(tables_.IdxPaths[i] + ": " + refusal.what());
    }
  }

  // The .sub files as they are named now, whatever the case of their extension.
  for (int i = 0; i < count; ++i) tables_.SubPaths[i] = vobsub::FindSubPath(tables_.IdxPaths[i]);
  // Offsets are signed 32-bit numbers: refuse before writing anything rather
  // than produce fileposes that wrap.
  std::int64_t merged_size = 0;
  for (int i = 0; i < count; ++i) merged_size += ExistingFileSize(tables_.SubPaths[i]);
  if (merged_size >= kMaxMergedSize) {
    MuxOutcome refused = Refuse(kTooLargeMessage);
    window_.SetProgressPosition(0);
    return refused;
  }
  start.edits = input_edits_;
  if (const auto refusal = NameAlignmentReferences(start)) return Refuse(*refusal);
  return start;
}

std::optional<std::string> Engine::NameAlignmentReferences(MuxStart& start) const {
  for (std::size_t i = 0; i < start.edits.size() && i < start.stream_counts.size(); ++i) {
    std::optional<edits::AlignTo>& to = start.edits[i].align;
    if (!to) continue;
    if (!to->idx_path.empty()) {
      // A pair of its own: braidwell-edit's reference, or one outside the mux.
      const int streams = index::CountStreams(to->idx_path, window_);
      if (align_reference_ >= streams) {
        return "--align-to-stream: " + to->idx_path + " has no stream " +
               std::to_string(align_reference_) + " (its streams are 0 to " +
               std::to_string(streams - 1) + ")";
      }
      to->sub_path = vobsub::FindSubPath(to->idx_path);
      to->stream = align_reference_;
      continue;
    }
    // The merged numbering: which input holds the stream, and which of its own it is.
    std::size_t k = 0;
    int stream = align_reference_;
    while (k < start.stream_counts.size() && stream >= start.stream_counts[k]) {
      stream -= start.stream_counts[k++];
    }
    if (k == start.stream_counts.size()) {
      return "--align-to-stream: the merged pair has no stream " +
             std::to_string(align_reference_) + " (its streams are 0 to " +
             std::to_string(start.streams - 1) + ")";
    }
    if (k == i) {
      return "--align: " + tables_.IdxPaths[i] + " holds the reference stream (" +
             std::to_string(align_reference_) + " of the merged pair); align the others to it";
    }
    to->idx_path = tables_.IdxPaths[k];
    to->sub_path = tables_.SubPaths[k];
    to->stream = stream;
    // The reference's times as its own time edits move them, unless it is
    // aligned itself: then as written.
    if (k < start.edits.size() && !start.edits[k].align) to->reference_time = start.edits[k].time;
  }
  return std::nullopt;
}

MuxOutcome Engine::DryRun(MuxMode mode, const MuxStart& start) {
  SetStatus("Aligning...");
  MuxFindings found;
  for (std::size_t i = 0; i < start.edits.size() && i < start.stream_counts.size(); ++i) {
    if (!start.edits[i].align) continue;
    InputAlignment aligned = AlignInput(*start.edits[i].align, i, tables_.SubPaths[i],
                                        vobsub::ReadPairIndex(tables_.IdxPaths[i]));
    if (aligned.report) {
      EditReport& report = found.edits.emplace_back();
      report.input = i;
      report.alignment = std::move(aligned.report);
    }
    if (aligned.warning) found.warnings.push_back(std::move(*aligned.warning));
  }
  MuxOutcome outcome{MuxOutcome::Kind::kDone, {}, {}, {}};
  outcome.wrote = false;
  for (const MuxWarning& warning : found.warnings) {
    outcome.warnings.push_back(MuxWarningText(warning, tables_.IdxPaths));
  }
  for (const EditReport& report : found.edits) {
    outcome.edits.push_back(EditReportText(report, tables_.IdxPaths));
  }
  SetStatus("Nothing written (a dry run)");
  if (mode == MuxMode::kBatch) window_.Terminate();
  window_.SetProgressPosition(0);
  return outcome;
}

Engine::MuxFindings Engine::WriteMergedPair(std::span<const int> stream_counts,
                                            std::span<const edits::InputEdits> edits,
                                            std::optional<PendingOutputs>& outputs,
                                            const std::function<void()>& copy_begins) {
  // Each .sub is opened once: the plan and the copy see one file of one size.
  std::vector<subdata::OpenedSub> subs;
  std::int64_t merged_size = 0;
  for (std::size_t i = 0; i < stream_counts.size(); ++i) {
    subs.push_back(subdata::OpenSub(tables_.SubPaths[i]));
    merged_size += subs.back().size;
  }
  PlanFeed feed;
  MuxPlanner planner(tables_.IdxPaths, tables_.SubPaths, stream_counts, subs, !keep_first_palette_,
                     edits, feed);
  planner.FitFramesToFirst(fit_frames_);
  // An aligned input takes longest to plan: it begins before the copy is set up.
  planner.StartAligning();
  // A large mux makes its plan beside the copy, each input's copy waiting
  // only for its own changes: an index edited or an input aligned while the
  // inputs before it are copied, the pictures read on two threads. A small
  // one plans first: a thread would cost more than it saves.
  const bool plan_beside_copy = subdata::IsLargeCopy(merged_size);
  const auto make_plan = [&](Progress& progress, bool beside) {
    planner.PlanStreams(progress);
    std::optional<WorkerThread> second;
    if (beside && planner.ReadsPictures()) second.emplace();
    planner.PlanColours(progress, second ? &*second : nullptr);
  };
  if (!plan_beside_copy) {
    make_plan(window_, false);
    feed.Close();
  }
  copy_begins();
  outputs.emplace(MergedSubPath(), MergedIdxPath());
  {
    std::jthread plan;  // stopped and joined when the copy fails
    // Started once the copy has made its file and threads and asks for the
    // first input's changes: a thread started before took the processor of
    // the one starting it, which held the copy up by 1.5 to 3.5 ms in most
    // runs on a busy machine.
    const auto start_plan = [&] {
      if (!plan_beside_copy || plan.joinable()) return;
      plan = std::jthread([&](const std::stop_token& stop) {
        PlanThreadProgress quiet(stop);
        try {
          make_plan(quiet, true);
        } catch (const PlanStopped&) {
          // The copy failed; its failure is the one reported.
        } catch (...) {
          feed.Refuse(std::current_exception());  // an edit that cannot be made
        }
        feed.Close();
      });
    };
    try {
      subdata::MuxSubData(
          subs, outputs->TempSub(),
          [&](int k) {
            start_plan();
            return feed.Take(k, window_);
          },
          tables_.StreamOffsets, window_);
    } catch (...) {
      if (plan.joinable()) {
        plan.request_stop();
        plan.join();
      }
      // An edit that cannot be made is refused whatever the copy met.
      feed.RaiseRefusal();
      throw;
    }
    if (plan.joinable()) plan.join();  // the plan is finished, not stopped
    feed.RaiseRefusal();
  }
  // A failure of the plan is raised where the user meets it: once the .sub
  // files are copied, at the step of the index that could not be made.
  const MuxPlan plan = planner.TakePlan();
  SetStatus("Subtitles muxed now wait for the idx generation");
  plan.RaiseIfFailedAt(PlanStage::kHeader);
  WriteTexts(outputs->TempIdx(), {plan.index_header, plan.index_streams});
  SetStatus("IDX Generated");
  plan.RaiseIfFailedAt(PlanStage::kStreams);
  SetStatus("Sub fixing...");
  plan.RaiseIfFailedAt(PlanStage::kSubFixing);
  return {plan.warnings, plan.edit_reports};
}

std::optional<MuxOutcome> Engine::FormActivate(std::span<const std::string> arguments) {
  if (activated_) return std::nullopt;
  activated_ = true;

  const std::string first = arguments.empty() ? std::string() : arguments.front();
  if (first == "s1" || first.empty()) return std::nullopt;
  if (arguments.size() < 2 || arguments.size() > static_cast<std::size_t>(kMaxInputs)) {
    return Refuse(kArgumentCountMessage);
  }
  std::vector<std::string> skipped;
  // The edits go with the arguments they were given for.
  std::vector<edits::InputEdits> kept_edits;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (RegularFileExists(arguments[i])) {
      AddInput(arguments[i]);
      if (i < input_edits_.size()) kept_edits.push_back(std::move(input_edits_[i]));
    } else {
      skipped.push_back(SkippedArgumentWarning(arguments[i]));
    }
  }
  input_edits_ = std::move(kept_edits);
  RebuildTables();
  MuxOutcome outcome = ButtonMuxClick(MuxMode::kBatch);
  outcome.warnings.insert(outcome.warnings.begin(), skipped.begin(), skipped.end());
  return outcome;
}

}  // namespace braidwell
