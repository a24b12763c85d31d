// The few fields of index lines that the merge reads beyond the fixed columns:
// a stream's declared index, the language index, times and delays.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace braidwell::index {

// The value of 1 to 9 decimal digits; nothing for no digit, more digits or any
// other character.
[[nodiscard]] std::optional<std::uint32_t> SmallDecimal(std::string_view digits);

// The index an id line declares: the decimal digits after its first "index:",
// blanks and tabs after the colon skipped, up to the first non-digit. Nothing
// when the line has no "index:", no digit there, or more than 9 digits.
[[nodiscard]] std::optional<std::uint32_t> DeclaredIndex(std::string_view id_line);

// The digits of a language index line written exactly as "langidx:", blanks or
// tabs, one or more digits, blanks or tabs; nothing for a line of any other form.
[[nodiscard]] std::optional<std::string_view> LanguageIndexDigits(std::string_view line);

// A time H:MM:SS:mmm (hours of 1 to 6 digits, then exactly two, two and three
// digits, no range test) at the start of `text`, in milliseconds; on success
// `text` is moved past it.
[[nodiscard]] std::optional<std::int64_t> ReadTime(std::string_view& text);

// The time a delay line adds, in milliseconds: the line is exactly "delay:",
// blanks or tabs, an optional sign, a time, blanks or tabs. Nothing for a line
// of any other form.
[[nodiscard]] std::optional<std::int64_t> DelayOf(std::string_view line);

// The time of a timestamp line that begins with exactly "timestamp: " and has
// ", filepos: " right after its time; nothing for any other line.
[[nodiscard]] std::optional<std::int64_t> TimestampTimeOf(std::string_view line);

// "timestamp: HH:MM:SS:mmm, filepos: " and the filepos as nine lower-case
// hexadecimal digits. The hours take as many digits as they need, at least two;
// a time below zero is written as 00:00:00:000.
[[nodiscard]] std::string TimestampLine(std::int64_t time_ms, std::uint32_t filepos);

// The value as nine lower-case hexadecimal digits with leading zeros.
[[nodiscard]] std::string NineHexDigits(std::uint32_t value);

}  // namespace braidwell::index
