/*
 * Parses and formats the decimal, time and hexadecimal fields of index lines. The readers consume
 * a string_view from the front, blanks, digits and separators in turn, and give nullopt for a
 * wrong form rather than throw. ReadTime serves both DelayOf and TimestampTimeOf, and
 * TimestampLine turns such milliseconds back into text.
 */
#include "index/IndexFields.h"

namespace braidwell::index {
namespace {

// Nine digits reach at most 999999999, which fits 32 bits, so SmallDecimal needs no overflow test.
constexpr std::size_t kMaxSmallDigits = 9;
// 999999 hours are about 3.6e12 ms, far inside 64 bits.
constexpr std::size_t kMaxHourDigits = 6;
constexpr std::int64_t kMsPerSecond = 1000;
constexpr std::int64_t kMsPerMinute = 60 * kMsPerSecond;
constexpr std::int64_t kMsPerHour = 60 * kMsPerMinute;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void SkipBlanks(std::string_view& text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
}

// The run of digits at the start of `text`, which is moved past it.
std::string_view TakeDigits(std::string_view& text) {
  std::size_t count = 0;
  while (count < text.size() && IsDigit(text[count])) ++count;
  const std::string_view digits = text.substr(0, count);
  text.remove_prefix(count);
  return digits;
}

// Exactly `count` digits and then `separator` (none when it is '\0').
std::optional<std::int64_t> FixedField(std::string_view& text, std::size_t count, char separator) {
  // Works on a copy, so `text` moves only when the whole field matched.
  std::string_view rest = text;
  const std::string_view digits = TakeDigits(rest);
  // TakeDigits takes the full run, so a digit too many fails as well: "0034" is no three-digit
  // field.
  if (digits.size() != count) return std::nullopt;
  if (separator != '\0') {
    if (rest.empty() || rest.front() != separator) return std::nullopt;
    rest.remove_prefix(1);
  }
  std::int64_t value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  text = rest;
  return value;
}

}  // namespace

std::optional<std::uint32_t> SmallDecimal(std::string_view digits) {
  if (digits.empty() || digits.size() > kMaxSmallDigits) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : digits) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return value;
}

std::optional<std::uint32_t> DeclaredIndex(std::string_view id_line) {
  const std::size_t at = id_line.find("index:");
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = id_line.substr(at + 6);
  SkipBlanks(rest);
  // With no digit here the run is empty, which SmallDecimal refuses.
  return SmallDecimal(TakeDigits(rest));
}

std::optional<std::string_view> LanguageIndexDigits(std::string_view line) {
  constexpr std::string_view kKey = "langidx:";
  if (!line.starts_with(kKey)) return std::nullopt;
  std::string_view rest = line.substr(kKey.size());
  SkipBlanks(rest);
  const std::string_view digits = TakeDigits(rest);
  SkipBlanks(rest);
  // Anything left after the trailing blanks makes the line another form.
  if (digits.empty() || !rest.empty()) return std::nullopt;
  return digits;
}

std::optional<std::int64_t> ReadTime(std::string_view& text) {
  std::string_view rest = text;
  const std::string_view hour_digits = TakeDigits(rest);
  if (hour_digits.empty() || hour_digits.size() > kMaxHourDigits) return std::nullopt;
  if (rest.empty() || rest.front() != ':') return std::nullopt;
  rest.remove_prefix(1);
  std::int64_t hours = 0;
  for (const char c : hour_digits) hours = hours * 10 + (c - '0');
  const auto minutes = FixedField(rest, 2, ':');
  if (!minutes) return std::nullopt;
  const auto seconds = FixedField(rest, 2, ':');
  if (!seconds) return std::nullopt;
  const auto milliseconds = FixedField(rest, 3, '\0');
  if (!milliseconds) return std::nullopt;
  text = rest;
  // "0:01:02:003" gives 60000 + 2000 + 3 = 62003. Minutes and seconds above 59 are simply added
  // up.
  return hours * kMsPerHour + *minutes * kMsPerMinute + *seconds * kMsPerSecond + *milliseconds;
}

std::optional<std::int64_t> DelayOf(std::string_view line) {
  constexpr std::string_view kKey = "delay:";
  if (!line.starts_with(kKey)) return std::nullopt;
  std::string_view rest = line.substr(kKey.size());
  SkipBlanks(rest);
  bool negative = false;
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
    // The sign is kept aside because ReadTime accepts digits only: "delay: -00:00:01:500" gives
    // -1500.
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  const auto time = ReadTime(rest);
  if (!time) return std::nullopt;
  SkipBlanks(rest);
  if (!rest.empty()) return std::nullopt;
  return negative ? -*time : *time;
}

std::optional<std::int64_t> TimestampTimeOf(std::string_view line) {
  constexpr std::string_view kKey = "timestamp: ";
  constexpr std::string_view kAfterTime = ", filepos: ";
  if (!line.starts_with(kKey)) return std::nullopt;
  std::string_view rest = line.substr(kKey.size());
  const auto time = ReadTime(rest);
  // The filepos itself is not examined, only the text that leads to it.
  if (!time || !rest.starts_with(kAfterTime)) return std::nullopt;
  return time;
}

std::string TimestampLine(std::int64_t time_ms, std::uint32_t filepos) {
  // Clamped first, because the digit arithmetic below would yield characters other than digits for
  // a negative remainder.
  const std::int64_t time = time_ms < 0 ? 0 : time_ms;
  // Hours are not reduced by any modulus: 360000000 ms is written as "100".
  std::string hours = std::to_string(time / kMsPerHour);
  // Prepended by a new string: GCC 12 at -O3 warns wrongly (-Wrestrict) about insert().
  if (hours.size() < 2) hours = "0" + hours;
  // Holds for 0 to 99 only; both uses pass a remainder of 60.
  const auto two = [](std::int64_t value) {
    return std::string{static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
  };
  const std::int64_t ms = time % kMsPerSecond;
  const std::string millis{static_cast<char>('0' + ms / 100), static_cast<char>('0' + ms / 10 % 10),
                           static_cast<char>('0' + ms % 10)};
  return "timestamp: " + hours + ":" + two(time / kMsPerMinute % 60) + ":" +
         two(time / kMsPerSecond % 60) + ":" + millis + ", filepos: " + NineHexDigits(filepos);
}

std::string NineHexDigits(std::uint32_t value) {
  std::string digits(9, '0');
  // Fills from the right, four bits at a time: 0x1800 sets the last four places to 1800. A 32-bit
  // value needs at most eight, so the first stays '0' and `at` cannot run below the start.
  for (std::size_t at = digits.size(); value != 0; value >>= 4) {
    digits[--at] = "0123456789abcdef"[value & 0xF];
  }
  return digits;
}

}  // namespace braidwell::index
