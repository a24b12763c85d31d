// A whole folder of pairs named for media servers joined group by group: each
// group of two or more pairs is one ordinary mux into <base>.idx and .sub.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/Window.h"
#include "edits/InputEdits.h"
#include "mux/MediaNames.h"

namespace braidwell {

struct SeasonOptions {
  bool dry_run = false;  // plan only: nothing is written
  bool keep_palette = false;
  bool fit_frame = false;
  // Every later pair of a group aligned to the group's first stream (with a
  // dry run: the alignments found and reported, nothing written).
  bool align = false;
  std::vector<std::string> order;  // two-letter codes, as media::ReadLanguageOrder gives them
};

// How one group ended.
struct GroupOutcome {
  enum class Kind {
    kJoined,   // its outputs are in place
    kPlanned,  // a dry run: it would be joined
    kDone,     // an output was there already and stays as it is
    kAlone,    // one pair: nothing to join
    kRefused,  // the mux refused; `message` says why
    kFailed,   // the mux failed; `message` is the error report, its file first
  };
  Kind kind = Kind::kJoined;
  std::string message;
  std::vector<std::string> warnings;  // the mux's, after a join or an aligning dry run
  // With SeasonOptions::align, the report line of each pair aligned ("X.it.idx:
  // aligned to X.en.idx: +1.200 s; ..."), in the group's order; a pair not
  // aligned has its warning instead.
  std::vector<std::string> reports;
};

// The count of groups of each kind.
struct SeasonSummary {
  int joined = 0;
  int planned = 0;
  int done = 0;
  int alone = 0;
  int refused = 0;
  int failed = 0;
  bool dry_run = false;

  void Add(GroupOutcome::Kind kind);
  // 2 when a group failed, else 1 when one was refused, else 0.
  [[nodiscard]] int ExitStatus() const;
  // "5 groups: 3 joined, 1 already done, 1 left alone, 0 refused, 0 failed"; a
  // dry run's says "3 to join" in place of "3 joined".
  [[nodiscard]] std::string Text() const;
};

// Called after each group, `position` counted from 1 of `count`.
using GroupReport = std::function<void(const media::MediaGroup& group, int position, int count,
                                       const GroupOutcome& outcome)>;

// Finds the groups in `folders` and the folders under them (media::GroupMediaPairs
// of every file there, each once however many of `folders` hold it) and joins each group of two or
// more pairs with the mux command, its pairs in order and edited by media::PairEdits (every later
// pair aligned to the first's first stream with `options.align`), driving
// `window`'s status and progress; its messages and failures go into the outcome instead. One
// group's refusal or failure does not stop the others. Returns the counts. Throws IoError for a
// folder that cannot be read, before any group; what the window's calls or `report` throw passes
// through, the outputs under way removed.
SeasonSummary RunSeason(std::span<const std::string> folders, const SeasonOptions& options,
                        Window& window, const GroupReport& report);

// media::PairEdits of `pair`, its streams' languages read from its index.
// Throws IoError when the index cannot be read.
[[nodiscard]] edits::InputEdits MediaPairEdits(const media::MediaPair& pair);

// "[2/5] Show.S01E01: en it de(forced) → Show.S01E01.idx", then for a group
// not joined now " (already done)", " (would join)"; a group of one pair
// "[3/5] Show.S01E02: en left alone (one pair)"; a refusal or failure
// "... → refused: <message>" or "... → failed: <report>". The output is named
// without its folder, which is the group's own.
[[nodiscard]] std::string GroupLine(const media::MediaGroup& group, int position, int count,
                                    const GroupOutcome& outcome);

}  // namespace braidwell
