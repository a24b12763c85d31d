// The edit dialog's fields read into an input's edits, and what they do.
#include "commands/InputEditFields.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/Errors.h"
#include "edits/EditOptions.h"
#include "edits/TimeMap.h"
#include "picture/PairPreview.h"

namespace braidwell::commands {
namespace {

// A rate as the options write it: "25", "23.976".
std::string RateText(double rate) {
  // The NTSC rates are kept as 24000/1001 ...: three decimals name them.
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%.3f", rate);
  // Three decimals are always written, so the loop stops at the point at the latest and cannot eat
  // zeros of the whole part: "100.000" becomes "100." and then "100".
  std::string shown = text.data();
  while (shown.back() == '0') shown.pop_back();
  if (shown.back() == '.') shown.pop_back();
  return shown;
}

// "-0.800s", the form --shift and this program's reports take.
std::string SecondsText(std::int64_t ms, const char* unit) {
  // The sign is written apart from the digits because -800 / 1000 is 0, which would lose the
  // minus: -800 gives whole = 800 and so "-0.800".
  const std::int64_t whole = std::llabs(ms);
  std::array<char, 48> text{};
  std::snprintf(text.data(), text.size(), "%s%lld.%03lld%s", ms < 0 ? "-" : "",
                static_cast<long long>(whole / 1000), static_cast<long long>(whole % 1000), unit);
  return text.data();
}

std::string Arrow(const std::string& from, const std::string& to) { return from + " -> " + to; }

// A time that edits may move before the start: "-00:00:00.500".
std::string SignedTimeText(std::int64_t ms) {
  // TimeText is handed only the distance from the start, with the minus put before it: -500 is
  // written as the time of 500 ms after a "-".
  return ms < 0 ? "-" + picture::TimeText(-ms) : picture::TimeText(ms);
}

}  // namespace

edits::InputEdits EditsOfFields(const EditFields& fields,
                                const std::optional<vobsub::FrameSize>& first_frame) {
  // The fields are replayed as console options, so their checks and messages come from one reader.
  // An empty field adds no option; the first value refused throws, and no edits are returned.
  edits::EditOptions options;
  if (!fields.language.empty()) options.Add("--language", fields.language);
  if (!fields.name.empty()) options.Add("--name", fields.name);
  for (std::size_t i = 0; i < fields.streams.size(); ++i) {
    // A stream's number is its position in `streams`: the language "en" at position 2 is added as
    // "2:en". Blank entries before it are skipped but still count.
    const std::string stream = std::to_string(i) + ":";
    if (!fields.streams[i].language.empty()) {
      options.Add("--language", stream + fields.streams[i].language);
    }
    if (!fields.streams[i].name.empty()) options.Add("--name", stream + fields.streams[i].name);
  }
  // With both set, only the numbered choice is added, which is how it wins over make_default.
  if (fields.default_stream) {
    options.Add("--default", std::to_string(*fields.default_stream));
  } else if (fields.make_default) {
    options.Add("--default", "");
  }
  if (!fields.shift.empty()) options.Add("--shift", fields.shift);
  // One box filled alone still goes to the reader, as "25:" or ":25", instead of being silently
  // ignored.
  if (!fields.fps_from.empty() || !fields.fps_to.empty()) {
    options.Add("--fps", fields.fps_from + ":" + fields.fps_to);
  }
  for (const std::string* sync : {&fields.sync_first, &fields.sync_second}) {
    if (!sync->empty()) options.Add("--sync", *sync);
  }
  // After the time fields, so that a refusal names the alignment as the one that cannot go with
  // them.
  if (fields.align) options.Add("--align", "");
  if (fields.forced == edits::ForcedSubtitles::kForcedOnly) options.Add("--forced-only", "");
  if (fields.forced == edits::ForcedSubtitles::kNoForced) options.Add("--no-forced", "");
  // The frame has no option here, so it is set on the finished edits. When the first input's frame
  // is unknown, the edit stays unset even though fit_frame was chosen.
  edits::InputEdits edits = options.edits();
  if (fields.fit_frame) edits.frame = first_frame;
  // The times are checked as the mux checks them, so that the dialog refuses what it would.
  static_cast<void>(edits::TimeMap(edits.time));
  return edits;
}

EditFields FieldsOfEdits(const edits::InputEdits& edits) {
  EditFields fields;
  // Grows the list up to the stream asked for: stream 2 on an empty list makes three entries, with
  // 0 and 1 blank, which EditsOfFields skips. The reference holds only until the next call, as a
  // resize may move the entries.
  const auto stream_fields = [&](int stream) -> StreamFields& {
    if (fields.streams.size() <= static_cast<std::size_t>(stream)) {
      fields.streams.resize(static_cast<std::size_t>(stream) + 1);
    }
    return fields.streams[static_cast<std::size_t>(stream)];
  };
  // In the order given, so that a later edit of the same stream wins as it does in the options.
  for (const edits::LanguageEdit& edit : edits.languages) {
    (edit.stream ? stream_fields(*edit.stream).language : fields.language) = edit.code;
  }
  for (const edits::NameEdit& edit : edits.names) {
    (edit.stream ? stream_fields(*edit.stream).name : fields.name) = edit.name;
  }
  fields.make_default = edits.default_stream == 0;
  fields.default_stream = edits.default_stream;
  fields.align = edits.align.has_value();
  // A zero shift leaves the box blank, which EditsOfFields reads as no change.
  if (edits.time.shift_ms != 0) fields.shift = SecondsText(edits.time.shift_ms, "s");
  if (edits.time.frame_rate) {
    fields.fps_from = RateText(edits.time.frame_rate->from);
    fields.fps_to = RateText(edits.time.frame_rate->to);
  }
  std::string* syncs[] = {&fields.sync_first, &fields.sync_second};
  // The bound of 2 matches the two sync boxes; without it a longer list would write past `syncs`.
  for (std::size_t i = 0; i < edits.time.sync.size() && i < 2; ++i) {
    *syncs[i] = picture::TimeText(edits.time.sync[i].old_ms) + "=" +
                picture::TimeText(edits.time.sync[i].new_ms);
  }
  fields.forced = edits.forced;
  fields.fit_frame = edits.frame.has_value();
  return fields;
}

EditFields FieldsInForce(EditFields fields) {
  // An alignment sent along with time fields would be refused by EditsOfFields, so those are
  // emptied first. `fields` is a copy, so the caller's own texts survive and can return when the
  // alignment is switched off.
  if (fields.align) {
    fields.shift.clear();
    fields.fps_from.clear();
    fields.fps_to.clear();
    fields.sync_first.clear();
    fields.sync_second.clear();
  }
  return fields;
}

EditFields WithSyncPoint(EditFields fields, std::int64_t old_ms) {
  // When both boxes are filled, the second is overwritten and the first kept.
  std::string& field = fields.sync_first.empty() ? fields.sync_first : fields.sync_second;
  field = picture::TimeText(old_ms) + "=";
  fields.align = false;
  return fields;
}

std::string EditsSummary(const edits::InputEdits& edits) {
  std::vector<std::string> parts;
  // A stream's own edit is written with its number first, as the console's S: prefix.
  const auto stream_prefix = [](const edits::StreamChoice& stream) {
    // This tests whether a stream was named, not its number, so stream 0 gets its "0:" too.
    return stream ? std::to_string(*stream) + ":" : std::string();
  };
  for (const edits::LanguageEdit& edit : edits.languages) {
    parts.push_back(stream_prefix(edit.stream) + edit.code);
  }
  for (const edits::NameEdit& edit : edits.names) {
    parts.push_back(stream_prefix(edit.stream) + "\"" + edit.name + "\"");
  }
  // An unset optional is neither equal to 0 nor greater than it, so without a default edit both
  // lines add nothing.
  if (edits.default_stream == 0) parts.emplace_back("default");
  if (edits.default_stream > 0) parts.push_back("default " + std::to_string(*edits.default_stream));
  if (edits.align) parts.emplace_back("align to the first");
  if (edits.time.shift_ms != 0) {
    // SecondsText writes a minus itself but no plus: 500 becomes "+0.500 s", -800 becomes "-0.800
    // s".
    parts.push_back((edits.time.shift_ms > 0 ? "+" : "") + SecondsText(edits.time.shift_ms, " s"));
  }
  if (edits.time.frame_rate) {
    parts.push_back(
        Arrow(RateText(edits.time.frame_rate->from), RateText(edits.time.frame_rate->to)));
  }
  if (!edits.time.sync.empty()) {
    parts.push_back(edits.time.sync.size() == 1 ? "1 sync point" : "2 sync points");
  }
  if (edits.forced == edits::ForcedSubtitles::kForcedOnly) parts.emplace_back("forced only");
  if (edits.forced == edits::ForcedSubtitles::kNoForced) parts.emplace_back("without forced");
  if (edits.frame) {
    parts.push_back("into " + std::to_string(edits.frame->width) + "x" +
                    std::to_string(edits.frame->height));
  }
  std::string summary;
  for (const std::string& part : parts) summary += (summary.empty() ? "" : ", ") + part;
  return summary;
}

std::string EditsPreview(const InputFacts& input, const edits::InputEdits& edits) {
  // Must come before the search below, whose results are dereferenced and would point at nothing
  // in an empty list.
  if (input.times.empty()) return "No subtitle has a time.";
  const edits::TimeMap map(edits.time);
  // The times stand in the order of the index's lines, which need not rise, so the earliest and
  // latest are searched for. They are picked by their old times and then mapped.
  const auto [first, last] = std::minmax_element(input.times.begin(), input.times.end());
  std::string text =
      "First subtitle: " + Arrow(SignedTimeText(*first), SignedTimeText(map.MapMs(*first))) +
      "\rLast subtitle: " + Arrow(SignedTimeText(*last), SignedTimeText(map.MapMs(*last)));
  // A subtitle moved to exactly 0 stays. With a shift of -800 ms, one at 500 ms lands at -300 and
  // is counted, one at 800 ms is not.
  const auto before_start = std::count_if(input.times.begin(), input.times.end(),
                                          [&](std::int64_t ms) { return map.MapMs(ms) < 0; });
  int subtitles = 0;
  int forced = 0;
  for (const StreamFacts& stream : input.streams) {
    subtitles += stream.subtitles;
    forced += stream.forced;
  }
  text += "\rLeft out: " + std::to_string(before_start) + " before 00:00:00";
  if (edits.forced == edits::ForcedSubtitles::kForcedOnly) {
    // Both counts run over all streams: 24 subtitles with 2 forced give "22 not forced" here and
    // "2 forced" for the opposite choice.
    text += ", " + std::to_string(subtitles - forced) + " not forced";
  } else if (edits.forced == edits::ForcedSubtitles::kNoForced) {
    text += ", " + std::to_string(forced) + " forced";
  }
  // The alignment's times are found only when the mux reads the first input.
  if (edits.align) text += "\rTimes: aligned to the first input's when muxed";
  return text;
}

}  // namespace braidwell::commands
