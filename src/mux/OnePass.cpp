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

// The plan made first, then the copy.
std::optional<OnePassResult> PlanThenCopy(MuxTables& tables, std::span<const int> stream_counts,
                                          OpenedInputs& inputs, const PendingOutputs& outputs,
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
  } catch (const std::exception&) {
    return std::nullopt;  // includes running out of memory; the staged mux meets it again
  }
  copy_begins();
  const subdata::RunsOf runs_of = [&plan](int k) {
    return k == 1 ? std::move(plan) : vobsub::SubstreamPlan{};
  };
  result.renumber_from = subdata::MuxSubDataPlanned(inputs.subs, outputs.TempSub(), runs_of,
                                                    tables.StreamOffsets, progress);
  return result;
}

// An input of one stream is that stream's from end to end: its runs are known
// from the count of its streams, and its copy need not wait for its index.
bool RunsKnownFromCount(int stream_count) { return stream_count == 1; }

// Writes the merged index and makes the plan, input by input, handing each
// input's runs to the copy. Runs on its own thread: it touches input i's .sub
// only before it hands over input i's runs, and never when they are known from
// its count of streams.
void WriteIndexAndPlan(PlanFeed& feed, const MuxTables& tables, std::span<const int> stream_counts,
                       OpenedInputs& inputs, const std::string& merged_idx,
                       const std::stop_token& stop) {
  try {
    IndexThreadProgress quiet(stop);
    index::WriteIndexHeader(tables.IdxPaths[0], merged_idx, quiet);
    MergedIndexAppender appender(tables.IdxPaths, stream_counts, merged_idx);
    for (std::size_t i = 0; i < stream_counts.size(); ++i) {
      vobsub::InputSpan span = appender.AppendNext(inputs.starts[i], inputs.starts[i + 1], quiet);
      // The copy may hold such an input's .sub by now: it is not touched here,
      // and an index that does not list one stream leaves the mux to the staged way.
      if (RunsKnownFromCount(stream_counts[i]) && span.streams.size() != 1) {
        feed.Fail();
        return;
      }
      GatherNumbersPresent(span, inputs.subs[i], quiet);
      feed.Publish(vobsub::PlanSubstreams({&span, 1}));
    }
    feed.Finish(appender.TakeWarnings());
  } catch (...) {
    // Whatever it was, the staged mux meets it again and reports it.
    feed.Fail();
  }
}

// The plan made on a second thread while the copy follows it input by input.
std::optional<OnePassResult> PlanBesideCopy(MuxTables& tables, std::span<const int> stream_counts,
                                            OpenedInputs& inputs, const PendingOutputs& outputs,
                                            const std::function<void()>& copy_begins,
                                            Progress& progress) {
  PlanFeed feed;
  // The runs of the inputs whose copy does not wait for their index; they are
  // checked against the plan once it is made.
  std::vector<std::optional<vobsub::SubstreamPlan>> foreseen(stream_counts.size());
  int streams_before = 0;
  for (std::size_t i = 0; i < stream_counts.size(); ++i) {
    if (RunsKnownFromCount(stream_counts[i])) {
      vobsub::InputSpan span{
          inputs.starts[i], inputs.starts[i + 1], {{streams_before, {}, {}}}, {}};
      foreseen[i] = vobsub::PlanSubstreams({&span, 1});
    }
    streams_before += stream_counts[i];
  }
  const auto foresight_held = [&] {
    for (std::size_t i = 0; i < foreseen.size(); ++i) {
      if (foreseen[i] && feed.RunsOf(i, progress) != foreseen[i]) return false;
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
  const subdata::RunsOf runs_of = [&](int k) {
    const auto i = static_cast<std::size_t>(k - 1);
    if (foreseen[i]) return *foreseen[i];
    std::optional<vobsub::SubstreamPlan> runs = feed.RunsOf(i, held);
    if (!runs) throw PlanAbandoned{};
    return *std::move(runs);
  };

  // Stopped and joined however the copy ends.
  const std::jthread index_thread([&, stream_counts](const std::stop_token& stop) {
    WriteIndexAndPlan(feed, tables, stream_counts, inputs, outputs.TempIdx(), stop);
  });
  OnePassResult result;
  try {
    result.renumber_from = subdata::MuxSubDataPlanned(inputs.subs, outputs.TempSub(), runs_of,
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
                                        const PendingOutputs& outputs,
                                        const std::function<void()>& copy_begins,
                                        Progress& progress) {
  std::optional<OpenedInputs> inputs;
  try {
    inputs = OpenInputs(tables, stream_counts.size());
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (!inputs) return std::nullopt;
  if (subdata::IsLargeCopy(inputs->starts.back())) {
    return PlanBesideCopy(tables, stream_counts, *inputs, outputs, copy_begins, progress);
  }
  return PlanThenCopy(tables, stream_counts, *inputs, outputs, copy_begins, progress);
}

}  // namespace braidwell
