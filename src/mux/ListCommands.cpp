// The input list and the rules of the list commands.
#include <algorithm>
#include <utility>

#include "core/Messages.h"
#include "mux/Engine.h"

namespace braidwell {

// Keeps the list and the window in step but leaves the tables stale, so that a caller adding
// several paths rebuilds them once, after the last.
void Engine::AddInput(const std::string& path) {
  inputs_.push_back(path);
  window_.ShowInputAdded(path);
}

void Engine::SetInputs(std::vector<std::string> paths) {
  inputs_.clear();
  window_.ShowInputsCleared();
  for (const auto& path : paths) AddInput(path);
  RebuildTables();
}

LoadOutcome Engine::LoadInputs(const std::vector<std::string>& picked) {
  const int count_before = InputCount();
  // Both stream counts are taken before the list changes, so an IoError from either leaves the
  // list as it was.
  const int streams_before = TotalStreams(tables_.IdxPaths);

  // Checked before the copy, which would otherwise run past the end of the table; it also keeps
  // the cast to int in range.
  if (picked.size() > static_cast<std::size_t>(kTableSize)) return {kLoadCountMessage, {}};
  const auto picked_count = static_cast<int>(picked.size());
  PathTable& picked_paths = tables_.PickedPaths;
  // TotalStreams reads up to the first empty entry, so paths left from a longer earlier pick would
  // be counted along with these.
  ClearTable(picked_paths);
  std::copy(picked.begin(), picked.end(), picked_paths.begin());
  const int streams_picked = TotalStreams(picked_paths);

  // The limits apply to the list as it would become: 98 files listed and 2 picked make 100, which
  // is refused although either count alone would pass.
  const ListSummary summary{count_before + picked_count, streams_before + streams_picked};
  if (summary.files > kMaxInputs) return {kLoadCountMessage, {}};
  if (summary.streams < 1 || summary.streams > kMaxStreams) return {kLoadStreamsMessage, {}};
  for (const auto& path : picked) AddInput(path);
  RebuildTables();
  return {{}, summary};
}

void Engine::RemoveInput(int position) {
  if (position >= 0 && position < InputCount()) {
    inputs_.erase(inputs_.begin() + position);
    // The edits may be fewer than the inputs, so an input past their end has none to erase.
    if (position < static_cast<int>(input_edits_.size())) {
      input_edits_.erase(input_edits_.begin() + position);
    }
    window_.ShowInputRemoved(position);
  }
  RebuildTables();
}

void Engine::MoveInput(int from, int to) {
  const int count = InputCount();
  if (from < 0 || from >= count || to < 0 || to >= count || from == to) return;
  // Of A B C D, moving 0 to 2 rotates the first three and gives B C A D; moving 3 to 1 rotates the
  // last three and gives A D B C.
  const auto rotate = [&](auto& items) {
    const auto at = [&](int position) { return items.begin() + position; };
    if (from < to) {
      std::rotate(at(from), at(from) + 1, at(to) + 1);
    } else {
      std::rotate(at(to), at(from), at(from) + 1);
    }
  };
  rotate(inputs_);
  // Edits given for fewer inputs than listed belong to the first ones.
  if (!input_edits_.empty()) {
    // Padded with empty edits to the length of the list, so that both positions exist and the
    // edits rotate exactly as the inputs do.
    input_edits_.resize(static_cast<std::size_t>(count));
    rotate(input_edits_);
  }
  window_.ShowInputsCleared();
  for (const auto& path : inputs_) window_.ShowInputAdded(path);
  RebuildTables();
}

void Engine::SetInputEdit(int position, edits::InputEdits edits) {
  if (position < 0 || position >= InputCount()) return;
  // Grows just far enough to hold `position`; inputs before it that had no edits get empty ones.
  if (static_cast<int>(input_edits_.size()) <= position) {
    input_edits_.resize(static_cast<std::size_t>(position) + 1);
  }
  input_edits_[static_cast<std::size_t>(position)] = std::move(edits);
}

edits::InputEdits Engine::InputEditAt(int position) const {
  if (position < 0 || position >= static_cast<int>(input_edits_.size())) return {};
  return input_edits_[static_cast<std::size_t>(position)];
}

void Engine::RemoveAllInputs() {
  input_edits_.clear();
  inputs_.clear();
  window_.ShowInputsCleared();
  RebuildTables();
}

ListSummary Engine::Summary() const { return {InputCount(), TotalStreams(tables_.IdxPaths)}; }

}  // namespace braidwell
