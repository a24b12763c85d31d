// The mux command and the command-line batch mode.
#include "mux/Engine.h"

#include <cstdint>
#include <new>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "core/Errors.h"
#include "core/Messages.h"
#include "core/ReportText.h"
#include "index/CountStreams.h"
#include "index/WriteIndexHeader.h"
#include "io/File.h"
#include "io/IoError.h"
#include "io/Sys.h"
#include "mux/KeepColours.h"
#include "mux/MergedIndex.h"
#include "mux/OnePass.h"
#include "subdata/ApplySubstreamPlan.h"
#include "subdata/MuxSubData.h"
#include "vobsub/PackOwnership.h"
#include "vobsub/SubFileLookup.h"

namespace braidwell {
namespace {

// The size of a file that exists, 0 for anything else.
std::int64_t ExistingFileSize(const std::string& path) {
  const auto info = sys::Stat(path.c_str());
  return info && info->regular ? info->size : 0;
}

// Disables the controls that start commands for its lifetime, so that they come
// back however the mux ends; Restore() gives them back early.
class ControlsDisabled {
 public:
  explicit ControlsDisabled(Window& window) : window_(window) { window_.SetControlsEnabled(false); }
  ~ControlsDisabled() { Restore(); }
  ControlsDisabled(const ControlsDisabled&) = delete;
  ControlsDisabled& operator=(const ControlsDisabled&) = delete;

  void Restore() {
    if (disabled_) window_.SetControlsEnabled(true);
    disabled_ = false;
  }

 private:
  Window& window_;
  bool disabled_ = true;
};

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

std::string Engine::MergedSubPath() const {
  if (output_idx_) return SubPathFor(*output_idx_);
  return ReplaceExtension(inputs_.empty() ? std::string() : inputs_.front(), ".Muxed.sub");
}

std::string Engine::MergedIdxPath() const {
  if (output_idx_) return *output_idx_;
  return ReplaceExtension(inputs_.empty() ? std::string() : inputs_.front(), ".Muxed.idx");
}

void Engine::SetStatus(std::string_view text) {
  window_.SetStatusText(text);
  window_.Repaint();
}

MuxOutcome Engine::Refuse(const std::string& message) {
  window_.ShowMessage(message);
  return {MuxOutcome::Kind::kRefused, message, {}};
}

MuxOutcome Engine::ButtonMuxClick(MuxMode mode) {
  std::optional<PendingOutputs> outputs;
  const auto report = [&](const std::exception& failure) {
    // The controls are back by now; remove the outputs under way, then tell.
    outputs.reset();
    window_.ReportFailure(failure);
    return MuxOutcome{MuxOutcome::Kind::kFailed, ReportText(failure.what()), {}};
  };
  try {
    return RunMux(mode, outputs);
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

  // Once, however many ways the copy is tried.
  std::optional<ControlsDisabled> controls;
  const auto copy_begins = [&] {
    if (controls) return;
    controls.emplace(window_);
    SetStatus("Muxing *.SUB...");
  };
  std::vector<std::string> warnings = WriteMergedPair(inputs.stream_counts, outputs, copy_begins);
  outputs->Commit();
  SetStatus("All Done");
  if (inputs.streams > kStreamWarningLimit) {
    warnings.insert(warnings.begin(), StreamLimitWarning(inputs.streams));
  }
  controls->Restore();
  if (mode == MuxMode::kBatch) {
    window_.Terminate();
  } else {
    std::string message =
        "All done !\rGenerated Files : \r" + MergedSubPath() + "\r" + MergedIdxPath();
    for (const auto& warning : warnings) message += "\rWarning: " + warning;
    window_.ShowMessage(message);
  }
  window_.SetProgressPosition(0);
  return {MuxOutcome::Kind::kDone, {}, warnings};
}

std::variant<MuxOutcome, Engine::MuxStart> Engine::MayMuxStart() {
  const int count = InputCount();
  if (count < 2) return Refuse(kSelectTwoMessage);

  if (RegularFileExists(MergedIdxPath()) || RegularFileExists(MergedSubPath())) {
    return Refuse("The file " + ReplaceExtension(MergedIdxPath(), ".idx/sub") + " already exists.");
  }

  MuxStart start;
  start.stream_counts = StreamCounts(tables_.IdxPaths);
  for (const int input_streams : start.stream_counts) start.streams += input_streams;
  if (start.streams < 2 || start.streams > kMaxStreams) {
    MuxOutcome refused = Refuse(kTooManyStreamsMessage);
    window_.SetProgressPosition(0);
    return refused;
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
  return start;
}

std::vector<std::string> Engine::WriteMergedPair(std::span<const int> stream_counts,
                                                 std::optional<PendingOutputs>& outputs,
                                                 const std::function<void()>& copy_begins) {
  // The one-pass mux writes every byte once. Where its plan cannot be made up
  // front (a file that does not open or read, a .sub that is not whole packs),
  // the staged mux copies first and renumbers the copy afterwards, so that
  // the failure it meets is reported where the staged order meets it. Both
  // give the same files, status texts, progress and errors.
  std::optional<OnePassResult> one_pass;
  if (one_pass_allowed_) {
    try {
      outputs.emplace(MergedSubPath(), MergedIdxPath());
    } catch (const std::exception&) {
      outputs.reset();  // the staged mux creates them again below and reports the failure
    }
    if (outputs) {
      one_pass =
          RunOnePass(tables_, stream_counts, *outputs, !keep_first_palette_, copy_begins, window_);
    }
  }
  std::optional<std::int64_t> renumber_from = 0;  // where the staged renumbering begins
  if (one_pass) {
    renumber_from = one_pass->renumber_from;
  } else {
    copy_begins();
    if (!outputs) outputs.emplace(MergedSubPath(), MergedIdxPath());
    subdata::MuxSubData(static_cast<int>(stream_counts.size()), tables_.SubPaths,
                        outputs->TempSub(), tables_.StreamOffsets, window_);
  }
  SetStatus("Subtitles muxed now wait for the idx generation");
  if (!renumber_from) {
    // Written during the plan, exactly as below.
    SetStatus("IDX Generated");
    SetStatus("Sub fixing...");
    return std::move(one_pass->warnings);
  }
  // The staged mux; also the rest of a one-pass mux whose inputs changed size
  // after the plan was made: its index is written again and the renumbering
  // finishes where the copy stopped.
  index::WriteIndexHeader(tables_.IdxPaths[0], outputs->TempIdx(), window_);
  SetStatus("IDX Generated");
  // Input k fills the merged .sub from where it begins to where input k + 1 does.
  std::vector<std::int64_t> starts;
  for (std::size_t i = 0; i <= stream_counts.size(); ++i) {
    starts.push_back(tables_.StreamOffsets[i + 1]);
  }
  std::vector<std::string> warnings;
  std::vector<vobsub::InputSpan> spans =
      AppendInputs(tables_.IdxPaths, stream_counts, starts, outputs->TempIdx(), warnings, window_);
  SetStatus("Sub fixing...");
  std::erase_if(spans, [&](const vobsub::InputSpan& span) { return span.begin < *renumber_from; });
  subdata::GatherSubstreamsPresent(outputs->TempSub(), spans, window_);
  subdata::ApplySubstreamPlan(outputs->TempSub(), vobsub::PlanSubstreams(spans), window_);
  if (!keep_first_palette_) {
    // The inputs whose colour bytes the copy already rewrote keep what it read.
    std::vector<InputPictures> read_before;
    if (one_pass) {
      for (std::size_t i = 0; i < one_pass->pictures.size() && starts[i] < *renumber_from; ++i) {
        read_before.push_back(std::move(one_pass->pictures[i]));
      }
    }
    KeepColoursAfterCopy(tables_.IdxPaths, starts, outputs->TempSub(), outputs->TempIdx(), warnings,
                         window_, std::move(read_before));
  }
  return warnings;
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
  for (const auto& argument : arguments) {
    if (RegularFileExists(argument)) {
      AddInput(argument);
    } else {
      skipped.push_back(SkippedArgumentWarning(argument));
    }
  }
  RebuildTables();
  MuxOutcome outcome = ButtonMuxClick(MuxMode::kBatch);
  outcome.warnings.insert(outcome.warnings.begin(), skipped.begin(), skipped.end());
  return outcome;
}

}  // namespace braidwell
