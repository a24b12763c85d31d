/*
 * Reads and writes the fields of a VobSub index line (times, fileposes, ids, sizes, palettes) as
 * free functions that share no state. Most readers take a string_view and return an empty optional
 * or an empty view for text they refuse; HexToInt throws instead. The helpers that eat text from
 * the front work on a copy and move the caller's view only on success, so a failed attempt can be
 * followed by another reading. Timestamp lines have several readings of different strictness: a
 * strict one, a field-by-field one with a fixed-place shortcut, and looser ones that tell what
 * players would make of a line the others refuse. Views returned point into the line passed in, so
 * they must not outlive it.
 */
#include "vobsub/IndexFields.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "io/IoError.h"
#include "vobsub/Ascii.h"

namespace braidwell::vobsub {
namespace {

// Nine digits are at most 999999999, which fits 32 bits without an overflow test; leading zeros
// count toward the nine.
constexpr std::size_t kMaxSmallDigits = 9;
// 999999 hours are about 3.6e12 milliseconds, far inside 64 bits.
constexpr std::size_t kMaxHourDigits = 6;
constexpr std::size_t kMaxFileposDigits = 9;
constexpr std::size_t kMaxPaletteDigits = 6;
constexpr std::int64_t kMsPerSecond = 1000;
constexpr std::int64_t kMsPerMinute = 60 * kMsPerSecond;
constexpr std::int64_t kMsPerHour = 60 * kMsPerMinute;

// Exactly `count` digits and then `separator` (none when it is '\0').
std::optional<std::int64_t> FixedField(std::string_view& text, std::size_t count, char separator) {
  // Work goes on in a copy, and `text` is moved only once the digits and the separator have both
  // matched.
  std::string_view rest = text;
  const std::string_view digits = TakeDigits(rest);
  // TakeDigits takes the whole run, so a field that is too long fails as well as one too short:
  // "0400" is no three-digit field.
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

// Takes `key` after any blanks; false, leaving `text` as it was, when it is not there.
bool TakeKey(std::string_view& text, std::string_view key) {
  std::string_view rest = text;
  SkipBlanks(rest);
  if (!rest.starts_with(key)) return false;
  rest.remove_prefix(key.size());
  text = rest;
  return true;
}

// 1 to 9 hexadecimal digits filling the whole text, of a value that fits 32 bits.
std::optional<std::uint32_t> WholeFilepos(std::string_view text) {
  // The length test also bounds the sum below: nine hexadecimal digits are 36 bits, which need the
  // 64-bit `value`.
  if (text.empty() || text.size() > kMaxFileposDigits) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    const auto digit = HexDigitValue(c);
    if (!digit) return std::nullopt;
    value = value * 16 + *digit;
  }
  // Nine digits can still exceed 32 bits: "0ffffffff" passes, "100000000" is refused.
  if (value > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(value);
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

std::int32_t HexToInt(std::string_view text, const std::string& source) {
  // Unsigned, so that the wrap in the loop is defined; a signed sum could overflow.
  std::uint32_t value = 0;
  for (const char c : text) {
    const auto digit = HexDigitValue(c);
    if (!digit) throw IoError::NoHexNumber(source);
    value = value * 16 + *digit;  // wraps modulo 2^32
  }
  return static_cast<std::int32_t>(value);
}

std::string NineHexDigits(std::uint32_t value) {
  std::string digits(9, '0');
  // Filled from the right until the value runs out, over zeros already in place: 0x1a800 becomes
  // "00001a800". A 32-bit value has at most eight digits, so `at` cannot pass the front and the
  // first character stays '0'.
  for (std::size_t at = digits.size(); value != 0; value >>= 4) {
    digits[--at] = "0123456789abcdef"[value & 0xF];
  }
  return digits;
}

std::optional<std::int64_t> ReadTime(std::string_view& text) {
  std::string_view rest = text;
  const std::string_view hour_digits = TakeDigits(rest);
  // Hours are read apart from the other fields because their width varies, which FixedField does
  // not allow.
  if (hour_digits.empty() || hour_digits.size() > kMaxHourDigits) return std::nullopt;
  if (rest.empty() || rest.front() != ':') return std::nullopt;
  rest.remove_prefix(1);
  std::int64_t hours = 0;
  for (const char c : hour_digits) hours = hours * 10 + (c - '0');
  const auto minutes = FixedField(rest, 2, ':');
  if (!minutes) return std::nullopt;
  const auto seconds = FixedField(rest, 2, ':');
  if (!seconds) return std::nullopt;
  // '\0' asks for no separator: what follows the milliseconds is left in `text` for the caller to
  // judge. A fourth digit still makes the field fail.
  const auto milliseconds = FixedField(rest, 3, '\0');
  if (!milliseconds) return std::nullopt;
  text = rest;
  // Minutes and seconds over 59 are simply added up: "0:99:99:999" gives 6039999.
  return hours * kMsPerHour + *minutes * kMsPerMinute + *seconds * kMsPerSecond + *milliseconds;
}

std::string FormatTime(std::int64_t milliseconds) {
  const bool negative = milliseconds < 0;
  // Magnitudes come from at most six hour digits, far from overflowing.
  const std::int64_t value = negative ? -milliseconds : milliseconds;
  // Written digit by digit: an edit writes one for every line of an index, and
  // snprintf took a third of the time the edit of a large index took.
  char text[40];
  char* at = text;
  if (negative) *at++ = '-';
  const std::int64_t hours = value / kMsPerHour;
  // Only the padding is written by hand; to_chars then writes as many hour digits as there are, so
  // 100 hours take three.
  if (hours < 10) *at++ = '0';
  at = std::to_chars(at, text + sizeof text, hours).ptr;
  const auto append = [&at](std::int64_t number, int digits) {
    *at++ = ':';
    // The digits come out lowest first, so they are placed from the right end of the field; the
    // fixed count supplies the leading zeros.
    for (int i = digits - 1; i >= 0; --i, number /= 10) {
      at[i] = static_cast<char>('0' + number % 10);
    }
    at += digits;
  };
  // 3723004 is written as 01:02:03:004: hour 1 is already out, then 62 % 60 = 2, 3723 % 60 = 3 and
  // the remainder 4.
  append(value / kMsPerMinute % 60, 2);
  append(value / kMsPerSecond % 60, 2);
  append(value % kMsPerSecond, 3);
  return std::string(text, at);
}

std::optional<std::int64_t> DelayOf(std::string_view line) {
  constexpr std::string_view kKey = "delay:";
  if (!line.starts_with(kKey)) return std::nullopt;
  std::string_view rest = line.substr(kKey.size());
  SkipBlanks(rest);
  bool negative = false;
  // The sign must touch the time, since ReadTime skips no blanks: "delay: -00:00:01:500" gives
  // -1500, while "delay: - 00:00:01:500" gives nothing.
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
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
  // The filepos digits themselves are not looked at, so a time can come back from a line whose
  // filepos is broken. A second blank after "timestamp:" is refused, as ReadTime wants a digit at
  // once.
  if (!time || !rest.starts_with(kAfterTime)) return std::nullopt;
  return time;
}

namespace {

// The line as the mux and most tools write it, "timestamp: HH:MM:SS:mmm,
// filepos: " and nine hexadecimal digits, read at fixed places: an index holds
// tens of thousands of them. Nothing for any other line, which the general
// reading takes, and for a filepos beyond 32 bits, which it refuses.
std::optional<TimestampFields> ParseUsualTimestampLine(std::string_view line) {
  // The key takes places 0 to 10, the time 11 to 22 and ", filepos: " 23 to 33, so the nine digits
  // start at 34 and the line is 43 characters long.
  constexpr std::size_t kFileposAt = 34;
  // The length is tested first; the fixed places read after it rely on that.
  if (line.size() != kFileposAt + 9 || !line.starts_with("timestamp: ") || line[13] != ':' ||
      line[16] != ':' || line[19] != ':' || line.substr(23, 11) != ", filepos: ") {
    return std::nullopt;
  }
  std::int64_t time = 0;
  // Each place's digit and what one of it is worth, in milliseconds.
  constexpr std::pair<std::size_t, std::int64_t> kTimeDigits[] = {{11, 10 * kMsPerHour},
                                                                  {12, kMsPerHour},
                                                                  {14, 10 * kMsPerMinute},
                                                                  {15, kMsPerMinute},
                                                                  {17, 10 * kMsPerSecond},
                                                                  {18, kMsPerSecond},
                                                                  {20, 100},
                                                                  {21, 10},
                                                                  {22, 1}};
  // For "timestamp: 01:02:03:004, filepos: 00001a800" the digits add 3600000, 120000, 3000 and 4
  // to 3723004, and the loop after this one gives 108544.
  for (const auto& [at, worth] : kTimeDigits) {
    if (!IsDigit(line[at])) return std::nullopt;
    time += (line[at] - '0') * worth;
  }
  std::uint64_t filepos = 0;
  for (std::size_t i = kFileposAt; i < line.size(); ++i) {
    const auto digit = HexDigitValue(line[i]);
    if (!digit) return std::nullopt;
    filepos = filepos * 16 + *digit;
  }
  if (filepos > UINT32_MAX) return std::nullopt;
  // The result must equal what the general reading in ParseTimestampLine gives for the same line,
  // since callers cannot tell which of the two was used.
  return TimestampFields{time, static_cast<std::uint32_t>(filepos), kFileposAt};
}

}  // namespace

// The fixed-place reading is tried first; a line it refuses starts again from the beginning. A
// filepos beyond 32 bits therefore still yields its time here, with only the filepos missing.
TimestampFields ParseTimestampLine(std::string_view line) {
  if (auto usual = ParseUsualTimestampLine(line)) return *usual;
  constexpr std::string_view kKey = "timestamp:";
  constexpr std::string_view kFilepos = "filepos:";
  TimestampFields fields;
  if (!line.starts_with(kKey)) return fields;
  std::string_view rest = line.substr(kKey.size());
  SkipBlanks(rest);
  fields.time = ReadTime(rest);
  if (!fields.time || !TakeKey(rest, ",") || !TakeKey(rest, kFilepos)) {
    // A time that parsed is dropped too when "," and "filepos:" do not follow it: "timestamp:
    // 00:00:01:000 filepos: 000000000" keeps only its filepos.
    fields.time.reset();
    // The filepos is still found when only the time is broken.
    const auto at = line.find(kFilepos);
    if (at == std::string_view::npos) return fields;
    rest = line.substr(at + kFilepos.size());
  }
  SkipBlanks(rest);
  fields.filepos = WholeFilepos(TrimBlanks(rest));
  // `rest` is still a tail of `line`, trailing blanks included, because TrimBlanks works on its
  // own copy; the difference in length is thus the offset of the first digit.
  if (fields.filepos) fields.filepos_at = line.size() - rest.size();
  return fields;
}

namespace {

// Wider than IsBlank: a carriage return or a line feed counts as space here, as it does for scanf.
bool IsScanfSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
// Inside this unnamed namespace it hides the IsDigit of Ascii.h. In the functions after it,
// outside the unnamed namespace, a plain IsDigit call would find both and be ambiguous; they
// compare with '0' and '9' directly.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
void SkipSpace(std::string_view& text) {
  while (!text.empty() && IsScanfSpace(text.front())) text.remove_prefix(1);
}
// A scanf "%d": blanks, an optional sign, at least one digit.
bool ScanDecimal(std::string_view& text) {
  SkipSpace(text);
  // Blanks and sign are taken from `text` even if no digit follows, so after a false result the
  // view must not be read further.
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  if (text.empty() || !IsDigit(text.front())) return false;
  while (!text.empty() && IsDigit(text.front())) text.remove_prefix(1);
  return true;
}
// After "filepos:" and blanks, where the digits begin and whether "0x" came first.
std::string_view FileposText(std::string_view line) {
  constexpr std::string_view kFilepos = "filepos:";
  const auto at = line.find(kFilepos);
  if (at == std::string_view::npos) return {};
  std::string_view rest = line.substr(at + kFilepos.size());
  SkipSpace(rest);
  return rest;
}
bool HasHexPrefix(std::string_view text) {
  // A hexadecimal digit must follow the x. In "0x" alone or "0xg" the 0 counts as an ordinary
  // digit and the x as text after it.
  return text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') &&
         HexDigitValue(text[2]);
}

}  // namespace

bool ScanfReadsTimestampLine(std::string_view line) {
  constexpr std::string_view kKey = "timestamp:";
  if (!line.starts_with(kKey)) return false;
  std::string_view rest = line.substr(kKey.size());
  for (int field = 0; field < 4; ++field) {
    if (field > 0) {
      // The colon must directly follow the previous digits, while ScanDecimal allows blanks and a
      // sign before the next ones: "0: 0: 1: 500" passes, "0 :0:1:500" does not.
      if (!rest.starts_with(':')) return false;
      rest.remove_prefix(1);
    }
    if (!ScanDecimal(rest)) return false;
  }
  if (!rest.starts_with(',')) return false;
  rest.remove_prefix(1);
  SkipSpace(rest);
  if (!rest.starts_with("filepos:")) return false;
  rest = FileposText(rest);
  if (HasHexPrefix(rest)) rest.remove_prefix(2);
  // One digit is enough, because neither the number of digits nor the text after them matters to
  // this reading.
  return !rest.empty() && HexDigitValue(rest.front());
}

LooseFilepos LooseFileposOf(std::string_view line) {
  std::string_view rest = FileposText(line);
  if (HasHexPrefix(rest)) return LooseFilepos::kHexPrefix;
  std::size_t digits = 0;
  while (digits < rest.size() && HexDigitValue(rest[digits])) ++digits;
  // Wide only when the digits run to the end of the line, blanks aside: eleven digits alone are
  // kWide, eleven digits and a further field are kNone.
  if (digits > kMaxFileposDigits && digits == TrimBlanks(rest).size()) return LooseFilepos::kWide;
  if (digits == 0 || digits > kMaxFileposDigits) return LooseFilepos::kNone;
  // A further field after a comma or a blank; a letter right after the digits garbles them.
  const std::string_view after = rest.substr(digits);
  // Trailing blanks alone give kTrailingText too, although ParseTimestampLine accepts them; the
  // result has meaning for a filepos that was refused.
  if (!after.empty() && (after.front() == ',' || IsScanfSpace(after.front()))) {
    return LooseFilepos::kTrailingText;
  }
  return LooseFilepos::kNone;
}

bool MillisecondsShort(std::string_view line) {
  const auto comma = line.find(',');
  if (!line.starts_with("timestamp:") || comma == std::string_view::npos) return false;
  // The last colon before the first comma starts the milliseconds: in "timestamp: 00:00:03:50,
  // filepos: 0" the piece between them is "50", two digits, so the answer is true. An empty piece,
  // or one holding a blank, gives false.
  const auto colon = line.rfind(':', comma);
  if (colon == std::string_view::npos) return false;
  const std::string_view ms = line.substr(colon + 1, comma - colon - 1);
  return !ms.empty() && ms.size() < 3 &&
         std::all_of(ms.begin(), ms.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<std::int64_t> LooseTimestampTime(std::string_view line) {
  constexpr std::string_view kKey = "timestamp:";
  if (!line.starts_with(kKey)) return std::nullopt;
  std::string_view rest = line.substr(kKey.size());
  SkipBlanks(rest);
  std::int64_t parts[4] = {};
  for (int p = 0; p < 4; ++p) {
    if (p > 0) {
      if (!rest.starts_with(':')) return std::nullopt;
      rest.remove_prefix(1);
    }
    std::size_t digits = 0;
    // The run stops at ten digits, enough to know that it is too long without letting the sum
    // overflow 64 bits.
    while (digits < rest.size() && digits < 10 && rest[digits] >= '0' && rest[digits] <= '9') {
      parts[p] = parts[p] * 10 + (rest[digits] - '0');
      ++digits;
    }
    if (digits == 0 || digits > 9) return std::nullopt;
    rest.remove_prefix(digits);
  }
  if (!rest.starts_with(',')) return std::nullopt;
  // Milliseconds count by value, not by place: "00:00:03:50" is 3050, where ReadTime would refuse
  // the two-digit field.
  return ((parts[0] * 60 + parts[1]) * 60 + parts[2]) * kMsPerSecond + parts[3];
}

bool TimeFieldTooWide(std::string_view line) {
  constexpr std::string_view kKey = "timestamp:";
  if (!line.starts_with(kKey)) return false;
  std::string_view rest = line.substr(kKey.size());
  SkipBlanks(rest);
  constexpr std::size_t kWidest[] = {2, 2, 2, 3};
  for (int p = 0; p < 4; ++p) {
    if (p > 0) {
      if (!rest.starts_with(':')) return false;
      rest.remove_prefix(1);
    }
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    // The first field that is too wide settles it, and the rest of the line is not read;
    // "100:00:00:000" is true at the hours.
    if (digits > kWidest[p]) return true;
    rest.remove_prefix(digits);
  }
  // False also covers a line whose fields break off early, so it does not mean that the time is
  // well formed.
  return false;
}

std::string TimestampLine(std::int64_t time_ms, std::uint32_t filepos) {
  // Times below zero are raised to zero because ReadTime takes no sign: a "-" from FormatTime
  // would make the line unreadable to ParseTimestampLine.
  return "timestamp: " + FormatTime(time_ms < 0 ? 0 : time_ms) +
         ", filepos: " + NineHexDigits(filepos);
}

std::string_view LanguageCode(std::string_view id_line) {
  if (!IsIdLine(id_line)) return {};
  std::string_view rest = id_line.substr(4);
  // Without a comma find gives npos, and substr then takes the whole rest. An empty result can
  // mean an id line with no code as well as another kind of line.
  return TrimBlanks(rest.substr(0, rest.find(',')));
}

std::optional<std::uint32_t> DeclaredIndex(std::string_view id_line) {
  const std::size_t at = id_line.find("index:");
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = id_line.substr(at + 6);
  SkipBlanks(rest);
  return SmallDecimal(TakeDigits(rest));
}

std::string WithDeclaredIndex(std::string_view id_line, std::uint32_t index) {
  const auto at = id_line.find("index:");
  if (at == std::string_view::npos) {
    return std::string(id_line) + ", index: " + std::to_string(index);
  }
  std::string_view rest = id_line.substr(at + 6);
  SkipBlanks(rest);
  // In "id: en, index: 0" the digit is at 15, and only it is replaced, so blanks before it and
  // text after it survive. With no digit there, `digits` is empty and the number is inserted at
  // that place.
  const std::size_t digits_at = id_line.size() - rest.size();
  const std::string_view digits = TakeDigits(rest);
  return std::string(id_line.substr(0, digits_at)) + std::to_string(index) +
         std::string(id_line.substr(digits_at + digits.size()));
}

std::optional<std::string_view> LanguageIndexDigits(std::string_view line) {
  constexpr std::string_view kKey = "langidx:";
  if (!line.starts_with(kKey)) return std::nullopt;
  std::string_view rest = line.substr(kKey.size());
  SkipBlanks(rest);
  const std::string_view digits = TakeDigits(rest);
  SkipBlanks(rest);
  // The length is not limited here; a run of ten digits is returned, but ParseLangIdx then finds
  // no value in it.
  if (digits.empty() || !rest.empty()) return std::nullopt;
  return digits;
}

std::optional<std::uint32_t> ParseLangIdx(std::string_view line) {
  const auto digits = LanguageIndexDigits(line);
  return digits ? SmallDecimal(*digits) : std::nullopt;
}

std::string_view SettingValue(std::string_view line, std::string_view key) {
  // `key` must include its colon, as nothing checks where the word ends. An empty result stands
  // for a missing key and for an empty value alike.
  if (!line.starts_with(key)) return {};
  return TrimBlanks(line.substr(key.size()));
}

std::optional<FrameSize> ParseFrameSize(std::string_view value) {
  const auto x = value.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  // The split is at the first lower-case x; a second one lands in the height, where SmallDecimal
  // refuses it. Zero is accepted as a width or height.
  const auto width = SmallDecimal(TrimBlanks(value.substr(0, x)));
  const auto height = SmallDecimal(TrimBlanks(value.substr(x + 1)));
  if (!width || !height) return std::nullopt;
  return FrameSize{*width, *height};
}

std::vector<std::string> SplitList(std::string_view value) {
  std::vector<std::string> items;
  // A blank value is a list of no items; without this test the loop would return one empty item.
  // Empty items between commas or after a last comma are kept, so "a,,b" gives three.
  if (TrimBlanks(value).empty()) return items;
  while (true) {
    const auto comma = value.find(',');
    items.emplace_back(TrimBlanks(value.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  return items;
}

// The comparison is with the whole text, so the caller trims blanks first.
std::optional<bool> ParseOnOff(std::string_view value) {
  std::string upper(value);
  for (char& c : upper) c = ToUpper(c);
  if (upper == "ON") return true;
  if (upper == "OFF") return false;
  return std::nullopt;
}

std::optional<std::uint32_t> ParsePaletteEntry(std::string_view entry) {
  if (entry.empty() || entry.size() > kMaxPaletteDigits) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : entry) {
    const auto digit = HexDigitValue(c);
    if (!digit) return std::nullopt;
    // Short entries are read as plain numbers, filling from the low end: "ff" is 0x0000ff, a blue.
    value = value * 16 + *digit;
  }
  return value;
}

std::optional<Palette> ParsePalette(const std::vector<std::string>& entries) {
  Palette palette{};
  // Tested before the loop, which writes to the fixed array by the entry's index.
  if (entries.size() > palette.size()) return std::nullopt;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto colour = ParsePaletteEntry(entries[i]);
    if (!colour) return std::nullopt;
    palette[i] = *colour;
  }
  return palette;
}

std::string FormatPalette(const Palette& palette) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const std::uint32_t colour : palette) {
    if (!text.empty()) text += ", ";
    // Six steps of four bits, from bit 20 down to 0; anything above the low 24 bits is not
    // written.
    for (int shift = 20; shift >= 0; shift -= 4) text += kDigits[(colour >> shift) & 0xF];
  }
  return text;
}

std::optional<CustomColours> ParseCustomColours(std::string_view value) {
  const auto comma = value.find(',');
  // An empty optional also differs from true, so "OFF" and an unreadable switch both end here.
  if (ParseOnOff(TrimBlanks(value.substr(0, comma))) != true) return std::nullopt;
  CustomColours custom;
  const auto tridx_at = value.find("tridx:");
  const auto colours_at = value.find("colors:");
  if (tridx_at != std::string_view::npos) {
    const std::string_view tridx = value.substr(tridx_at + 6);
    custom.tridx = TrimBlanks(tridx.substr(0, tridx.find(',')));
  }
  if (colours_at != std::string_view::npos) {
    // The colours are a comma list themselves, so everything after "colors:" belongs to it, while
    // tridx stops at its first comma. The header's example gives tridx "1000" and four colours.
    // Neither is checked for valid digits, and a missing key leaves its member empty.
    custom.colours = SplitList(value.substr(colours_at + 7));
  }
  return custom;
}

}  // namespace braidwell::vobsub
