/*
 * Reads single fields out of index lines and header values, and writes times and declared indexes
 * back as text. The functions share no state, and most report malformed text with an empty result
 * instead of a made-up value. Those that return a string_view point into the caller's text, which
 * has to outlive the result.
 */
#include "pair/IndexFields.h"

#include <cstdio>

#include "index/IndexFields.h"

namespace braidwell::pair {
namespace {

constexpr std::string_view kBlanks = " \t";
// Nine decimal digits reach 999999999 at most, which fits 32 bits without a further check.
constexpr std::size_t kMaxIndexDigits = 9;
// Nine hexadecimal digits can hold 36 bits, so ParseTimestampLine() also checks the value itself.
constexpr std::size_t kMaxFileposDigits = 9;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::optional<int> HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  // Text of blanks alone must leave here, as substr() throws when given npos as its start.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Takes the run of digits at the front of `text`, at most `max_digits` of them
// counted; nothing when there is none.
std::optional<std::uint64_t> TakeDigits(std::string_view& text, std::size_t max_digits) {
  std::size_t count = 0;
  std::uint64_t value = 0;
  while (count < text.size() && IsDigit(text[count])) {
    // A longer run is refused, not cut short: with a limit of 9, "1234567890" gives nothing and
    // leaves `text` unchanged.
    if (count == max_digits) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(text[count] - '0');
    ++count;
  }
  if (count == 0) return std::nullopt;
  text.remove_prefix(count);
  return value;
}

}  // namespace

// The sign is split off first so that no remainder comes out negative: 3723004 gives
// "01:02:03:004" and -1500 gives "-00:00:01:500".
std::string FormatTime(std::int64_t milliseconds) {
  const bool negative = milliseconds < 0;
  // Magnitudes come from at most six hour digits, far from overflowing.
  const std::int64_t value = negative ? -milliseconds : milliseconds;
  char text[48];
  std::snprintf(text, sizeof text, "%s%02lld:%02lld:%02lld:%03lld", negative ? "-" : "",
                static_cast<long long>(value / 3600000), static_cast<long long>(value / 60000 % 60),
                static_cast<long long>(value / 1000 % 60), static_cast<long long>(value % 1000));
  return text;
}

TimestampFields ParseTimestampLine(std::string_view line) {
  constexpr std::string_view kTimestamp = "timestamp: ";
  constexpr std::string_view kFilepos = ", filepos: ";
  TimestampFields fields;
  if (!line.starts_with(kTimestamp)) return fields;
  std::string_view rest = line.substr(kTimestamp.size());
  fields.time = index::ReadTime(rest);
  // A time that parses but is not followed directly by the filepos key counts as broken too.
  if (!fields.time || !rest.starts_with(kFilepos)) {
    fields.time.reset();
    // The filepos is still found when only the time is broken.
    const auto at = line.find(kFilepos);
    if (at == std::string_view::npos) return fields;
    rest = line.substr(at + kFilepos.size());
  } else {
    rest.remove_prefix(kFilepos.size());
  }
  if (rest.empty() || rest.size() > kMaxFileposDigits) return fields;
  std::uint64_t value = 0;
  for (const char c : rest) {
    const auto digit = HexValue(c);
    if (!digit) return fields;
    value = value * 16 + static_cast<std::uint64_t>(*digit);
  }
  // Leading zeros are fine, so "0FFFFFFFF" passes while "100000000" does not.
  if (value > UINT32_MAX) return fields;
  fields.filepos = static_cast<std::uint32_t>(value);
  // `rest` is still the tail of `line`, so the sizes give the position. In "timestamp:
  // 00:00:01:000, filepos: 000000800" it is 43 - 9 = 34, and the filepos is 2048.
  fields.filepos_at = line.size() - rest.size();
  return fields;
}

std::string WithDeclaredIndex(std::string_view id_line, std::uint32_t index) {
  const auto at = id_line.find("index:");
  if (at == std::string_view::npos) {
    return std::string(id_line) + ", index: " + std::to_string(index);
  }
  // Skips the 6 characters of "index:". The blanks after it and any text behind the digits are
  // kept; if no digits follow, the number is inserted there.
  std::size_t digits_at = at + 6;
  while (digits_at < id_line.size() && kBlanks.find(id_line[digits_at]) != std::string_view::npos) {
    ++digits_at;
  }
  std::size_t digits_end = digits_at;
  while (digits_end < id_line.size() && IsDigit(id_line[digits_end])) ++digits_end;
  return std::string(id_line.substr(0, digits_at)) + std::to_string(index) +
         std::string(id_line.substr(digits_end));
}

std::optional<std::uint32_t> ParseLangIdx(std::string_view line) {
  const auto digits = index::LanguageIndexDigits(line);
  return digits ? index::SmallDecimal(*digits) : std::nullopt;
}

// An empty result means either that the key is absent or that its value is blank.
std::string_view SettingValue(std::string_view line, std::string_view key) {
  if (!line.starts_with(key)) return {};
  return TrimBlanks(line.substr(key.size()));
}

std::optional<FrameSize> ParseFrameSize(std::string_view value) {
  const auto x = value.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  std::string_view width_text = TrimBlanks(value.substr(0, x));
  std::string_view height_text = TrimBlanks(value.substr(x + 1));
  const auto width = TakeDigits(width_text, kMaxIndexDigits);
  const auto height = TakeDigits(height_text, kMaxIndexDigits);
  // TakeDigits() strips what it reads, so anything left over spoils the size: "720 x 576" is
  // accepted, "720x576p" is not.
  if (!width || !height || !width_text.empty() || !height_text.empty()) return std::nullopt;
  return FrameSize{static_cast<std::uint32_t>(*width), static_cast<std::uint32_t>(*height)};
}

std::vector<std::string> SplitList(std::string_view value) {
  std::vector<std::string> items;
  // A blank value is an empty list, but an empty item between or after commas is kept: "a,,b"
  // gives three items and "a," gives two.
  if (TrimBlanks(value).empty()) return items;
  while (true) {
    const auto comma = value.find(',');
    items.emplace_back(TrimBlanks(value.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  return items;
}

// Expects trimmed text, since a blank at either end makes the comparison fail.
std::optional<bool> ParseOnOff(std::string_view value) {
  std::string upper(value);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (upper == "ON") return true;
  if (upper == "OFF") return false;
  return std::nullopt;
}

std::optional<CustomColours> ParseCustomColours(std::string_view value) {
  const auto comma = value.find(',');
  // "OFF" and an unreadable switch both end here, as only a value of true passes.
  if (ParseOnOff(TrimBlanks(value.substr(0, comma))) != true) return std::nullopt;
  CustomColours custom;
  const auto tridx_at = value.find("tridx:");
  const auto colours_at = value.find("colors:");
  if (tridx_at != std::string_view::npos) {
    const std::string_view tridx = value.substr(tridx_at + 6);
    custom.tridx = TrimBlanks(tridx.substr(0, tridx.find(',')));
  }
  // The colours run to the end of the value because their list contains commas itself, whereas
  // tridx stops at its next comma. A missing part leaves its field empty.
  if (colours_at != std::string_view::npos)
    custom.colours = SplitList(value.substr(colours_at + 7));
  return custom;
}

}  // namespace braidwell::pair
