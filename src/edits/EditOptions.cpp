// Reading the values of the options that edit one input.
#include "edits/EditOptions.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "core/Limits.h"
#include "vobsub/Ascii.h"
#include "vobsub/Languages.h"

namespace braidwell::edits {
namespace {

using vobsub::IsDigit;
using vobsub::TakeDigits;

// Quoted in the refusals of --shift and --sync. It is plain text, so a form added to ParseTime()
// has to be added here by hand.
constexpr char kTimeForms[] = "1.5s, 800ms or H:MM:SS.mmm";

struct Rate {
  std::string_view name;
  double frames_per_second;
};
// The names are in lower case because ParseRate() lowers the user's text before it compares. A
// name and its number share the same expression, so film and 23.976 are equal as doubles, which
// the from/to comparison of --fps relies on.
constexpr Rate kRates[] = {
    {"23.976", 24000.0 / 1001},
    {"24", 24},
    {"25", 25},
    {"29.97", 30000.0 / 1001},
    {"30", 30},
    {"50", 50},
    {"59.94", 60000.0 / 1001},
    {"film", 24000.0 / 1001},
    {"pal", 25},
    {"ntsc", 30000.0 / 1001},
};
// Written out by hand for the --fps refusal; keep it in step with kRates.
constexpr char kRateList[] = "23.976, 24, 25, 29.97, 30, 50, 59.94, film, pal, ntsc";

// The three parts are joined with nothing between value and reason, so `why` brings its own
// leading space or colon, as in " names no language" or ": the name is empty".
[[noreturn]] void Refuse(std::string_view option, std::string_view value, std::string_view why) {
  throw EditOptionError(std::string(option) + ": " + std::string(value) + std::string(why));
}

// A number of 1 to `max_digits` digits taken from the start of `text`.
std::optional<std::int64_t> TakeNumber(std::string_view& text, std::size_t max_digits) {
  const std::string_view digits = TakeDigits(text);
  // The limit counts digits, not size, so leading zeros use it up too. It also bounds the loop
  // below, which has no overflow check of its own.
  if (digits.empty() || digits.size() > max_digits) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  return value;
}

// Up to three decimals after a point as milliseconds: ".5" is 500.
std::optional<std::int64_t> TakeMilliseconds(std::string_view& text) {
  // No point means no decimals, which is 0 and not a failure. Whatever else stands there stays in
  // `text`, so callers must check that nothing is left over.
  if (!text.starts_with('.')) return 0;
  text.remove_prefix(1);
  const std::string_view digits = TakeDigits(text);
  if (digits.empty() || digits.size() > 3) return std::nullopt;
  std::int64_t value = 0;
  // Missing decimals count as zeros on the right: ".05" runs 0, 5, 50 and gives 50 ms, not 5.
  for (std::size_t i = 0; i < 3; ++i)
    value = value * 10 + (i < digits.size() ? digits[i] - '0' : 0);
  return value;
}

// 1.5s, 800ms or H:MM:SS.mmm, in milliseconds. The digit limits keep every
// value far from overflowing.
std::optional<std::int64_t> ParseTime(std::string_view text) {
  // Tested before the plain "s", since "800ms" ends with that as well and would be left with a
  // stray "m".
  if (text.ends_with("ms")) {
    text.remove_suffix(2);
    const auto ms = TakeNumber(text, 12);
    // Leftover text refuses decimals here: "1.5ms" still holds ".5" after the number.
    return text.empty() ? ms : std::nullopt;
  }
  // With a colon the text goes on to the clock form, where a trailing "s" is left over and
  // refused.
  if (text.ends_with('s') && text.find(':') == std::string_view::npos) {
    text.remove_suffix(1);
    const auto seconds = TakeNumber(text, 9);
    const auto ms = TakeMilliseconds(text);
    if (!seconds || !ms || !text.empty()) return std::nullopt;
    return *seconds * 1000 + *ms;
  }
  const auto hours = TakeNumber(text, 6);
  if (!hours || !text.starts_with(':')) return std::nullopt;
  text.remove_prefix(1);
  // Hours, then minutes, then seconds are folded in by sixties: 1:02:03.5 goes 1, 62, 3723 and
  // ends as 3723500 ms.
  std::int64_t total = *hours;
  for (int field = 0; field < 2; ++field) {
    // The colon before the minutes was taken above, so only the seconds still have one to take.
    if (field == 1) {
      if (!text.starts_with(':')) return std::nullopt;
      text.remove_prefix(1);
    }
    const std::string_view digits = TakeDigits(text);
    // Exactly two digits, the first at most 5, keeps each field within 00 to 59. The size is
    // tested first, so that digits[0] exists.
    if (digits.size() != 2 || digits[0] > '5') return std::nullopt;
    total = total * 60 + (digits[0] - '0') * 10 + (digits[1] - '0');
  }
  const auto ms = TakeMilliseconds(text);
  if (!ms || !text.empty()) return std::nullopt;
  return total * 1000 + *ms;
}

std::optional<double> ParseRate(std::string_view text) {
  std::string lowered(text);
  std::ranges::transform(lowered, lowered.begin(), vobsub::ToLower);
  const auto* rate = std::ranges::find(kRates, std::string_view(lowered), &Rate::name);
  if (rate == std::end(kRates)) return std::nullopt;
  return rate->frames_per_second;
}

// A stream number written alone (for --default) or before a colon.
std::optional<int> ParseStream(std::string_view option, std::string_view value,
                               std::string_view digits) {
  // Text that is not a number gives nothing, and the caller words that refusal; a number out of
  // range is refused below by throwing.
  if (digits.empty() || !std::ranges::all_of(digits, IsDigit)) return std::nullopt;
  std::string_view rest = digits;
  const auto stream = TakeNumber(rest, 9);  // nothing for too many digits
  if (!stream || *stream >= kMaxStreams) {
    Refuse(option, value, ": an input's streams are 0 to " + std::to_string(kMaxStreams - 1));
  }
  return static_cast<int>(*stream);
}

// "S:REST" with S of digits gives S and REST; anything else is REST alone.
std::pair<StreamChoice, std::string_view> SplitStream(std::string_view option,
                                                      std::string_view value) {
  const std::size_t colon = value.find(':');
  // Only the first colon splits, and only after digits: "2:Part: one" is stream 2 with "Part:
  // one", while "Part: one" is all text. The test for position 0 is needed because all_of()
  // accepts an empty prefix, which would drop the colon of ":x".
  if (colon == std::string_view::npos || colon == 0 ||
      !std::ranges::all_of(value.substr(0, colon), IsDigit)) {
    return {std::nullopt, value};
  }
  return {ParseStream(option, value, value.substr(0, colon)), value.substr(colon + 1)};
}

}  // namespace

// The list has to name the same options as the branches of Add(), which throws
// std::invalid_argument for any other.
bool EditOptions::IsEditOption(std::string_view option) {
  constexpr std::string_view kOptions[] = {
      "--language", "--name",        "--default",   "--shift", "--fps",
      "--sync",     "--forced-only", "--no-forced", "--align", "--align-to"};
  return std::ranges::find(kOptions, option) != std::end(kOptions);
}

void EditOptions::Add(std::string_view option, std::string_view value) {
  // An alignment finds the times itself: a time edit beside it would be
  // undone or doubled, so the two are refused together, in either order.
  const bool aligning = option == "--align" || option == "--align-to";
  const bool timing = option == "--shift" || option == "--fps" || option == "--sync";
  // Tested before the value is read, so a clash is reported ahead of a bad value. A second
  // alignment passes, as does a second time edit as far as this test goes.
  if ((aligning && time_given_) || (timing && edits_.align)) {
    // The alignment is named first whichever came last: --align then --shift and --shift then
    // --align both give "--align cannot go with --shift".
    throw EditOptionError((aligning ? std::string(option) : align_option_) + " cannot go with " +
                          (aligning ? time_option_ : std::string(option)) +
                          ": the alignment finds the times itself");
  }
  if (timing) {
    time_given_ = true;
    time_option_ = option;
  }
  if (aligning) {
    if (option == "--align-to" && value.empty()) {
      throw EditOptionError("--align-to: the reference's path is empty");
    }
    // The whole choice is replaced, so nothing of an earlier --align or --align-to remains.
    edits_.align = AlignTo{std::string(value), {}, 0, {}};
    align_option_ = option;
    return;
  }
  if (option == "--language") {
    const auto [stream, written] = SplitStream(option, value);
    const auto code = vobsub::TwoLetterCode(written);
    if (!code) Refuse(option, value, " names no language");
    // Appended even when the stream already has an edit; the order of the list carries which one
    // came later.
    edits_.languages.push_back({stream, std::string(*code)});
  } else if (option == "--name") {
    const auto [stream, name] = SplitStream(option, value);
    if (name.empty()) Refuse(option, value, ": the name is empty");
    if (name.find_first_of("\r\n") != std::string_view::npos) {
      // The value is left out of this message, as its line break would split it.
      throw EditOptionError("--name: a name is one line");
    }
    edits_.names.push_back({stream, std::string(name)});
  } else if (option == "--default") {
    if (value.empty()) {
      edits_.default_stream = 0;
    } else if (const auto stream = ParseStream(option, value, value)) {
      edits_.default_stream = *stream;
    } else {
      Refuse(option, value, " is not a stream number");
    }
  } else if (option == "--shift") {
    if (!edits_.time.sync.empty()) Refuse(option, value, " cannot go with --sync");
    std::string_view time = value;
    // ParseTime() takes no sign, so one is removed here and applied at the end: "-1.5s" becomes
    // -1500, and "+-1s" is refused.
    const bool negative = time.starts_with('-');
    if (negative || time.starts_with('+')) time.remove_prefix(1);
    const auto ms = ParseTime(time);
    if (!ms)
      Refuse(option, value, std::string(" is not a time (") + kTimeForms + ", after + or -)");
    edits_.time.shift_ms = negative ? -*ms : *ms;
    shift_given_ = true;
  } else if (option == "--fps") {
    const std::size_t colon = value.find(':');
    // Without a colon both rates are empty and share the refusal below with unknown names.
    const auto from =
        colon == std::string_view::npos ? std::nullopt : ParseRate(value.substr(0, colon));
    const auto to =
        colon == std::string_view::npos ? std::nullopt : ParseRate(value.substr(colon + 1));
    // Exact comparison is enough because both values come from kRates: film:23.976 changes nothing
    // and is refused, 23.976:24 is accepted.
    if (!from || !to || *from == *to) {
      Refuse(option, value, std::string(" is not a frame-rate change (rates: ") + kRateList + ")");
    }
    edits_.time.frame_rate = FrameRateChange{*from, *to};
  } else if (option == "--sync") {
    if (shift_given_) Refuse(option, value, " cannot go with --shift");
    const std::size_t equals = value.find('=');
    const auto old_ms =
        equals == std::string_view::npos ? std::nullopt : ParseTime(value.substr(0, equals));
    const auto new_ms =
        equals == std::string_view::npos ? std::nullopt : ParseTime(value.substr(equals + 1));
    if (!old_ms || !new_ms) {
      Refuse(option, value, std::string(" is not OLD=NEW (times as ") + kTimeForms + ")");
    }
    // Checked before the old times are compared, so at most one earlier point is there and front()
    // is it.
    if (edits_.time.sync.size() == 2)
      Refuse(option, value, ": a third sync point; give one or two");
    if (!edits_.time.sync.empty() && edits_.time.sync.front().old_ms == *old_ms) {
      Refuse(option, value, ": the sync point before has the same old time");
    }
    edits_.time.sync.push_back({*old_ms, *new_ms});
  } else if (option == "--forced-only" || option == "--no-forced") {
    const ForcedSubtitles wanted =
        option == "--forced-only" ? ForcedSubtitles::kForcedOnly : ForcedSubtitles::kNoForced;
    // Repeating the same option is harmless; only the opposite one clashes.
    if (edits_.forced != ForcedSubtitles::kAll && edits_.forced != wanted) {
      throw EditOptionError("--forced-only and --no-forced cannot go together");
    }
    edits_.forced = wanted;
  } else {
    // Not an EditOptionError: the caller passed an option that IsEditOption() denies, which is no
    // mistake in a value.
    throw std::invalid_argument("not an edit option: " + std::string(option));
  }
}

void CheckStreamChoices(const InputEdits& edits, int stream_count, std::string_view path) {
  const auto check = [&](std::string_view option, const StreamChoice& stream) {
    // An edit without a stream names none that could be lacking, so it passes for any count.
    if (!stream || *stream < stream_count) return;
    const std::string streams = stream_count == 1
                                    ? "its stream is 0"
                                    : "its streams are 0 to " + std::to_string(stream_count - 1);
    throw EditOptionError(std::string(option) + ": " + std::string(path) + " has no stream " +
                          std::to_string(*stream) + " (" + streams + ")");
  };
  for (const LanguageEdit& edit : edits.languages) check("--language", edit.stream);
  for (const NameEdit& edit : edits.names) check("--name", edit.stream);
  check("--default", edits.default_stream);
}

void CheckOneDefault(std::span<const InputEdits> inputs) {
  // A given stream 0 counts as asking, since has_value() looks at presence and not at the number.
  const auto asking = std::ranges::count_if(
      inputs, [](const InputEdits& edits) { return edits.default_stream.has_value(); });
  if (asking > 1) {
    throw EditOptionError("--default: given for " + std::to_string(asking) +
                          " inputs; the merged pair has one default stream");
  }
}

}  // namespace braidwell::edits
