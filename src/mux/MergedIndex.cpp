/*
 * Writes the stream blocks of the inputs to the merged index one input at a time, and returns for
 * each the span of the merged .sub it fills with the streams found. Calls must follow the order of
 * the inputs, since the position in the list and the number of streams so far are carried from one
 * call to the next. The picture settings of the first input are kept as the measure for the later
 * ones, and differences pile up as warnings until they are taken.
 */
#include "mux/MergedIndex.h"

#include <utility>

#include "core/Messages.h"
#include "index/AppendStreamBlocks.h"
#include "vobsub/IndexFields.h"

namespace braidwell {
namespace {

// A pair holds one "custom colors:" line: a later input's that is on and holds
// other colours than the first's is lost.
bool CustomColoursDiffer(const index::PictureSettings& first, const index::PictureSettings& later) {
  const auto custom_of = [](const index::PictureSettings& s) {
    return s.custom_colours ? vobsub::ParseCustomColours(*s.custom_colours) : std::nullopt;
  };
  const auto first_custom = custom_of(first);
  const auto custom = custom_of(later);
  // False whenever the later input has no custom colours that parse, even if the first has some.
  return custom && (!first_custom || first_custom->colours != custom->colours ||
                    first_custom->tridx != custom->tridx);
}

}  // namespace

// The path table and the stream counts are referred to, not copied, so both must outlive the
// appender.
MergedIndexAppender::MergedIndexAppender(const PathTable& idx_paths,
                                         std::span<const int> stream_counts, std::string merged_idx)
    : idx_paths_(idx_paths), stream_counts_(stream_counts), merged_idx_(std::move(merged_idx)) {}

vobsub::InputSpan MergedIndexAppender::AppendNext(std::int64_t begin, std::int64_t end,
                                                  Progress& progress) {
  // No bound is checked: at most one call for each entry of `stream_counts_`.
  const std::size_t i = next_++;
  const std::string& idx = idx_paths_[i];
  vobsub::InputSpan span;
  span.begin = begin;
  span.end = end;
  // With stream counts 2, 3 and 1, the inputs are passed 0, 2 and 5 as `streams_before_`. `begin`
  // must fit in 32 bits.
  for (auto& stream : index::AppendStreamBlocks(idx, merged_idx_, streams_before_,
                                                static_cast<std::int32_t>(begin), progress)) {
    span.streams.push_back({stream.number, stream.declared_index, std::move(stream.fileposes)});
  }
  // Advances by the count given, not by the number of blocks just returned.
  streams_before_ += stream_counts_[i];

  const index::PictureSettings settings = index::ReadPictureSettings(idx, progress);
  if (i == 0) {
    first_settings_ = settings;
  } else if (settings.palette != first_settings_.palette || settings.size != first_settings_.size) {
    warnings_.push_back(PictureSettingsWarning(idx, settings.palette != first_settings_.palette,
                                               settings.size != first_settings_.size));
  }
  // Tested apart from the palette and size, so one input can give two warnings.
  if (i > 0 && CustomColoursDiffer(first_settings_, settings)) {
    warnings_.push_back(CustomColoursWarning(idx));
  }
  return span;
}

std::vector<vobsub::InputSpan> AppendInputs(const PathTable& idx_paths,
                                            std::span<const int> stream_counts,
                                            std::span<const std::int64_t> starts,
                                            const std::string& merged_idx,
                                            std::vector<std::string>& warnings,
                                            Progress& progress) {
  MergedIndexAppender appender(idx_paths, stream_counts, merged_idx);
  std::vector<vobsub::InputSpan> spans;
  for (std::size_t i = 0; i < stream_counts.size(); ++i) {
    // `starts` needs one entry more than `stream_counts`: .sub sizes 100 and 50 give 0, 100, 150.
    spans.push_back(appender.AppendNext(starts[i], starts[i + 1], progress));
  }
  for (std::string& warning : appender.TakeWarnings()) warnings.push_back(std::move(warning));
  return spans;
}

}  // namespace braidwell
