/*
 * Turns an index and its .sub into data held in memory, then into lines of text and pictures for a
 * viewer. ReadPairPreview first makes one entry per timestamp the index lists, then fills in the
 * units as the .sub is walked, so an entry whose unit never comes whole keeps no bytes, no end and
 * no forced mark. The text functions and PreviewPicture work on that result alone and do not go
 * back to the files. Stream and subtitle numbers count from 0 and go through at(), which throws
 * std::out_of_range for one past the end.
 */
#include "picture/PairPreview.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "picture/Drawing.h"
#include "vobsub/Languages.h"
#include "vobsub/PairIndex.h"
#include "vobsub/PairUnits.h"
#include "vobsub/SubFileLookup.h"
#include "vobsub/Subpicture.h"

namespace braidwell::picture {
namespace {

constexpr int kMargin = 8;

// "ENGLISH" as "English", "NORWEGIAN BOKMAL" as "Norwegian Bokmal"; empty for
// a code the table does not know.
std::string ShownLanguageName(std::string_view code) {
  const std::string_view name = vobsub::LanguageName(code);
  if (name == "Unknown") return {};
  std::string shown(name);
  bool word_start = true;
  for (char& c : shown) {
    // The cast comes first because toupper and tolower are undefined for a negative char.
    const auto byte = static_cast<unsigned char>(c);
    c = static_cast<char>(word_start ? std::toupper(byte) : std::tolower(byte));
    word_start = c == ' ' || c == '-';
  }
  return shown;
}

}  // namespace

PairPreview ReadPairPreview(const std::string& idx_path) {
  const vobsub::PairIndex index = vobsub::ReadPairIndex(idx_path);
  PairPreview pair;
  const auto& entries = index.header.palette;
  // An index with no palette, or with one that does not parse, is shown with a value-initialised
  // palette rather than refused.
  pair.palette =
      (entries ? vobsub::ParsePalette(*entries) : std::nullopt).value_or(vobsub::Palette{});
  pair.frame_size = index.header.frame_size;
  for (const vobsub::StreamReport& stream : index.streams)
    pair.streams.push_back({stream.language, {}});
  // Where each line's subtitle sits in its stream.
  std::vector<std::size_t> places;
  for (const vobsub::TimestampRef& ref : index.timestamps) {
    auto& subtitles = pair.streams[static_cast<std::size_t>(ref.stream)].subtitles;
    // Runs parallel to index.timestamps: for lines of streams 0, 1, 0 it holds 0, 0, 1, so the
    // callback below finds the third line's entry as subtitles[1] of stream 0.
    places.push_back(subtitles.size());
    subtitles.push_back({ref.time, ref.line, {}, std::nullopt, false});
  }
  vobsub::ForEachPairUnit(
      vobsub::FindSubPath(idx_path), index.timestamps,
      [&](const vobsub::GatheredUnit& unit, std::size_t r) {
        if (!unit.complete()) return;
        const auto stream = static_cast<std::size_t>(index.timestamps[r].stream);
        PreviewSubtitle& subtitle = pair.streams[stream].subtitles[places[r]];
        subtitle.unit = unit.bytes;
        const vobsub::UnitLayout layout = vobsub::ReadUnitLayout(unit.bytes);
        subtitle.forced = vobsub::IsForced(layout);
        // For a stop of 200 the exact delay is 2275.6 ms; (204800 + 45) / 90 gives 2276, the 45
        // turning truncation into rounding.
        const std::optional<std::uint16_t> stop = vobsub::StopDelay(layout);
        // A delay counts ticks of 1024/90000 s; shown to the nearest ms.
        if (stop && subtitle.time_ms)
          subtitle.end_ms = *subtitle.time_ms + (std::int64_t{*stop} * 1024 + 45) / 90;
      });
  return pair;
}

std::string TimeText(const std::optional<std::int64_t>& ms) {
  if (!ms) return "no time";
  char text[40];
  // Hours do not wrap at 24: 3661001 ms reads 01:01:01.001, and 100 hours take three digits.
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03lld",
                static_cast<long long>(*ms / 3600000), static_cast<long long>(*ms / 60000 % 60),
                static_cast<long long>(*ms / 1000 % 60), static_cast<long long>(*ms % 1000));
  return text;
}

std::string StreamSummary(const PairPreview& pair, std::size_t stream) {
  const PreviewStream& shown = pair.streams.at(stream);
  std::string text =
      std::to_string(stream) + "  " + (shown.language.empty() ? "?" : shown.language);
  if (const std::string name = ShownLanguageName(shown.language); !name.empty()) {
    text += " " + name;
  }
  text += "  " + std::to_string(shown.subtitles.size()) +
          (shown.subtitles.size() == 1 ? " subtitle" : " subtitles");
  const auto forced =
      std::count_if(shown.subtitles.begin(), shown.subtitles.end(),
                    [](const PreviewSubtitle& subtitle) { return subtitle.forced; });
  if (forced > 0) text += ", " + std::to_string(forced) + " forced";
  if (!shown.subtitles.empty()) {
    // These are the first and last in line order, not the earliest and latest times, and either
    // may read "no time".
    text += "  " + TimeText(shown.subtitles.front().time_ms) + " to " +
            TimeText(shown.subtitles.back().time_ms);
  }
  return text;
}

std::string SubtitleCaption(const PairPreview& pair, std::size_t stream, std::size_t subtitle) {
  const auto& subtitles = pair.streams.at(stream).subtitles;
  const PreviewSubtitle& shown = subtitles.at(subtitle);
  std::string text = std::to_string(subtitle + 1) + " of " + std::to_string(subtitles.size()) +
                     "  " + TimeText(shown.time_ms);
  if (shown.end_ms) text += " to " + TimeText(shown.end_ms);
  if (shown.forced) text += "  forced";
  return text + "  line " + std::to_string(shown.line);
}

RgbaImage PreviewPicture(const PairPreview& pair, std::size_t stream, std::size_t subtitle) {
  const PreviewSubtitle& shown = pair.streams.at(stream).subtitles.at(subtitle);
  RgbaImage picture;
  // With most_states 1 the callback runs for the first display state alone. It copies the picture
  // out because PaintUnit keeps it only while the callback runs.
  if (!PaintUnit(
          shown.unit, pair.palette, FrameOf(pair.frame_size),
          [&picture](const RgbaImage& painted) { picture = painted; }, 1)) {
    RgbaImage board =
        Checkerboard(LabelWidth("no picture") + 2 * kMargin, LabelHeight() + 2 * kMargin);
    DrawLabel(board, kMargin, kMargin, "no picture");
    return board;
  }
  // The margin counts twice in the size and once in the position: a 100 x 40 picture gets a 116 x
  // 56 board and starts at 8, 8.
  RgbaImage board = Checkerboard(picture.width + 2 * kMargin, picture.height + 2 * kMargin);
  DrawOver(board, picture, kMargin, kMargin);
  return board;
}

}  // namespace braidwell::picture
