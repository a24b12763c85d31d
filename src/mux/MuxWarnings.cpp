/*
 * Turns the results of a mux, an edit report or a warning, into a line of English for the user.
 * Each of the two public functions finds the input's path by indexing idx_paths with the number
 * the report or warning carries, so the table must be the one those numbers were made for.
 * EditReportText gathers clauses in a fixed order and joins them at the end, and the helpers for
 * time changes and alignments build their text the same way; MuxWarningText picks one sentence by
 * the warning's kind. Numbers, rates and shifts go through the small formatters at the top.
 * Nothing is kept between calls.
 */
#include "mux/MuxWarnings.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "core/Messages.h"
#include "vobsub/Ascii.h"
#include "vobsub/IndexFields.h"

namespace braidwell {
namespace {

// 2736 as "2,736".
std::string WithThousands(std::int64_t number) {
  std::string digits = std::to_string(number);
  // Works from the right, so a comma put in never shifts a place still to be visited: 1234567
  // becomes 1234,567, then 1,234,567. The test for the minus sign keeps -123 from becoming -,123.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0 && digits[at - 1] != '-'; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), 1, ',');
  }
  return digits;
}

// Only a count of exactly 1 takes the singular; zero takes the plural. No space follows the noun,
// so a caller that goes on must bring its own.
std::string Counted(std::int64_t count, const char* one, const char* many) {
  return WithThousands(count) + " " + (count == 1 ? one : many);
}

// 23.976 and 25 as written.
std::string RateText(double rate) {
  // Counting in whole thousandths rounds 24000/1001 to 23976, which gives 23.976. A rate below 1
  // is padded to four digits so that one stays before the point: 0.5 goes 500, 0500, 0.500, 0.5.
  std::string text = std::to_string(std::llround(rate * 1000));
  while (text.size() < 4) text.insert(0, 1, '0');
  text.insert(text.size() - 3, 1, '.');
  while (text.back() == '0') text.pop_back();
  // The point stops the stripping of zeros, so 30.000 ends as 30 and not as 3.
  if (text.back() == '.') text.pop_back();
  return text;
}

// +1.200 s, -0.800 s
std::string ShiftText(std::int64_t ms) {
  // The sign is written apart from the size, because -800 / 1000 is 0 and would lose its minus.
  // The thousandths are padded to three digits: 2002 gives +2.002 s. A shift of zero reads +0.000
  // s.
  const std::int64_t size = ms < 0 ? -ms : ms;
  const std::string thousandths = std::to_string(size % 1000);
  std::string text(1, ms < 0 ? '-' : '+');
  text.append(std::to_string(size / 1000)).append(".");
  text.append(3 - thousandths.size(), '0').append(thousandths).append(" s");
  return text;
}

// What moved the times, as the options said it.
std::string TimeChangeText(const edits::TimeEdits& time) {
  std::vector<std::string> parts;
  if (time.frame_rate) {
    parts.push_back("fitted from " + RateText(time.frame_rate->from) + " to " +
                    RateText(time.frame_rate->to) + " fps");
  }
  // One or two sync points take precedence over shift_ms, which is worded only when there are
  // neither. One point is a plain move by new minus old; two also change the speed, so both pairs
  // of times are given. The text stays empty when no change applies.
  if (time.sync.size() == 1) {
    parts.push_back("moved by " + ShiftText(time.sync[0].new_ms - time.sync[0].old_ms));
  } else if (time.sync.size() == 2) {
    parts.push_back("stretched through " + vobsub::FormatTime(time.sync[0].old_ms) + " = " +
                    vobsub::FormatTime(time.sync[0].new_ms) + " and " +
                    vobsub::FormatTime(time.sync[1].old_ms) + " = " +
                    vobsub::FormatTime(time.sync[1].new_ms));
  } else if (time.shift_ms != 0) {
    parts.push_back("moved by " + ShiftText(time.shift_ms));
  }
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? "" : " and ") + parts[i];
  return text;
}

// "one cut at 00:41:12.300 (+2.002 s)", "two cuts at ... and ...".
std::string CutsText(const std::vector<edits::AlignmentCut>& cuts) {
  constexpr const char* kCounts[] = {"", "one cut", "two cuts", "three cuts", "four cuts"};
  std::string text = cuts.size() < std::size(kCounts) ? kCounts[cuts.size()]
                                                      : std::to_string(cuts.size()) + " cuts";
  text += " at ";
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    // Commas part the cuts except before the last, which gets "and": three read "a, b and c".
    if (i > 0) text += i + 1 == cuts.size() ? " and " : ", ";
    std::string at = vobsub::FormatTime(cuts[i].at_ms);
    // The index writes HH:MM:SS:mmm; a reader of a report knows a point.
    if (at.size() >= 4) at[at.size() - 4] = '.';
    text += at + " (" + ShiftText(cuts[i].shift_ms) + ")";
  }
  return text;
}

// A speed that is no usual frame-rate change: how much longer or shorter
// the input's times come out, "times 0.300 % longer".
std::string DriftText(std::int64_t num, std::int64_t den) {
  // The ratio less one, in percent: 1003 over 1000 gives "times 0.300 % longer". The word tells
  // the direction, so the number is printed without its sign.
  const double percent = (static_cast<double>(num) / static_cast<double>(den) - 1) * 100;
  char text[48];
  std::snprintf(text, sizeof text, "times %.3f %% %s", std::abs(percent),
                percent >= 0 ? "longer" : "shorter");
  return text;
}

std::string AlignmentText(const AlignmentReport& report) {
  const edits::Alignment& found = report.found;
  std::vector<std::string> parts;
  // A recognised frame-rate change is named by its rates rather than as a percentage. An equal
  // numerator and denominator mean the speed is unchanged, and nothing is said of it.
  if (found.frame_rate) {
    parts.push_back(RateText(found.frame_rate->from) + " \u2192 " + RateText(found.frame_rate->to) +
                    " fps");
  } else if (found.speed_num != found.speed_den) {
    parts.push_back(DriftText(found.speed_num, found.speed_den));
  }
  // Added before the offset is pushed, so that the remark lands on the speed and not on the shift.
  if (found.durations_kept) parts.back() += " (display times kept)";
  parts.push_back(ShiftText(found.offset_ms));
  if (!found.cuts.empty()) parts.push_back(CutsText(found.cuts));
  std::string text = "aligned to " + report.reference + ": ";
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? "" : ", ") + parts[i];
  // The verb follows the total, not the matches: "1 of 1 subtitle matches", "950 of 1,000
  // subtitles match".
  return text + "; " + WithThousands(found.matched) + " of " +
         Counted(found.total, "subtitle matches", "subtitles match") + " a subtitle of " +
         report.reference;
}

}  // namespace

std::string EditReportText(const EditReport& report, const PathTable& idx_paths) {
  const edits::InputEdits& asked = report.asked;
  std::vector<std::string> parts;
  if (report.alignment) parts.push_back(AlignmentText(*report.alignment));
  const auto stream = [](const edits::StreamChoice& choice) {
    return choice ? "stream " + std::to_string(*choice) + ": " : std::string();
  };
  for (const edits::LanguageEdit& edit : asked.languages) {
    parts.push_back(stream(edit.stream) + "language " + edit.code);
  }
  for (const edits::NameEdit& edit : asked.names) {
    parts.push_back(stream(edit.stream) + "named \"" + edit.name + "\"");
  }
  if (asked.default_stream) {
    parts.push_back("stream " + std::to_string(*asked.default_stream) + " is the default");
  }
  // With an alignment the first clause has already told how the times moved. The words passed to
  // Counted carry the space and the closing bracket, giving "1,204 subtitles moved by +1.200 s
  // (4,816 bytes changed)".
  if (asked.time.Changes() && !report.alignment) {
    parts.push_back(Counted(report.subtitles_moved, "subtitle ", "subtitles ") +
                    TimeChangeText(asked.time) + " (" +
                    Counted(report.bytes_changed, "byte changed)", "bytes changed)"));
  }
  if (report.dropped_before_zero > 0) {
    parts.push_back(Counted(report.dropped_before_zero, "subtitle", "subtitles") +
                    " moved before 00:00:00 and left out");
  }
  if (report.dropped_forced > 0) {
    parts.push_back(Counted(report.dropped_forced, "forced subtitle", "forced subtitles") +
                    " left out");
  }
  if (report.dropped_not_forced > 0) {
    parts.push_back(Counted(report.dropped_not_forced, "subtitle", "subtitles") +
                    " not forced left out");
  }
  if (report.frame_fit) {
    const FrameFitReport& fit = *report.frame_fit;
    const auto size = [](const vobsub::FrameSize& frame) {
      return std::to_string(frame.width) + "x" + std::to_string(frame.height);
    };
    // The bracket is left open here so that the unreadable pictures can join the byte count inside
    // it; it is closed when the clause is pushed.
    std::string moved = Counted(fit.counts.moved, "picture", "pictures") + " moved from " +
                        size(fit.from) + " into " + size(fit.to) + " (" +
                        Counted(fit.counts.bytes_changed, "byte changed", "bytes changed");
    if (fit.counts.unreadable > 0) {
      moved += ", " + Counted(fit.counts.unreadable, "picture", "pictures") +
               " unreadable and left where " + (fit.counts.unreadable == 1 ? "it is" : "they are");
    }
    parts.push_back(moved + ")");
  }
  // A filter that finds nothing to leave out still says so.
  if (parts.empty() && asked.forced == edits::ForcedSubtitles::kForcedOnly) {
    parts.emplace_back("every subtitle is forced: none left out");
  } else if (parts.empty() && asked.forced == edits::ForcedSubtitles::kNoForced) {
    parts.emplace_back("no forced subtitle to leave out");
  } else if (parts.empty()) {
    parts.emplace_back("nothing changed");
  }
  // The first clause follows the path after a colon, later ones after semicolons, as in "a.idx:
  // language en; 2 forced subtitles left out".
  std::string text = idx_paths[report.input] + ":";
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? " " : "; ") + parts[i];
  return text;
}

std::string MuxWarningText(const MuxWarning& warning, const PathTable& idx_paths) {
  // Looked up before the kind is known, so warning.input must index the table even for the colours
  // warning, which concerns all the inputs and does not use this path.
  const std::string& path = idx_paths[warning.input];
  switch (warning.kind) {
    case MuxWarning::Kind::kPictureSettings:
      return PictureSettingsWarning(path, warning.palette_differs, warning.size_differs,
                                    warning.frame_fit_asked);
    case MuxWarning::Kind::kCustomColours:
      return CustomColoursWarning(path);
    case MuxWarning::Kind::kColoursNotFitted: {
      std::string text = "the inputs show " + std::to_string(warning.colours_shown) +
                         " colours and a pair holds 16: " + std::to_string(warning.not_fitted) +
                         " are shown in the nearest of them";
      std::string inputs;
      for (std::size_t i = 0; i < warning.not_fitted_by_input.size(); ++i) {
        // The position in the list is the input's number. Inputs with no such colours are skipped,
        // so the opening bracket comes with the first one named; if none is, the sentence ends
        // without a bracket.
        if (warning.not_fitted_by_input[i] == 0) continue;
        inputs += (inputs.empty() ? " (" : ", ") + idx_paths[i] + ": " +
                  std::to_string(warning.not_fitted_by_input[i]);
      }
      return inputs.empty() ? text : text + inputs + ")";
    }
    case MuxWarning::Kind::kStreamsUnread: {
      // For this kind, lines holds two counts and not line numbers: first the streams merged, then
      // the lines counted. With 2 and 3 it reads "3 lines hold ... but 2 begin a stream" and
      // "shows 2 of its streams".
      const int merged = warning.lines.at(0);
      const int counted = warning.lines.at(1);
      return path + ": " + Counted(counted, "line holds", "lines hold") + " \"index:\", but " +
             (merged == 0 ? std::string("none begins") : std::to_string(merged) + " begin") +
             " a stream (\"id: \" at the start), so the merged pair shows " +
             (merged == 0 ? std::string("nothing of it")
                          : std::to_string(merged) + " of its streams");
    }
    case MuxWarning::Kind::kAreasNotFitted:
      return path + ": " + Counted(warning.not_fitted, "picture does", "pictures do") +
             " not fit whole into the first input's frame and " +
             (warning.not_fitted == 1 ? "is" : "are") + " placed as far inside it as " +
             (warning.not_fitted == 1 ? "it goes" : "they go");
    case MuxWarning::Kind::kNotAligned: {
      std::string why = warning.why;
      // The reason continues a sentence after a colon, so its first letter is lowered, in a copy
      // because the warning is const. An empty reason has no letter to change.
      if (!why.empty()) why[0] = vobsub::ToLower(why[0]);
      return path + ": not aligned to " + warning.reference +
             ", its timing is left as it is: " + why;
    }
    case MuxWarning::Kind::kUnreadablePictures:
    case MuxWarning::Kind::kPicturesNotRetimed: {
      // Both kinds share the sentence and differ only in what stays unchanged. It needs at least
      // one entry in lines: the first is named and the rest are only counted, so five entries end
      // with "4 more".
      const bool colours = warning.kind == MuxWarning::Kind::kUnreadablePictures;
      std::string text = path + " line " + std::to_string(warning.lines.front()) +
                         ": its picture cannot be read, so its " +
                         (colours ? "colour numbers are" : "time stamps and durations are") +
                         " left as they are";
      if (warning.lines.size() > 1) {
        text += " (the same holds for " + std::to_string(warning.lines.size() - 1) + " more)";
      }
      return text;
    }
  }
  // Reached only by a kind without a case above, since every case returns; the text is then empty.
  return {};
}

}  // namespace braidwell
