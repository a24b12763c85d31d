// The mux command and the command-line batch mode.
#include "mux/Engine.h"

#include <cstdint>
#include <new>

#include "core/Errors.h"
#include "core/Messages.h"
#include "core/ReportText.h"
#include "index/AppendStreamBlocks.h"
#include "index/CountStreams.h"
#include "index/ScanStreamStarts.h"
#include "index/WriteIndexHeader.h"
#include "io/IoError.h"
#include "io/Sys.h"
#include "mux/PendingOutputs.h"
#include "subdata/MuxSubData.h"
#include "subdata/RenumberSubstream.h"

namespace braidwell {
namespace {

// True only when a regular file (not a folder) of that name exists.
bool FileExists(const std::string& path) {
  struct stat info {};
  return sys::Stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The size of a file that exists, 0 for anything else.
std::int64_t ExistingFileSize(const std::string& path) {
  struct stat info {};
  return sys::Stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? info.st_size : 0;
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
  for (const auto& path : table) {
    if (path.empty()) break;
    sum += index::CountStreams(path, window_);
  }
  return sum;
}

void Engine::RebuildTables() {
  ClearTable(tables_.IdxPaths);
  ClearTable(tables_.SubPaths);
  const int count = InputCount();
  for (int i = 0; i < count && i < kTableSize; ++i) {
    tables_.IdxPaths[i] = inputs_[i];
    tables_.SubPaths[i] = SubPathFor(tables_.IdxPaths[i]);
  }
}

std::string Engine::MergedSubPath() const {
  return ReplaceExtension(inputs_.empty() ? std::string() : inputs_.front(), ".Muxed.sub");
}

std::string Engine::MergedIdxPath() const {
  return ReplaceExtension(inputs_.empty() ? std::string() : inputs_.front(), ".Muxed.idx");
}

void Engine::SetStatus(std::string_view text) {
  window_.SetStatusText(text);
  window_.Repaint();
}

MuxOutcome Engine::Refuse(const std::string& message) {
  window_.ShowMessage(message);
  return {MuxOutcome::Kind::kRefused, message};
}

MuxOutcome Engine::ButtonMuxClick(MuxMode mode) {
  const auto report = [&](const std::exception& failure) {
    // The outputs under way are gone and the controls are back by now; then tell.
    window_.ReportFailure(failure);
    return MuxOutcome{MuxOutcome::Kind::kFailed, ReportText(failure.what())};
  };
  try {
    return RunMux(mode);
  } catch (const std::bad_alloc&) {
    return report(MuxError("Out of memory"));  // an index line too long to hold in memory
  } catch (const std::exception& failure) {
    return report(failure);
  }
}

MuxOutcome Engine::RunMux(MuxMode mode) {
  window_.ProcessMessages();

  const int count = InputCount();
  if (count < 2) return Refuse(kSelectTwoMessage);

  const std::string merged_sub = MergedSubPath();
  const std::string merged_idx = MergedIdxPath();
  if (FileExists(merged_idx) || FileExists(merged_sub)) {
    return Refuse("The file " + ReplaceExtension(inputs_.front(), ".Muxed.idx/sub") +
                  " already exists.");
  }

  const int streams = TotalStreams(tables_.IdxPaths);
  if (streams < 2 || streams > kMaxStreams) {
    MuxOutcome refused = Refuse(kTooManyStreamsMessage);
    window_.SetProgressPosition(0);
    return refused;
  }

  // Offsets are signed 32-bit numbers: refuse before writing anything rather
  // than produce fileposes that wrap.
  std::int64_t merged_size = 0;
  for (int i = 0; i < count; ++i) merged_size += ExistingFileSize(tables_.SubPaths[i]);
  if (merged_size >= kMaxMergedSize) {
    MuxOutcome refused = Refuse(kTooLargeMessage);
    window_.SetProgressPosition(0);
    return refused;
  }

  ControlsDisabled controls(window_);
  SetStatus("Muxing *.SUB...");

  PendingOutputs outputs(merged_sub, merged_idx);
  auto& offsets = tables_.StreamOffsets;
  subdata::MuxSubData(count, tables_.SubPaths, outputs.TempSub(), offsets, window_);
  SetStatus("Subtitles muxed now wait for the idx generation");

  index::WriteIndexHeader(tables_.IdxPaths[0], outputs.TempIdx(), window_);
  SetStatus("IDX Generated");

  int streams_before = 0;
  for (int i = 0; i < count; ++i) {
    const int input_streams = index::CountStreams(tables_.IdxPaths[i], window_);
    (void)index::AppendStreamBlocks(tables_.IdxPaths[i], outputs.TempIdx(), streams_before,
                              offsets[i + 1], window_);
    streams_before += input_streams;
  }

  index::ScanStreamStarts(outputs.TempIdx(), offsets, window_);
  SetStatus("Sub fixing...");

  for (int k = 2; k <= streams; ++k) {
    subdata::RenumberSubstream(outputs.TempSub(), offsets[k], offsets[k + 1], k - 1);
  }
  outputs.Commit();
  SetStatus("All Done");

  controls.Restore();
  if (mode == MuxMode::kBatch) {
    window_.Terminate();
  } else {
    window_.ShowMessage("All done !\rGenerated Files : \r" + merged_sub + "\r" + merged_idx);
  }
  window_.SetProgressPosition(0);
  return {MuxOutcome::Kind::kDone, {}};
}

std::optional<MuxOutcome> Engine::FormActivate(std::span<const std::string> arguments) {
  if (activated_) return std::nullopt;
  activated_ = true;

  const std::string first = arguments.empty() ? std::string() : arguments.front();
  if (first == "s1" || first.empty()) return std::nullopt;
  if (arguments.size() < 2 || arguments.size() > static_cast<std::size_t>(kMaxInputs)) {
    return Refuse(kArgumentCountMessage);
  }
  for (const auto& argument : arguments) {
    if (FileExists(argument)) AddInput(argument);
  }
  RebuildTables();
  return ButtonMuxClick(MuxMode::kBatch);
}

}  // namespace braidwell
