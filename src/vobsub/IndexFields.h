// Every field of an index line that Braidwell reads or writes, each read in
// one place: the mux, the check and the split all call these.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace braidwell::vobsub {

// ---- Numbers ----

// The value of 1 to 9 decimal digits; nothing for no digit, more digits or any
// other character.
[[nodiscard]] std::optional<std::uint32_t> SmallDecimal(std::string_view digits);

// The value of a text of hexadecimal digits of either case, computed modulo
// 2^32 and returned as a signed 32-bit number: "FFFFFFFF" is -1, and of nine
// digits the first does not change the result. An empty text is 0. Any other
// character (a blank, a sign, a prefix) throws IoError ("No Hex-Number"),
// naming `source`, the index the text was read from.
[[nodiscard]] std::int32_t HexToInt(std::string_view text, const std::string& source = {});

// The value as nine lower-case hexadecimal digits with leading zeros.
[[nodiscard]] std::string NineHexDigits(std::uint32_t value);

// ---- Times ----

// A time H:MM:SS:mmm (hours of 1 to 6 digits, then exactly two, two and three
// digits, no range test) at the start of `text`, in milliseconds; on success
// `text` is moved past it.
[[nodiscard]] std::optional<std::int64_t> ReadTime(std::string_view& text);

// Milliseconds as HH:MM:SS:mmm, hours of at least two digits; below zero with a "-".
[[nodiscard]] std::string FormatTime(std::int64_t milliseconds);

// The time a delay line adds, in milliseconds: the line is exactly "delay:",
// blanks or tabs, an optional sign, a time, blanks or tabs. Nothing for a line
// of any other form.
[[nodiscard]] std::optional<std::int64_t> DelayOf(std::string_view line);

// ---- Timestamp lines ----

// A filepos is the last nine characters of a timestamp line, in hexadecimal:
// that is how the merge reads and moves it.
inline constexpr std::size_t kFileposDigits = 9;

// A line that begins with "timestamp:".
[[nodiscard]] inline bool IsTimestampLine(std::string_view line) {
  return line.starts_with("timestamp:");
}

// The time of a timestamp line that begins with exactly "timestamp: " and has
// ", filepos: " right after its time; nothing for any other line. This is the
// merge's strict reading, under which it rewrites a delayed line whole.
[[nodiscard]] std::optional<std::int64_t> TimestampTimeOf(std::string_view line);

// A timestamp line read field by field, as players read it: "timestamp:",
// blanks, the time, blanks, ",", blanks, "filepos:", blanks, then 1 to 9
// hexadecimal digits of either case whose value fits 32 bits, and nothing
// after them but blanks. The usual spelling is "timestamp: 00:00:01:000, filepos: 000000000".
struct TimestampFields {
  std::optional<std::int64_t> time;      // nothing when the time does not parse
  std::optional<std::uint32_t> filepos;  // nothing when the filepos does not parse
  std::size_t filepos_at = 0;            // where the filepos digits begin, when it parses
};
[[nodiscard]] TimestampFields ParseTimestampLine(std::string_view line);
// The time of a timestamp line read the players' looser way: after
// "timestamp:" and blanks, four runs of 1 to 9 digits joined by ":" (hours,
// minutes, seconds, milliseconds) and then a ",". Nothing when that is not
// what the line holds.
[[nodiscard]] std::optional<std::int64_t> LooseTimestampTime(std::string_view line);
// Whether ffmpeg's and VLC's scanf reading takes a timestamp line: "timestamp:",
// four decimal fields joined by ":" each after optional blanks, "," right after
// the last digit, blanks, "filepos:", blanks, an optional "0x", hex digits;
// anything after them is ignored.
[[nodiscard]] bool ScanfReadsTimestampLine(std::string_view line);
// How a filepos that Braidwell's readers refuse may still read in players:
// kHexPrefix for "0x" before its digits (ffmpeg and VLC take it, mplayer does
// not), kTrailingText for text after its digits (every player ignores it),
// kWide for more than nine digits (ffmpeg and VLC read them, mplayer does not).
enum class LooseFilepos { kNone, kHexPrefix, kTrailingText, kWide };
[[nodiscard]] LooseFilepos LooseFileposOf(std::string_view line);
// Whether a timestamp line's milliseconds have fewer than three digits, as
// "00:00:03:50": ffmpeg and mplayer then show the subtitle at another time.
[[nodiscard]] bool MillisecondsShort(std::string_view line);
// Whether a timestamp line's time has a field wider than ffmpeg reads: more
// than two digits of hours, minutes or seconds, or three of milliseconds.
[[nodiscard]] bool TimeFieldTooWide(std::string_view line);

// "timestamp: HH:MM:SS:mmm, filepos: " and the filepos as nine lower-case
// hexadecimal digits. The hours take as many digits as they need, at least two;
// a time below zero is written as 00:00:00:000.
[[nodiscard]] std::string TimestampLine(std::int64_t time_ms, std::uint32_t filepos);

// ---- Id lines ----

// An id line begins with "id: ".
[[nodiscard]] inline bool IsIdLine(std::string_view line) { return line.starts_with("id: "); }

// The language code of an id line as written: from after "id: " up to the
// first comma (or the end), blanks trimmed. "id: en, index: 0" gives "en",
// "id: yue, index: 3" gives "yue".
[[nodiscard]] std::string_view LanguageCode(std::string_view id_line);

// The index an id line declares: the decimal digits after its first "index:",
// blanks and tabs after the colon skipped, up to the first non-digit. Nothing
// when the line has no "index:", no digit there, or more than 9 digits.
[[nodiscard]] std::optional<std::uint32_t> DeclaredIndex(std::string_view id_line);

// The id line with its declared index (the digits above) replaced by `index`;
// a line without "index:" gets ", index: N" appended.
[[nodiscard]] std::string WithDeclaredIndex(std::string_view id_line, std::uint32_t index);

// The alt line of a stream, in any of its three spellings.
[[nodiscard]] inline bool IsAltLine(std::string_view line) {
  return line.starts_with("# alt") || line.starts_with(" alt:") || line.starts_with("alt: ");
}

// ---- Header settings ----

// The digits of a language index line written exactly as "langidx:", blanks or
// tabs, one or more digits, blanks or tabs; nothing for a line of any other form.
[[nodiscard]] std::optional<std::string_view> LanguageIndexDigits(std::string_view line);
// Their value, when they are 1 to 9 digits.
[[nodiscard]] std::optional<std::uint32_t> ParseLangIdx(std::string_view line);

// The text after a line's key ("size:" ...), blanks and tabs trimmed; empty
// when the line does not begin with the key.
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

// A palette entry as players read it: up to six hexadecimal digits, RGB.
// Nothing when the entry holds any other character or no digit.
[[nodiscard]] std::optional<std::uint32_t> ParsePaletteEntry(std::string_view entry);

// The 16 colours of a pair's palette, 0xRRGGBB each.
using Palette = std::array<std::uint32_t, 16>;
// The entries of a "palette:" line (SplitList) as colours; entries it lacks are
// black, as players leave them. Nothing when an entry is not a colour or there
// are more than 16.
[[nodiscard]] std::optional<Palette> ParsePalette(const std::vector<std::string>& entries);
// The entries written as a "palette:" line writes them: six lower-case digits
// each, separated by a comma and a blank.
[[nodiscard]] std::string FormatPalette(const Palette& palette);

// The custom colours of a "custom colors:" value when they are switched on:
// "ON, tridx: 1000, colors: 000000, ffffff, 808080, 000000".
struct CustomColours {
  std::string tridx;
  std::vector<std::string> colours;
};
[[nodiscard]] std::optional<CustomColours> ParseCustomColours(std::string_view value);

}  // namespace braidwell::vobsub
