#include "mux/OnePass.h"

#include <stop_token>
#include <thread>
#include <utility>

#include "core/Limits.h"
#include "index/WriteIndexHeader.h"
#include "mux/MergedIndex.h"
#include "mux/PlanFeed.h"
#include "mux/ThreadProgress.h"
#include "subdata/ApplySubstreamPlan.h"
#include "subdata/MuxSubData.h"
#include "vobsub/PackLayout.h"
#include "vobsub/PackOwnership.h"
#include "vobsub/PairUnits.h"

namespace braidwell {
namespace {

// The inputs' .sub files, open, laid end to end: input i fills
// [starts[i], starts[i + 1]) of the merged .sub.
struct OpenedInputs {
  std::vector<subdata::OpenedSub> subs;
  std::vector<std::int64_t> starts{0};
};

// Nothing when a .sub is not whole packs or the merged .sub would be too large.
// Throws IoError.
std::optional<OpenedInputs> OpenInputs(const MuxTables& tables, std::size_t count) {
  OpenedInputs inputs;
  for (std::size_t i = 0; i < count; ++i) {
    inputs.subs.push_back(subdata::OpenSub(tables.SubPaths[i]));
    const std::int64_t size = inputs.subs.back().size;
    if (size % static_cast<std::int64_t>(vobsub::kPackSize) != 0) return std::nullopt;
    if (inputs.starts.back() + size >= kMaxMergedSize) return std::nullopt;
    inputs.starts.push_back(inputs.starts.back() + size);
  }
  return inputs;
}

// Which numbers the packs of an input of several streams carry decides how its
// streams share them.
void GatherNumbersPresent(vobsub::InputSpan& span, subdata::OpenedSub& sub, Progress& progress) {
  if (span.streams.size() < 2) return;
  span.numbers_present = subdata::SubstreamsPresent(sub.file, 0, sub.size, progress);
}

// The inputs' colours, when the mux keeps them.
struct ColourWork {
  // Set when every input's palette reads; the colours are then kept.
  std::optional<std::vector<vobsub::Palette>> palettes;
  std::vector<InputPictures> pictures;
  std::optional<KeptColours> kept;
  std::optional<vobsub::LaidOutSub> inputs_read;  // held until the patches are handed over

  // Whether colour bytes change: only then are the pictures read.
  [[nodiscard]] bool Changes() const { return palettes && PalettesDiffer(*palettes); }

  // Reads the inputs' pictures where the copy will find them, with the numbers
  // `runs` give their packs (input i's at i), and makes the patches.
  void ReadBeforeCopy(const MuxTables& tables, std::span<const std::int64_t> starts,
                      std::span<const vobsub::SubstreamPlan> runs, Progress& progress) {
    std::vector<vobsub::SubPart> parts;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      parts.push_back({tables.SubPaths[i], starts[i], runs[i]});
    }
    inputs_read.emplace(parts);
    pictures = ReadInputPictures(*inputs_read, ReadPictureLines(tables.IdxPaths, starts, 0),
                                 *palettes, progress);
    kept = KeepInputColours(pictures);
  }
  // Once the patches are handed over: writes the merged palette into the
  // merged index and lets the inputs go.
  void FinishAfterHandover(const std::string& merged_idx) {
    inputs_read.reset();
    if (kept) WritePaletteLine(merged_idx, kept->merged.palette);
  }
  // The patches of input i, handed over once.
  [[nodiscard]] std::vector<subdata::BytePatch> TakePatches(std::size_t i) {
    return kept ? std::move(kept->patches[i]) : std::vector<subdata::BytePatch>{};
  }
  // Says in `warnings` what was done.
  void Say(const PathTable& idx_paths, std::vector<std::string>& warnings) const {
    if (!palettes) return;
    SayColoursKept(idx_paths, kept ? pictures : std::vector<InputPictures>(palettes->size()),
                   kept ? &*kept : nullptr, warnings);
  }
};

// The plan made first, then the copy.
std::optional<OnePassResult> PlanThenCopy(MuxTables& tables, std::span<const int> stream_counts,
                                          OpenedInputs& inputs, const PendingOutputs& outputs,
                                          ColourWork& colours,
                                          const std::function<void()>& copy_begins,
                                          Progress& progress) {
  OnePassResult result;
  vobsub::SubstreamPlan plan;
  try {
    index::WriteIndexHeader(tables.IdxPaths[0], outputs.TempIdx(), progress);
    std::vector<vobsub::InputSpan> spans =
        AppendInputs(tables.IdxPaths, stream_counts, inputs.starts, outputs.TempIdx(),
                     result.warnings, progress);
    for (std::size_t i = 0; i < spans.size(); ++i) {
      GatherNumbersPresent(spans[i], inputs.subs[i], progress);
    }
    plan = vobsub::PlanSubstreams(spans);
    if (colours.Changes()) {
      const std::vector<vobsub::SubstreamPlan> runs(spans.size(), plan);
      colours.ReadBeforeCopy(tables, inputs.starts, runs, progress);
      colours.FinishAfterHandover(outputs.TempIdx());
    }
  } catch (const std::exception&) {
    return std::nullopt;  // includes running out of memory; the staged mux meets it again
  }
  copy_begins();
  const subdata::ChangesOf changes_of = [&](int k) {
    return subdata::InputChanges{k == 1 ? std::move(plan) : vobsub::SubstreamPlan{},
                                 colours.TakePatches(static_cast<std::size_t>(k - 1))};
  };
  result.renumber_from = subdata::MuxSubDataPlanned(inputs.subs, outputs.TempSub(), changes_of,
                                                    tables.StreamOffsets, progress);
  colours.Say(tables.IdxPaths, result.warnings);
  return result;
}

// An input of one stream is that stream's from end to end: its runs are known
// from the count of its streams, and its copy need not wait for its index.
bool RunsKnownFromCount(int stream_count) { return stream_count == 1; }

// Whether the copy of input i can begin before its part of the plan is made.
bool ChangesForeseen(int stream_count, std::size_t i, const ColourWork& colours) {
  // The first input's colour bytes never change.
  return RunsKnownFromCount(stream_count) && (i == 0 || !colours.Changes());
}

// Writes the merged index and makes the plan, input by input, handing the
// changes to each input to the copy; when colour bytes change, the changes to
// the later inputs wait until every input's pictures are read. Runs on its own
// thread: it touches the copy's handle on input i's .sub only before it hands
// over input i's changes, and never when they are known from its count of
// streams (it reads the pictures through handles of its own).
void WriteIndexAndPlan(PlanFeed& feed, const MuxTables& tables, std::span<const int> stream_counts,
                       OpenedInputs& inputs, ColourWork& colours, const std::string& merged_idx,
                       const std::stop_token& stop) {
  try {
    IndexThreadProgress quiet(stop);
    index::WriteIndexHeader(tables.IdxPaths[0], merged_idx, quiet);
    MergedIndexAppender appender(tables.IdxPaths, stream_counts, merged_idx);
    std::vector<vobsub::SubstreamPlan> runs;
    for (std::size_t i = 0; i < stream_counts.size(); ++i) {
      vobsub::InputSpan span = appender.AppendNext(inputs.starts[i], inputs.starts[i + 1], quiet);
      // The copy may hold such an input's .sub by now: it is not touched here,
      // and an index that does not list one stream leaves the mux to the staged way.
      if (RunsKnownFromCount(stream_counts[i]) && span.streams.size() != 1) {
        feed.Fail();
        return;
      }
      GatherNumbersPresent(span, inputs.subs[i], quiet);
      runs.push_back(vobsub::PlanSubstreams({&span, 1}));
      if (i == 0 || !colours.Changes()) feed.Publish({runs.back(), {}});
    }
    std::vector<std::string> warnings = appender.TakeWarnings();
    if (colours.Changes()) {
      colours.ReadBeforeCopy(tables, inputs.starts, runs, quiet);
      for (std::size_t i = 1; i < runs.size(); ++i) {
        feed.Publish({std::move(runs[i]), colours.TakePatches(i)});
      }
      colours.FinishAfterHandover(merged_idx);
    }
    colours.Say(tables.IdxPaths, warnings);
    feed.Finish(std::move(warnings));
  } catch (...) {
    // Whatever it was, the staged mux meets it again and reports it.
    feed.Fail();
  }
}

// The plan made on a second thread while the copy follows it input by input.
std::optional<OnePassResult> PlanBesideCopy(MuxTables& tables, std::span<const int> stream_counts,
                                            OpenedInputs& inputs, const PendingOutputs& outputs,
                                            ColourWork& colours,
                                            const std::function<void()>& copy_begins,
                                            Progress& progress) {
  PlanFeed feed;
  // The runs of the inputs whose copy does not wait for their index; they are
  // checked against the plan once it is made.
  std::vector<std::optional<vobsub::SubstreamPlan>> foreseen(stream_counts.size());
  int streams_before = 0;
  for (std::size_t i = 0; i < stream_counts.size(); ++i) {
    if (ChangesForeseen(stream_counts[i], i, colours)) {
      vobsub::InputSpan span{
          inputs.starts[i], inputs.starts[i + 1], {{streams_before, {}, {}}}, {}};
      foreseen[i] = vobsub::PlanSubstreams({&span, 1});
    }
    streams_before += stream_counts[i];
  }
  const auto foresight_held = [&] {
    for (std::size_t i = 0; i < foreseen.size(); ++i) {
      if (!foreseen[i]) continue;
      const std::optional<subdata::InputChanges> changes = feed.ChangesOf(i, progress);
      if (!changes || changes->runs != *foreseen[i]) return false;
    }
    return true;
  };
  HeldProgress held(progress, [&] {
    if (held.Released()) return;
    switch (feed.state()) {
      case PlanFeed::State::kMade:
        if (!foresight_held()) throw PlanAbandoned{};
        copy_begins();
        held.Release();
        break;
      case PlanFeed::State::kFailed:
        throw PlanAbandoned{};
      case PlanFeed::State::kPlanning:
        break;
    }
  });
  // Tells the window what it would have been told had the plan been made first.
  const auto settle = [&] {
    if (!feed.WaitUntilSettled(progress) || !foresight_held()) return false;
    if (!held.Released()) {
      copy_begins();
      held.Release();
    }
    return true;
  };
  const subdata::ChangesOf changes_of = [&](int k) {
    const auto i = static_cast<std::size_t>(k - 1);
    if (foreseen[i]) return subdata::InputChanges{*foreseen[i], {}};
    std::optional<subdata::InputChanges> changes = feed.ChangesOf(i, held);
    if (!changes) throw PlanAbandoned{};
    return *std::move(changes);
  };

  // Stopped and joined however the copy ends.
  const std::jthread index_thread([&, stream_counts](const std::stop_token& stop) {
    WriteIndexAndPlan(feed, tables, stream_counts, inputs, colours, outputs.TempIdx(), stop);
  });
  OnePassResult result;
  try {
    result.renumber_from = subdata::MuxSubDataPlanned(inputs.subs, outputs.TempSub(), changes_of,
                                                      tables.StreamOffsets, held);
  } catch (const PlanAbandoned&) {
    return std::nullopt;
  } catch (const std::exception&) {
    // The plan comes first: a copy that failed while it was being made counts
    // only once it is made.
    if (!settle()) return std::nullopt;
    throw;
  }
  if (!settle()) return std::nullopt;
  result.warnings = feed.TakeWarnings();
  return result;
}

}  // namespace

std::optional<OnePassResult> RunOnePass(MuxTables& tables, std::span<const int> stream_counts,
                                        const PendingOutputs& outputs, bool keep_colours,
                                        const std::function<void()>& copy_begins,
                                        Progress& progress) {
  std::optional<OpenedInputs> inputs;
  ColourWork colours;
  try {
    inputs = OpenInputs(tables, stream_counts.size());
    if (keep_colours) {
      colours.palettes = ReadPalettes(tables.IdxPaths, stream_counts.size(), progress);
    }
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (!inputs) return std::nullopt;
  std::optional<OnePassResult> result =
      subdata::IsLargeCopy(inputs->starts.back())
          ? PlanBesideCopy(tables, stream_counts, *inputs, outputs, colours, copy_begins, progress)
          : PlanThenCopy(tables, stream_counts, *inputs, outputs, colours, copy_begins, progress);
  if (result) result->pictures = std::move(colours.pictures);
  return result;
}

}  // namespace braidwell
