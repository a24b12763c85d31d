// The fields of index lines that a pair check reads beyond those the merge
// reads (index/IndexFields.h, shared so that both read a line alike): whole
// timestamp lines, id lines, and the header settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace braidwell::pair {

// Milliseconds as HH:MM:SS:mmm, hours of at least two digits; below zero with a "-".
[[nodiscard]] std::string FormatTime(std::int64_t milliseconds);

// A line that begins with "timestamp:".
[[nodiscard]] inline bool IsTimestampLine(std::string_view line) {
  return line.starts_with("timestamp:");
}

// A timestamp line read field by field: "timestamp: " (one blank), the time,
// ", filepos: ", then 1 to 9 hexadecimal digits of either case whose value fits
// 32 bits, and nothing after them.
struct TimestampFields {
  std::optional<std::int64_t> time;      // nothing when the time does not parse
  std::optional<std::uint32_t> filepos;  // nothing when the filepos does not parse
  std::size_t filepos_at = 0;            // where the filepos digits begin, when it parses
};
[[nodiscard]] TimestampFields ParseTimestampLine(std::string_view line);

// An id line begins with "id: "; its language code is its characters 5 and 6.
[[nodiscard]] inline bool IsIdLine(std::string_view line) { return line.starts_with("id: "); }
[[nodiscard]] inline std::string_view LanguageCode(std::string_view id_line) {
  return id_line.substr(4, 2);
}
// The id line with its declared index (the digits above) replaced by `index`;
// a line without "index:" gets ", index: N" appended.
[[nodiscard]] std::string WithDeclaredIndex(std::string_view id_line, std::uint32_t index);

// The value of a language index line ("langidx:", blanks or tabs, 1 to 9
// digits, blanks or tabs); nothing for a line of any other form.
[[nodiscard]] std::optional<std::uint32_t> ParseLangIdx(std::string_view line);

// The text after a header line's key ("size:" ...), blanks and tabs trimmed.
[[nodiscard]] std::string_view SettingValue(std::string_view line, std::string_view key);

struct FrameSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
// "720x576", blanks allowed around the x.
[[nodiscard]] std::optional<FrameSize> ParseFrameSize(std::string_view value);
// A comma-separated list, each item trimmed of blanks and tabs.
[[nodiscard]] std::vector<std::string> SplitList(std::string_view value);
// "ON" or "OFF", either case; nothing for anything else.
[[nodiscard]] std::optional<bool> ParseOnOff(std::string_view value);

// The custom colours of a "custom colors:" value when they are switched on:
// "ON, tridx: 1000, colors: 000000, ffffff, 808080, 000000".
struct CustomColours {
  std::string tridx;
  std::vector<std::string> colours;
};
[[nodiscard]] std::optional<CustomColours> ParseCustomColours(std::string_view value);

}  // namespace braidwell::pair
