#include "mux/OnePass.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "core/Limits.h"
#include "index/WriteIndexHeader.h"
#include "mux/MergedIndex.h"
#include "subdata/ApplySubstreamPlan.h"
#include "subdata/MuxSubData.h"
#include "subdata/PackLayout.h"
#include "subdata/SubstreamPlan.h"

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
    if (size % static_cast<std::int64_t>(subdata::kPackSize) != 0) return std::nullopt;
    if (inputs.starts.back() + size >= kMaxMergedSize) return std::nullopt;
    inputs.starts.push_back(inputs.starts.back() + size);
  }
  return inputs;
}

// Which numbers the packs of an input of several streams carry decides how its
// streams share them.
void GatherNumbersPresent(subdata::InputSpan& span, subdata::OpenedSub& sub, Window& window) {
  if (span.streams.size() < 2) return;
  span.numbers_present = subdata::SubstreamsPresent(sub.file, 0, sub.size, window);
}

// The plan made first, then the copy.
std::optional<OnePassResult> PlanThenCopy(MuxTables& tables, std::span<const int> stream_counts,
                                          OpenedInputs& inputs, const PendingOutputs& outputs,
                                          const std::function<void()>& copy_begins,
                                          Window& window) {
  OnePassResult result;
  subdata::SubstreamPlan plan;
  try {
    index::WriteIndexHeader(tables.IdxPaths[0], outputs.TempIdx(), window);
    std::vector<subdata::InputSpan> spans = AppendInputs(
        tables.IdxPaths, stream_counts, inputs.starts, outputs.TempIdx(), result.warnings, window);
    for (std::size_t i = 0; i < spans.size(); ++i) {
      GatherNumbersPresent(spans[i], inputs.subs[i], window);
    }
    plan = subdata::PlanSubstreams(spans);
  } catch (const std::exception&) {
    return std::nullopt;  // includes running out of memory; the staged mux meets it again
  }
  copy_begins();
  const subdata::RunsOf runs_of = [&plan](int k) {
    return k == 1 ? std::move(plan) : subdata::SubstreamPlan{};
  };
  result.renumber_from = subdata::MuxSubDataPlanned(inputs.subs, outputs.TempSub(), runs_of,
                                                    tables.StreamOffsets, window);
  return result;
}

// Thrown on the copy's side when the plan turns out not to be possible.
struct PlanAbandoned {};

// What the thread that writes the index hands to the copy: each input's runs
// as soon as they are known, then the warnings, or word that the plan cannot
// be made.
class PlanFeed {
 public:
  enum class State { kPlanning, kMade, kFailed };

  void Publish(subdata::SubstreamPlan runs) {
    {
      std::lock_guard lock(mutex_);
      published_.push_back(std::move(runs));
    }
    changed_.notify_all();
  }
  void Finish(std::vector<std::string> warnings) {
    {
      std::lock_guard lock(mutex_);
      warnings_ = std::move(warnings);
      state_ = State::kMade;
    }
    changed_.notify_all();
  }
  void Fail() {
    {
      std::lock_guard lock(mutex_);
      state_ = State::kFailed;
    }
    changed_.notify_all();
  }

  [[nodiscard]] State state() const { return state_; }
  void Cancel() { cancelled_ = true; }
  [[nodiscard]] bool Cancelled() const { return cancelled_; }

  // The runs of input i (from 0), once known; nothing when the plan cannot be
  // made. `window` handles its messages while this waits.
  std::optional<subdata::SubstreamPlan> RunsOf(std::size_t i, Window& window) {
    std::unique_lock lock(mutex_);
    WaitWhile(lock, window, [&] { return published_.size() <= i && state_ == State::kPlanning; });
    if (published_.size() <= i) return std::nullopt;
    return published_[i];
  }
  // Waits until the plan is made (true) or cannot be (false).
  bool WaitUntilSettled(Window& window) {
    std::unique_lock lock(mutex_);
    WaitWhile(lock, window, [this] { return state_ == State::kPlanning; });
    return state_ == State::kMade;
  }
  [[nodiscard]] std::vector<std::string> TakeWarnings() {
    std::lock_guard lock(mutex_);
    return std::move(warnings_);
  }

 private:
  template <typename Waiting>
  void WaitWhile(std::unique_lock<std::mutex>& lock, Window& window, Waiting waiting) {
    // Well inside the window's own interval between looks at its messages.
    constexpr auto kLookEvery = std::chrono::milliseconds(10);
    while (!changed_.wait_for(lock, kLookEvery, [&] { return !waiting(); })) {
      lock.unlock();
      window.ProcessMessages();
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<subdata::SubstreamPlan> published_;
  std::vector<std::string> warnings_;
  std::atomic<State> state_ = State::kPlanning;
  std::atomic<bool> cancelled_ = false;
};

// The window of the thread that writes the index: nothing is shown from there.
// Its looks at the messages are where that thread stops when it is cancelled.
class IndexThreadWindow final : public Window {
 public:
  explicit IndexThreadWindow(const PlanFeed& feed) : feed_(feed) {}
  void ShowInputAdded(const std::string&) override {}
  void ShowInputRemoved(int) override {}
  void ShowInputsCleared() override {}
  void ProcessMessages() override {
    if (feed_.Cancelled()) throw PlanAbandoned{};
  }
  void SetStatusText(std::string_view) override {}
  void Repaint() override {}
  void SetProgressMin(int) override {}
  void SetProgressMax(int) override {}
  void SetProgressPosition(int) override {}
  [[nodiscard]] int ProgressMax() const override { return 0; }
  void ShowMessage(std::string_view) override {}
  void SetControlsEnabled(bool) override {}
  void Terminate() override {}
  void ReportFailure(const std::exception&) override {}

 private:
  const PlanFeed& feed_;
};

// The copy's view of the window while the plan is still being made: messages
// are handled at once, the progress bar's calls are held back until Release(),
// so that they come after what the window is told once the plan is made.
// `on_look` runs at every look at the messages.
class HeldProgressWindow final : public Window {
 public:
  HeldProgressWindow(Window& shown, std::function<void()> on_look)
      : shown_(shown), on_look_(std::move(on_look)) {}
  void ShowInputAdded(const std::string& path) override { shown_.ShowInputAdded(path); }
  void ShowInputRemoved(int position) override { shown_.ShowInputRemoved(position); }
  void ShowInputsCleared() override { shown_.ShowInputsCleared(); }
  void ProcessMessages() override {
    shown_.ProcessMessages();
    on_look_();
  }
  void SetStatusText(std::string_view text) override { shown_.SetStatusText(text); }
  void Repaint() override { shown_.Repaint(); }
  void SetProgressMin(int value) override { Progress(&Window::SetProgressMin, value); }
  void SetProgressMax(int value) override {
    max_ = value;
    Progress(&Window::SetProgressMax, value);
  }
  void SetProgressPosition(int value) override { Progress(&Window::SetProgressPosition, value); }
  [[nodiscard]] int ProgressMax() const override { return released_ ? shown_.ProgressMax() : max_; }
  void ShowMessage(std::string_view text) override { shown_.ShowMessage(text); }
  void SetControlsEnabled(bool enabled) override { shown_.SetControlsEnabled(enabled); }
  void Terminate() override { shown_.Terminate(); }
  void ReportFailure(const std::exception& failure) override { shown_.ReportFailure(failure); }

  [[nodiscard]] bool Released() const { return released_; }
  void Release() {
    released_ = true;
    for (const auto& [call, value] : held_) (shown_.*call)(value);
    held_.clear();
  }

 private:
  using ProgressCall = void (Window::*)(int);
  void Progress(ProgressCall call, int value) {
    if (released_) {
      (shown_.*call)(value);
    } else {
      held_.emplace_back(call, value);
    }
  }

  Window& shown_;
  std::function<void()> on_look_;
  std::vector<std::pair<ProgressCall, int>> held_;
  int max_ = 0;
  bool released_ = false;
};

// Writes the merged index and makes the plan, input by input, handing each
// input's runs to the copy. Runs on its own thread: it touches input i's .sub
// only before it hands over input i's runs.
void WriteIndexAndPlan(PlanFeed& feed, const MuxTables& tables, std::span<const int> stream_counts,
                       OpenedInputs& inputs, const std::string& merged_idx) {
  try {
    IndexThreadWindow quiet(feed);
    index::WriteIndexHeader(tables.IdxPaths[0], merged_idx, quiet);
    MergedIndexAppender appender(tables.IdxPaths, stream_counts, merged_idx);
    for (std::size_t i = 0; i < stream_counts.size(); ++i) {
      subdata::InputSpan span = appender.AppendNext(inputs.starts[i], inputs.starts[i + 1], quiet);
      GatherNumbersPresent(span, inputs.subs[i], quiet);
      feed.Publish(subdata::PlanSubstreams({&span, 1}));
    }
    feed.Finish(appender.TakeWarnings());
  } catch (...) {
    // Whatever it was, the staged mux meets it again and reports it.
    feed.Fail();
  }
}

// The thread that writes the index, stopped and joined however the copy ends.
class IndexThread {
 public:
  IndexThread(PlanFeed& feed, const MuxTables& tables, std::span<const int> stream_counts,
              OpenedInputs& inputs, const std::string& merged_idx)
      : feed_(feed), thread_([&, stream_counts] {
          WriteIndexAndPlan(feed, tables, stream_counts, inputs, merged_idx);
        }) {}
  ~IndexThread() {
    feed_.Cancel();
    thread_.join();
  }
  IndexThread(const IndexThread&) = delete;
  IndexThread& operator=(const IndexThread&) = delete;

 private:
  PlanFeed& feed_;
  std::thread thread_;
};

// The plan made on a second thread while the copy follows it input by input.
std::optional<OnePassResult> PlanBesideCopy(MuxTables& tables, std::span<const int> stream_counts,
                                            OpenedInputs& inputs, const PendingOutputs& outputs,
                                            const std::function<void()>& copy_begins,
                                            Window& window) {
  PlanFeed feed;
  // An input of one stream is that stream's from end to end: its runs are
  // known before its index is read, and its copy need not wait for them. They
  // are checked against the plan once it is made.
  std::vector<std::optional<subdata::SubstreamPlan>> foreseen(stream_counts.size());
  int streams_before = 0;
  for (std::size_t i = 0; i < stream_counts.size(); ++i) {
    if (stream_counts[i] == 1) {
      subdata::InputSpan span{
          inputs.starts[i], inputs.starts[i + 1], {{streams_before, {}, {}}}, {}};
      foreseen[i] = subdata::PlanSubstreams({&span, 1});
    }
    streams_before += stream_counts[i];
  }
  const auto foresight_held = [&] {
    for (std::size_t i = 0; i < foreseen.size(); ++i) {
      if (foreseen[i] && feed.RunsOf(i, window) != foreseen[i]) return false;
    }
    return true;
  };
  HeldProgressWindow held(window, [&] {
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
    if (!feed.WaitUntilSettled(window) || !foresight_held()) return false;
    if (!held.Released()) {
      copy_begins();
      held.Release();
    }
    return true;
  };
  const subdata::RunsOf runs_of = [&](int k) {
    const auto i = static_cast<std::size_t>(k - 1);
    if (foreseen[i]) return *foreseen[i];
    std::optional<subdata::SubstreamPlan> runs = feed.RunsOf(i, held);
    if (!runs) throw PlanAbandoned{};
    return *std::move(runs);
  };

  IndexThread index_thread(feed, tables, stream_counts, inputs, outputs.TempIdx());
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
                                        const std::function<void()>& copy_begins, Window& window) {
  std::optional<OpenedInputs> inputs;
  try {
    inputs = OpenInputs(tables, stream_counts.size());
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (!inputs) return std::nullopt;
  if (subdata::IsLargeCopy(inputs->starts.back())) {
    return PlanBesideCopy(tables, stream_counts, *inputs, outputs, copy_begins, window);
  }
  return PlanThenCopy(tables, stream_counts, *inputs, outputs, copy_begins, window);
}

}  // namespace braidwell
