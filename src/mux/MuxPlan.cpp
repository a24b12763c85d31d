#include "mux/MuxPlan.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <memory>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>

#include "core/Errors.h"
#include "core/Limits.h"
#include "core/Messages.h"
#include "edits/FrameFit.h"
#include "edits/IndexEdits.h"
#include "edits/InputAlignment.h"
#include "edits/RetimingEditor.h"
#include "edits/SubtitleTimes.h"
#include "edits/TimeMap.h"
#include "index/AppendStreamBlocks.h"
#include "index/PictureSettings.h"
#include "index/WriteIndexHeader.h"
#include "io/IoError.h"
#include "mux/KeepColours.h"
#include "subdata/SubstreamsPresent.h"
#include "vobsub/IndexFields.h"
#include "vobsub/OffsetMap.h"
#include "vobsub/PackLayout.h"
#include "vobsub/PackOwnership.h"
#include "vobsub/PairIndex.h"

namespace braidwell {
namespace {

constexpr auto kPack = static_cast<std::int64_t>(vobsub::kPackSize);

// Every input's palette, when every one can be read: without colours to
// compare, a merge keeps the first input's colours.
std::optional<std::vector<vobsub::Palette>> PalettesOf(
    std::span<const index::PictureSettings> settings) {
  std::vector<vobsub::Palette> palettes;
  for (const index::PictureSettings& input : settings) {
    const auto palette =
        input.palette ? vobsub::ParsePalette(vobsub::SplitList(*input.palette)) : std::nullopt;
    if (!palette) return std::nullopt;
    palettes.push_back(*palette);
  }
  return palettes;
}

// The warning that the pictures of `lines` of input `input` keep their own times.
MuxWarning NotRetimed(std::size_t input, std::vector<int> lines) {
  MuxWarning warning;
  warning.kind = MuxWarning::Kind::kPicturesNotRetimed;
  warning.input = input;
  warning.lines = std::move(lines);
  return warning;
}

// Reads the index at `path` into `text` on a thread of its own; false, with
// the failure kept in `failure` to be raised where the plan would have met
// it, when it cannot be read.
bool ReadTextAhead(const std::string& path, vobsub::IndexText& text, std::exception_ptr& failure) {
  try {
    text = vobsub::ReadIndexText(path);
    return true;
  } catch (...) {
    failure = std::current_exception();
    return false;
  }
}

// Lines that hold "index:" count as streams; those that begin none (an
// "id:" line written with a tab or no blank, a comment) leave the merged
// pair without what the user counted on.
MuxWarning StreamsUnread(std::size_t input, int merged, int counted) {
  MuxWarning warning;
  warning.kind = MuxWarning::Kind::kStreamsUnread;
  warning.input = input;
  warning.lines = {merged, counted};
  return warning;
}

}  // namespace

InputAlignment AlignInput(const edits::AlignTo& to, std::size_t input, const std::string& sub_path,
                          const vobsub::PairIndex& index) {
  InputAlignment aligned;
  aligned.found = edits::AlignToReference(to, sub_path, index);
  if (aligned.found.confident) {
    aligned.report = AlignmentReport{to.idx_path, aligned.found};
  } else {
    MuxWarning& warning = aligned.warning.emplace();
    warning.kind = MuxWarning::Kind::kNotAligned;
    warning.input = input;
    warning.reference = to.idx_path;
    warning.why = aligned.found.why_not;
  }
  return aligned;
}

class MuxPlanner::Steps {
 public:
  Steps(const PathTable& idx_paths, const PathTable& sub_paths, std::span<const int> stream_counts,
        std::span<subdata::OpenedSub> subs, bool keep_colours,
        std::span<const edits::InputEdits> edits, ChangesSink& sink)
      : idx_paths_(idx_paths),
        sub_paths_(sub_paths),
        stream_counts_(stream_counts),
        subs_(subs),
        keep_colours_(keep_colours),
        edits_(edits),
        sink_(sink) {}

  void PlanStreams(Progress& progress) {
    Keeping([&] {
      if (!LayOutInputs()) return;
      ReadIndexes(progress);
      for (std::size_t i = 0; i < spans_.size() && i < stream_counts_.size(); ++i) {
        const auto merged = static_cast<int>(spans_[i].streams.size());
        if (stream_counts_[i] > 0 && merged < stream_counts_[i]) {
          plan_.warnings.push_back(StreamsUnread(i, merged, stream_counts_[i]));
        }
      }
      stage_ = PlanStage::kSubFixing;
      if (keep_colours_) palettes_ = PalettesOf(settings_);
      colours_change_ = palettes_ && PalettesDiffer(*palettes_);
      if (!colours_change_) LetIndexesGo();
      for (std::size_t i = runs_.size(); i < spans_.size(); ++i) {
        PlanRuns(i, progress);
        if (!colours_change_) Publish(i);
      }
      streams_planned_ = true;
    });
  }

  void FitFramesToFirst(bool fit) { fit_frames_ = fit; }

  // Starts the first aligned input's alignment, once.
  void StartAligning() {
    if (aligning_started_) return;
    aligning_started_ = true;
    AlignFrom(0);
  }

  [[nodiscard]] bool ReadsPictures() const { return streams_planned_ && colours_change_; }

  void PlanColours(Progress& progress, WorkerThread* second) {
    if (!streams_planned_) return;
    Keeping([&] {
      std::optional<vobsub::Palette> merged_palette;
      std::vector<InputPictures> pictures;
      std::optional<KeptColours> kept;
      if (colours_change_) {
        pictures = ReadPictures(progress, second);
        kept = KeepInputColours(pictures);
        for (std::size_t i = 1; i < runs_.size(); ++i) {
          sink_.Publish({std::move(runs_[i]), WithEditPatches(i, std::move(kept->patches[i])),
                         LeftOut(i), EditorOf(i)});
        }
        merged_palette = kept->merged.palette;
      }
      Warn(palettes_.has_value(), kept ? &kept->merged : nullptr, pictures);
      const std::string palette_text =
          merged_palette ? vobsub::FormatPalette(*merged_palette) : std::string();
      index::WriteIndexHeader(
          texts_.front(), plan_.index_header,
          merged_palette ? std::optional<std::string_view>(palette_text) : std::nullopt, progress,
          edits::MergedDefaultStream(edits_, stream_counts_));
      plan_.index_streams = std::move(streams_text_);
    });
  }

  // Once the copy is done: what the editors found while it ran.
  [[nodiscard]] MuxPlan TakePlan() {
    for (EditReport& report : plan_.edit_reports) {
      const std::size_t i = report.input;
      if (i >= editors_.size() || !editors_[i]) continue;
      report.bytes_changed = editors_[i]->BytesChanged();
      const std::vector<int> unreadable = editors_[i]->UnreadableLines();
      if (!unreadable.empty()) {
        plan_.warnings.push_back(NotRetimed(i, unreadable));
      }
    }
    return std::move(plan_);
  }

 private:
  // Runs a step, keeping its failure in the plan with the stage it was met at.
  template <typename Step>
  void Keeping(Step step) {
    try {
      step();
    } catch (const EditError&) {
      throw;  // an edit that cannot be made is refused before anything is written
    } catch (const std::exception&) {
      plan_.failure = std::current_exception();
      plan_.failed_at = stage_;
      streams_planned_ = false;
    }
  }

  // Which numbers the packs of input `i`, its streams merged, carry, and so
  // how its streams share them. A failure to read the numbers is met where
  // the .sub files are fixed, also for an input planned before the others.
  void PlanRuns(std::size_t i, Progress& progress) {
    const PlanStage stage = stage_;
    stage_ = PlanStage::kSubFixing;
    if (spans_[i].streams.size() >= 2) {
      spans_[i].numbers_present =
          subdata::SubstreamsPresent(*subs_[i].file, 0, subs_[i].size, progress);
    }
    runs_.push_back(vobsub::PlanSubstreams({&spans_[i], 1}));
    stage_ = stage;
  }

  // Hands input `i`'s changes to the copy, its runs planned and its colour
  // bytes known to stay.
  void Publish(std::size_t i) {
    sink_.Publish({runs_[i], WithEditPatches(i, {}), LeftOut(i), EditorOf(i)});
  }

  // True when input `i`, just planned, may be handed to the copy before the
  // later inputs are read: the first input's colour bytes never change, and
  // no input's do when the colours are not kept. Its start and its own
  // left-out packs are final once the inputs before it are planned.
  [[nodiscard]] bool FinalBeforeTheOthers(std::size_t i) const { return i == 0 || !keep_colours_; }

  // Where each input lies in the merged .sub. False when the copy is bound to
  // fail before the plan would be needed (an input that did not open, is not
  // whole packs, or takes the merged .sub to 2 GiB): the plan then holds the
  // failure the copy meets, in case the copy does not meet it.
  bool LayOutInputs() {
    starts_.push_back(0);
    for (std::size_t i = 0; i < subs_.size(); ++i) {
      const subdata::OpenedSub& sub = subs_[i];
      if (sub.failure) {
        plan_.failure = sub.failure;
      } else if (sub.size % kPack != 0) {
        plan_.failure = std::make_exception_ptr(IoError::ReadBeyondEnd(sub_paths_[i]));
      } else if (starts_.back() + sub.size >= kMaxMergedSize) {
        plan_.failure = std::make_exception_ptr(MuxError(kTooLargeMessage));
      }
      if (plan_.failure) return false;
      starts_.push_back(starts_.back() + sub.size);
    }
    return true;
  }

  // Reads each index once and merges its streams: the first one's failure is
  // met where its header is written, the others' where their streams are.
  // An index is held after its streams are merged only while its pictures may
  // have to be read.
  void ReadIndexes(Progress& progress) {
    int streams_before = 0;
    bool palettes_read = keep_colours_;
    std::unique_ptr<ReadAhead> ahead;
    std::jthread ahead_thread;  // after `ahead`: joined before it goes
    StartAligning();
    const auto read_ahead = [&](std::size_t i) {
      ahead = std::make_unique<ReadAhead>();
      ahead->input = i;
      ahead_thread = std::jthread([this, &result = *ahead, i](const std::stop_token& stop) {
        if (!ReadTextAhead(idx_paths_[i], result.text, result.read_failure)) return;
        if (stop.stop_requested()) return;
        try {
          result.edit = EditTimesOnly(result.text, edits_[i], edits::TimeMap(edits_[i].time));
        } catch (...) {
          result.edit_failure = std::current_exception();
        }
      });
    };
    for (std::size_t i = 0; i < subs_.size(); ++i) {
      std::unique_ptr<ReadAhead> read_before;
      std::unique_ptr<AlignAhead> aligned_before;
      if (aligning_ && aligning_->input == i) {
        aligning_->thread.join();
        aligned_before = std::move(aligning_);
        if (aligned_before->read_failure) std::rethrow_exception(aligned_before->read_failure);
        texts_.push_back(std::move(aligned_before->text));
        AlignFrom(i + 1);
      } else if (ahead && ahead->input == i) {
        ahead_thread.join();
        read_before = std::move(ahead);
        if (read_before->read_failure) std::rethrow_exception(read_before->read_failure);
        texts_.push_back(std::move(read_before->text));
      } else {
        texts_.push_back(vobsub::ReadIndexText(idx_paths_[i]));
      }
      // The next input's times are edited while this one is planned.
      if (WorthReadingAhead(i + 1)) read_ahead(i + 1);
      stage_ = PlanStage::kStreams;
      // The inputs before it are planned: where it begins is final.
      maps_.emplace_back(starts_[i], std::vector<vobsub::PackSpan>{});
      const bool frame_asked = i < edits_.size() && edits_[i].frame;
      // The frame the pictures were drawn for, before the edit names another.
      const std::optional<std::string> own_size =
          frame_asked ? index::ReadPictureSettings(texts_.back(), progress).size : std::nullopt;
      if (i < edits_.size() && edits_[i].Changes()) {
        EditInput(i, read_before.get(), aligned_before.get(), streams_before);
      }
      settings_.push_back(index::ReadPictureSettings(texts_.back(), progress));
      if (frame_asked) {
        FitFrame(i, own_size, *edits_[i].frame);
      } else if (fit_frames_ && i > 0) {
        FitFrame(i, settings_[i].size, settings_.front().size);
      }
      palettes_read = palettes_read && PalettesOf({&settings_.back(), 1}).has_value();
      // The lines it adds are about as long as the ones it reads.
      const std::size_t needed = streams_text_.size() + texts_.back().bytes.size() + 256;
      if (needed > streams_text_.capacity()) {
        streams_text_.reserve(std::max(needed, 2 * streams_text_.capacity()));
      }
      vobsub::InputSpan& span = spans_.emplace_back();
      span.begin = starts_[i];
      span.end = starts_[i + 1];
      for (auto& stream :
           index::AppendStreamBlocks(texts_.back(), streams_text_, streams_before,
                                     static_cast<std::int32_t>(starts_[i]), progress)) {
        span.streams.push_back({stream.number, stream.declared_index, std::move(stream.fileposes)});
      }
      streams_before += stream_counts_[i];
      if (!palettes_read) LetIndexesGo();
      // The copy may begin on it while the later inputs are planned.
      if (FinalBeforeTheOthers(i) && runs_.size() == i) {
        PlanRuns(i, progress);
        Publish(i);
      }
    }
  }

  // An edit of the times that keeps every subtitle (none filtered out, none
  // moved before 00:00:00): the index text with its new times, and the lines
  // whose pictures the copy moves as it reads them. It needs nothing of the
  // other inputs, so it can be made ahead.
  struct TimesOnlyEdit {
    vobsub::IndexText text;
    edits::RetimingEditor::Lines lines;
  };

  // The timestamp lines of an index read as `index`, all the editor needs,
  // when `asked` moves them through `map` keeping every subtitle; none when a
  // subtitle would be left out (the plan then reads the .sub).
  static edits::RetimingEditor::Lines KeptLines(vobsub::PairIndex index,
                                                const edits::InputEdits& asked,
                                                const edits::TimeMap& map) {
    if (asked.forced != edits::ForcedSubtitles::kAll) return nullptr;
    // Times only grow under the map: when 00:00:00 stays at or after itself,
    // so does every time, and no line needs mapping before the copy may begin.
    const bool zero_kept = map.MapMs(0) >= 0;
    for (const vobsub::TimestampRef& ref : index.timestamps) {
      if (ref.time && (!zero_kept || *ref.time < 0) && map.MapMs(*ref.time) < 0) return nullptr;
    }
    return std::make_shared<const std::vector<vobsub::TimestampRef>>(std::move(index.timestamps));
  }

  // The new times of `lines`, every one kept, through `map`.
  static edits::SubtitleTimes TimesOf(const std::vector<vobsub::TimestampRef>& lines,
                                      const edits::TimeMap& map) {
    edits::SubtitleTimes times;
    times.lines.reserve(lines.size());
    for (const vobsub::TimestampRef& ref : lines) {
      edits::LineTime& line = times.lines.emplace_back();
      line.line = ref.line;
      if (ref.time) line.ms = map.MapMs(*ref.time);
    }
    return times;
  }

  // The edit above of `text` as `asked` asks through `map`, or nothing when a
  // subtitle would be left out.
  static std::optional<TimesOnlyEdit> EditTimesOnly(const vobsub::IndexText& text,
                                                    const edits::InputEdits& asked,
                                                    const edits::TimeMap& map) {
    edits::RetimingEditor::Lines lines = KeptLines(vobsub::ReadPairIndex(text), asked, map);
    if (!lines) return std::nullopt;
    return TimesOnlyEdit{edits::EditIndex(text, asked, NewTimes(text, TimesOf(*lines, map))),
                         std::move(lines)};
  }

  // True when input `i`, whose pictures only the editor moves or whose edits
  // change index lines alone, may be handed to the copy before its index text
  // is edited: its one stream's number alone gives its run, and no frame is
  // fitted (which reads its index).
  [[nodiscard]] bool PublishedBeforeItsText(std::size_t i) const {
    const bool fitted = (i < edits_.size() && edits_[i].frame) || (fit_frames_ && i > 0);
    return FinalBeforeTheOthers(i) && stream_counts_[i] == 1 && !fitted && runs_.size() == i;
  }

  // Hands input `i` (PublishedBeforeItsText) to the copy, its run from its
  // one stream's merged number, after the `streams_before` of the inputs
  // before it; its text is edited and its streams merged after.
  void PublishBeforeItsText(std::size_t i, int streams_before) {
    spans_.push_back({starts_[i], starts_[i + 1], {{streams_before, std::nullopt, {}}}, {}});
    runs_.push_back(vobsub::PlanSubstreams({&spans_.back(), 1}));
    spans_.pop_back();
    Publish(i);
  }

  // Input `i`'s index, read and, when its edit is an edit of the times alone,
  // edited on a thread of its own while the input before it is planned.
  struct ReadAhead {
    std::size_t input = 0;
    vobsub::IndexText text;             // as read
    std::optional<TimesOnlyEdit> edit;  // nothing when the edit needs the plan
    // Raised where the plan would have met them: the failure to read the
    // index when it reads it, the edit's when it edits it.
    std::exception_ptr read_failure;
    std::exception_ptr edit_failure;
  };

  // An aligned input's index, read and aligned on a thread of its own.
  struct AlignAhead {
    std::size_t input = 0;
    vobsub::IndexText text;   // as read
    vobsub::PairIndex index;  // read from it
    std::optional<InputAlignment> aligned;
    // Raised where the plan would have met them: the failure to read the
    // index when it reads it, the alignment's when it edits the input.
    std::exception_ptr read_failure;
    std::exception_ptr align_failure;
    std::jthread thread;  // last: joined before the rest goes
  };

  // Reads and aligns the first aligned input from `from` on, on a thread of
  // its own, beside the plan and the copy of the inputs before it: the
  // alignment takes longer than the copy of an input of a few MiB.
  void AlignFrom(std::size_t from) {
    for (std::size_t i = from; i < subs_.size() && i < edits_.size(); ++i) {
      if (!edits_[i].align) continue;
      aligning_ = std::make_unique<AlignAhead>();
      aligning_->input = i;
      aligning_->thread =
          std::jthread([this, &result = *aligning_, i](const std::stop_token& stop) {
            if (!ReadTextAhead(idx_paths_[i], result.text, result.read_failure)) return;
            if (stop.stop_requested()) return;
            try {
              result.index = vobsub::ReadPairIndex(result.text);
              result.aligned = AlignInput(*edits_[i].align, i, sub_paths_[i], result.index);
            } catch (...) {
              result.align_failure = std::current_exception();
            }
          });
      return;
    }
  }

  // True when input `i`'s index is worth reading and editing ahead: not when
  // its times are still to be found by aligning it.
  [[nodiscard]] bool WorthReadingAhead(std::size_t i) const {
    return i < subs_.size() && i < edits_.size() && edits_[i].time.Changes() && !edits_[i].align &&
           edits_[i].forced == edits::ForcedSubtitles::kAll;
  }

  // Writes the edits of input `i` into its index, just read, and plans the
  // bytes of its .sub that carry the subtitles' times. `ahead`, when given,
  // holds EditTimesOnly's result for it (or its failure), made ahead;
  // `aligned`, for an aligned input, its alignment (or its failure).
  // `streams_before` counts the streams of the inputs before it. An input
  // whose pictures the editor moves is handed to the copy, where it may be,
  // before its text is edited.
  void EditInput(std::size_t i, ReadAhead* ahead, AlignAhead* aligned_ahead, int streams_before) {
    edits::InputEdits asked = edits_[i];
    vobsub::IndexText& text = texts_.back();
    EditReport& report = plan_.edit_reports.emplace_back();
    report.input = i;
    if (asked.align) {
      // Its times, found ahead, are moved as a time edit moves them.
      if (aligned_ahead->align_failure) std::rethrow_exception(aligned_ahead->align_failure);
      InputAlignment aligned = std::move(*aligned_ahead->aligned);
      report.alignment = std::move(aligned.report);
      if (aligned.warning) plan_.warnings.push_back(std::move(*aligned.warning));
      if (aligned.found.confident) asked.time = edits::AlignedTimeEdits(aligned.found);
      asked.align.reset();
      if (!aligned.found.confident && !asked.Changes()) {
        // Left as it is: the warning says so, and there is nothing to report.
        plan_.edit_reports.pop_back();
        return;
      }
    }
    report.asked = asked;
    if (!asked.time.Changes() && asked.forced == edits::ForcedSubtitles::kAll) {
      // Only index lines change, no byte of the .sub.
      if (PublishedBeforeItsText(i)) PublishBeforeItsText(i, streams_before);
      text = edits::EditIndex(text, asked);
      return;
    }
    const edits::TimeMap map(asked.time);
    if (ahead != nullptr && ahead->edit_failure) std::rethrow_exception(ahead->edit_failure);
    if (ahead == nullptr) {
      // An aligned input's index was read for its alignment.
      vobsub::PairIndex index =
          aligned_ahead != nullptr ? std::move(aligned_ahead->index) : vobsub::ReadPairIndex(text);
      if (edits::RetimingEditor::Lines lines = KeptLines(std::move(index), asked, map)) {
        report.subtitles_moved = static_cast<int>(lines->size());
        editors_.resize(subs_.size());
        editors_[i] = std::make_shared<edits::RetimingEditor>(lines, map);
        if (PublishedBeforeItsText(i)) PublishBeforeItsText(i, streams_before);
        // The lines' new times, mapped once the copy may have begun.
        text = edits::EditIndex(text, asked, NewTimes(text, TimesOf(*lines, map)));
        return;
      }
    }
    std::optional<TimesOnlyEdit> times_only =
        ahead != nullptr ? std::move(ahead->edit) : std::nullopt;
    if (times_only) {
      report.subtitles_moved = static_cast<int>(times_only->lines->size());
      text = std::move(times_only->text);
      editors_.resize(subs_.size());
      editors_[i] = std::make_shared<edits::RetimingEditor>(std::move(times_only->lines), map);
      return;
    }
    const vobsub::PairIndex index = vobsub::ReadPairIndex(text);
    edits::SubtitleTimes times =
        edits::PlanSubtitleTimes(sub_paths_[i], index.timestamps, map, asked.forced);
    // Every kept line moves; a picture that cannot be read keeps its own times.
    report.subtitles_moved = times.counts.edited + times.counts.unreadable;
    if (!times.unreadable_lines.empty()) {
      plan_.warnings.push_back(NotRetimed(i, times.unreadable_lines));
    }
    report.bytes_changed = times.counts.bytes_changed;
    report.dropped_before_zero = times.counts.dropped_before_zero;
    report.dropped_forced = times.counts.dropped_forced;
    report.dropped_not_forced = times.counts.dropped_not_forced;
    if (!times.left_out.empty()) LeaveOut(i, std::move(times.left_out));
    text = edits::EditIndex(text, asked, NewTimes(text, times), NewFileposes(text, maps_[i]));
    time_patches_.resize(subs_.size());
    time_patches_[i] = std::move(times.patches);
  }

  // The editor that moves input `i`'s pictures as it is copied, if any.
  [[nodiscard]] std::shared_ptr<subdata::PieceEditor> EditorOf(std::size_t i) const {
    return i < editors_.size() ? editors_[i] : nullptr;
  }

  // Plans the move of input `i`'s pictures, its index just read (and edited),
  // into the first input's frame when its own differs.
  void FitFrame(std::size_t i, const std::optional<std::string>& own_size,
                const std::optional<std::string>& target_size) {
    if (!target_size) return;
    const auto to = vobsub::ParseFrameSize(*target_size);
    if (to) FitFrame(i, own_size, *to);
  }

  // The same into the frame `to`.
  void FitFrame(std::size_t i, const std::optional<std::string>& own_size, vobsub::FrameSize to) {
    const auto from = own_size ? vobsub::ParseFrameSize(*own_size) : std::nullopt;
    if (!from || (from->width == to.width && from->height == to.height)) return;
    const vobsub::PairIndex index = vobsub::ReadPairIndex(texts_.back());
    edits::FrameFit fit = edits::PlanFrameFit(sub_paths_[i], index.timestamps, *from, to);
    if (plan_.edit_reports.empty() || plan_.edit_reports.back().input != i) {
      plan_.edit_reports.emplace_back().input = i;
    }
    plan_.edit_reports.back().frame_fit = FrameFitReport{*from, to, fit.counts};
    fit_patches_.resize(subs_.size());
    fit_patches_[i] = std::move(fit.patches);
  }

  // Leaves the packs `left_out` of input `i` out of the merged .sub: the
  // inputs after it begin earlier by the bytes left out.
  void LeaveOut(std::size_t i, std::vector<vobsub::PackSpan> left_out) {
    maps_[i] = vobsub::OffsetMap(starts_[i], std::move(left_out));
    const std::int64_t removed = maps_[i].LeftOutBytes(subs_[i].size);
    for (std::size_t j = i + 1; j < starts_.size(); ++j) starts_[j] -= removed;
  }

  // The packs of input `i` that the merged .sub leaves out.
  [[nodiscard]] std::vector<vobsub::PackSpan> LeftOut(std::size_t i) const {
    const auto spans = maps_[i].left_out();
    return {spans.begin(), spans.end()};
  }

  // Per timestamp line of `text`, its filepos where the packs `map` leaves in
  // place put it within its input; none when no pack is left out.
  static std::vector<edits::NewFilepos> NewFileposes(const vobsub::IndexText& text,
                                                     const vobsub::OffsetMap& map) {
    std::vector<edits::NewFilepos> fileposes;
    if (map.left_out().empty()) return fileposes;
    vobsub::LineReader reader(text);
    while (reader.HasLine()) {
      const std::string_view line = reader.ReadLine();
      if (!line.starts_with("timestamp:")) continue;
      const std::optional<std::uint32_t> filepos = vobsub::ParseTimestampLine(line).filepos;
      if (filepos) {
        fileposes.emplace_back(static_cast<std::uint32_t>(map.MapNearest(*filepos) - map.start()));
      } else {
        fileposes.emplace_back(std::nullopt);
      }
    }
    return fileposes;
  }

  // One new time per timestamp line of `text`, from the plan of its times.
  // A line the plan has no time for (its filepos does not read, which fails
  // the mux where its streams are merged) keeps its own.
  static std::vector<edits::NewTime> NewTimes(const vobsub::IndexText& text,
                                              const edits::SubtitleTimes& times) {
    std::vector<const edits::LineTime*> by_line;
    // The lines come in order: the last one's number sizes the table.
    if (!times.lines.empty())
      by_line.reserve(static_cast<std::size_t>(times.lines.back().line) + 1);
    for (const edits::LineTime& line : times.lines) {
      const auto at = static_cast<std::size_t>(line.line);
      if (by_line.size() <= at) by_line.resize(at + 1, nullptr);
      by_line[at] = &line;
    }
    std::vector<edits::NewTime> new_times;
    new_times.reserve(times.lines.size());
    vobsub::LineReader reader(text);
    for (std::size_t number = 1; reader.HasLine(); ++number) {
      const std::string_view line = reader.ReadLine();
      if (!line.starts_with("timestamp:")) continue;
      const edits::LineTime* planned = number < by_line.size() ? by_line[number] : nullptr;
      if (planned != nullptr && planned->fate != edits::LineFate::kKept) {
        new_times.emplace_back(std::nullopt);
      } else {
        new_times.emplace_back(planned != nullptr ? planned->ms.value_or(0) : 0);
      }
    }
    return new_times;
  }

  // `patches` (offsets in the merged .sub, in file order) with the time and
  // frame patches of input `i` among them. No two sources change one byte.
  std::vector<subdata::BytePatch> WithEditPatches(std::size_t i,
                                                  std::vector<subdata::BytePatch> patches) {
    return WithInputPatches(i, WithInputPatches(i, std::move(patches), time_patches_),
                            fit_patches_);
  }

  // `patches` with `source`'s patches of input `i`, made merged, among them.
  std::vector<subdata::BytePatch> WithInputPatches(
      std::size_t i, std::vector<subdata::BytePatch> patches,
      std::vector<std::vector<subdata::BytePatch>>& source) {
    if (i >= source.size() || source[i].empty()) return patches;
    std::vector<subdata::BytePatch> moved = subdata::MapPatches(maps_[i], std::move(source[i]));
    std::vector<subdata::BytePatch> merged;
    merged.reserve(patches.size() + moved.size());
    std::merge(patches.begin(), patches.end(), moved.begin(), moved.end(),
               std::back_inserter(merged),
               [](const subdata::BytePatch& a, const subdata::BytePatch& b) {
                 return a.offset < b.offset;
               });
    return merged;
  }

  // Lets go of the indexes but the first, whose header comes last.
  void LetIndexesGo() {
    for (std::size_t i = 1; i < texts_.size(); ++i) texts_[i] = {};
  }

  // The inputs' pictures where the copy will find them, with the numbers the
  // runs give their packs.
  std::vector<InputPictures> ReadPictures(Progress& progress, WorkerThread* second) {
    std::vector<vobsub::SubPart> parts;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
      parts.push_back({sub_paths_[i], starts_[i], runs_[i], LeftOut(i)});
    }
    return ReadInputPictures(parts, ReadPictureLines(texts_, starts_), *palettes_, second,
                             progress);
  }

  // A palette that differs no longer shows other colours once the colours are
  // kept (`colours_kept`: every palette reads); a frame size that differs still does.
  void Warn(bool colours_kept, const MergedPalette* merged,
            const std::vector<InputPictures>& pictures) {
    const index::PictureSettings& first = settings_.front();
    for (std::size_t i = 1; i < settings_.size(); ++i) {
      const bool palette = !colours_kept && settings_[i].palette != first.palette;
      // A frame fitted into the first's no longer differs.
      const bool fitted = FrameFitOf(i) != nullptr;
      const bool size = settings_[i].size != first.size && !fitted;
      if (palette || size) {
        plan_.warnings.push_back({MuxWarning::Kind::kPictureSettings,
                                  i,
                                  palette,
                                  size,
                                  fit_frames_,
                                  0,
                                  0,
                                  {},
                                  {},
                                  {},
                                  {}});
      }
      if (index::CustomColoursDiffer(first, settings_[i])) {
        plan_.warnings.push_back(
            {MuxWarning::Kind::kCustomColours, i, false, false, false, 0, 0, {}, {}, {}, {}});
      }
    }
    for (const EditReport& report : plan_.edit_reports) {
      if (!report.frame_fit || report.frame_fit->counts.not_fitting == 0) continue;
      plan_.warnings.push_back({MuxWarning::Kind::kAreasNotFitted,
                                report.input,
                                false,
                                false,
                                true,
                                0,
                                report.frame_fit->counts.not_fitting,
                                {},
                                {},
                                {},
                                {}});
    }
    if (merged != nullptr && merged->not_fitted > 0) {
      plan_.warnings.push_back({MuxWarning::Kind::kColoursNotFitted,
                                0,
                                false,
                                false,
                                false,
                                merged->colours_shown,
                                merged->not_fitted,
                                {},
                                merged->not_fitted_by_input,
                                {},
                                {}});
    }
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      if (pictures[i].unreadable_lines.empty()) continue;
      plan_.warnings.push_back({MuxWarning::Kind::kUnreadablePictures,
                                i,
                                false,
                                false,
                                false,
                                0,
                                0,
                                pictures[i].unreadable_lines,
                                {},
                                {},
                                {}});
    }
  }

  // How input `i`'s pictures were fitted into the first's frame; none when they were not.
  [[nodiscard]] const FrameFitReport* FrameFitOf(std::size_t i) const {
    for (const EditReport& report : plan_.edit_reports) {
      if (report.input == i && report.frame_fit) return &*report.frame_fit;
    }
    return nullptr;
  }

  const PathTable& idx_paths_;
  const PathTable& sub_paths_;
  std::span<const int> stream_counts_;
  std::span<subdata::OpenedSub> subs_;
  bool keep_colours_;
  std::span<const edits::InputEdits> edits_;
  ChangesSink& sink_;
  MuxPlan plan_;
  PlanStage stage_ = PlanStage::kHeader;
  bool streams_planned_ = false;
  std::optional<std::vector<vobsub::Palette>> palettes_;
  bool colours_change_ = false;
  std::vector<vobsub::SubstreamPlan> runs_;
  std::vector<std::int64_t> starts_;     // where each input begins in the merged .sub
  std::vector<vobsub::OffsetMap> maps_;  // of each input's offsets to the merged .sub's
  std::vector<vobsub::IndexText> texts_;
  std::vector<index::PictureSettings> settings_;
  std::vector<vobsub::InputSpan> spans_;
  std::string streams_text_;  // the merged index after its header
  // Per input, the bytes of its own .sub that carry its subtitles' new times.
  std::vector<std::vector<subdata::BytePatch>> time_patches_;
  // Per input, what moves its pictures during the copy instead.
  std::vector<std::shared_ptr<edits::RetimingEditor>> editors_;
  bool fit_frames_ = false;
  // Per input, the bytes of its own .sub that move its pictures into the first's frame.
  std::vector<std::vector<subdata::BytePatch>> fit_patches_;
  bool aligning_started_ = false;
  // The aligned input being read and aligned; last, so that its thread is
  // joined before the members it reads go.
  std::unique_ptr<AlignAhead> aligning_;
};

MuxPlanner::MuxPlanner(const PathTable& idx_paths, const PathTable& sub_paths,
                       std::span<const int> stream_counts, std::span<subdata::OpenedSub> subs,
                       bool keep_colours, std::span<const edits::InputEdits> edits,
                       ChangesSink& sink)
    : steps_(std::make_unique<Steps>(idx_paths, sub_paths, stream_counts, subs, keep_colours, edits,
                                     sink)) {}

MuxPlanner::~MuxPlanner() = default;

void MuxPlanner::FitFramesToFirst(bool fit) { steps_->FitFramesToFirst(fit); }

void MuxPlanner::StartAligning() { steps_->StartAligning(); }

void MuxPlanner::PlanStreams(Progress& progress) { steps_->PlanStreams(progress); }

bool MuxPlanner::ReadsPictures() const { return steps_->ReadsPictures(); }

void MuxPlanner::PlanColours(Progress& progress, WorkerThread* second) {
  steps_->PlanColours(progress, second);
}

MuxPlan MuxPlanner::TakePlan() { return steps_->TakePlan(); }

}  // namespace braidwell
