// Reference models and helpers for the fuzz targets.
#include "FuzzSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "vobsub/Languages.h"

namespace braidwell::fuzz {

namespace fs = std::filesystem;

// Ends the process with abort rather than an exception, so no catch in the code under test can
// swallow a failed property, and libFuzzer sees a crash and keeps the input. The message is
// flushed first because abort need not flush streams.
void Fail(const std::string& what) {
  std::fprintf(stderr, "\n*** property failed: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

// One directory serves the whole process: it is made at the first call and the reference stays
// valid until exit. /dev/shm is memory-backed on Linux, which spares the disk when every fuzz run
// writes files.
const testing::TempDir& Scratch() {
  static const testing::TempDir scratch(fs::is_directory("/dev/shm") ? "/dev/shm" : "");
  return scratch;
}

// Splits the text in one of two ways, chosen from its first 64 KiB. A last line without an ending
// is still returned, while an ending at the very end adds no empty line: a CR LF b gives a and b,
// and so does a CR LF b CR LF.
std::vector<std::string> ReferenceLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t i = 0;
  // Lines that end in CR alone (a CR and no LF in the first 64 KiB): a CR, an
  // LF or a CR LF ends each.
  const std::string_view seen = bytes.substr(0, 64 * 1024);
  if (seen.find('\r') != std::string_view::npos && seen.find('\n') == std::string_view::npos) {
    // The 0x1A ends the text only where a line would start. Within a line the inner loop keeps it
    // as an ordinary character.
    while (i < bytes.size() && bytes[i] != '\x1A') {
      std::string line;
      for (; i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n'; ++i) line += bytes[i];
      // Steps over the CR of a CR LF so that the next line steps over its LF, and the pair ends
      // one line instead of two. An LF can occur here only beyond the first 64 KiB.
      if (i < bytes.size() && bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      if (i < bytes.size()) ++i;
      lines.push_back(std::move(line));
    }
    return lines;
  }
  while (i < bytes.size() && bytes[i] != '\x1A') {
    std::string line;
    for (; i < bytes.size() && bytes[i] != '\n'; ++i) {
      // Every CR is dropped here, not just one before an LF: a CR b LF gives the line ab.
      if (bytes[i] != '\r') line += bytes[i];
    }
    if (i < bytes.size()) ++i;
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

// True for empty text, false for a lone CR, a lone LF or an unfinished last line. Text that passes
// comes back unchanged from ReferenceLines and JoinCrLf, unless a line starts with 0x1A.
bool AllLinesEndInCrLf(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) return false;
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) return false;
  }
  return bytes.empty() || bytes.ends_with("\r\n");
}

// Counts lines holding the text anywhere, each once. ReferenceAppend instead opens a stream at a
// line starting with id: and a blank, so the two numbers can differ for the same lines.
int ReferenceCountStreams(const std::vector<std::string>& lines) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("index:") != std::string::npos;
  }));
}

namespace {

// The index an id line declares: 1 to 9 digits after its first "index:" and
// any blanks or tabs.
std::optional<std::uint32_t> ReferenceDeclared(const std::string& line) {
  static const std::regex kDeclared(R"(^[ \t]*([0-9]+))");
  const std::size_t at = line.find("index:");
  std::smatch match;
  // The match refers into this string, so it has to be a named variable that outlives the reading
  // of match[1].
  const std::string rest = at == std::string::npos ? std::string() : line.substr(at + 6);
  if (at == std::string::npos || !std::regex_search(rest, match, kDeclared) ||
      match[1].length() > 9) {
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(std::stoul(match[1]));
}

}  // namespace

// Copies lines up to the first one holding index:, which is left out, or through the first one
// holding langidx:, whichever comes first. A well-formed langidx is turned from a declared index
// into a position among the id lines: with ids declaring 2 and 5, langidx: 5 becomes langidx: 1. A
// malformed one is copied as it stands, and ends the header too.
std::vector<std::string> ReferenceHeader(const std::vector<std::string>& lines) {
  static const std::regex kLanguageIndex(R"(^langidx:[ \t]*([0-9]+)[ \t]*$)");
  std::vector<std::string> header;
  for (const auto& line : lines) {
    if (line.find("langidx:") != std::string::npos) {
      std::smatch match;
      if (!std::regex_match(line, match, kLanguageIndex)) {
        header.push_back(line);
        break;
      }
      // More than nine digits name no stream.
      std::optional<std::uint32_t> wanted;
      if (match[1].length() <= 9) wanted = static_cast<std::uint32_t>(std::stoul(match[1]));
      int stream = 0;
      int found = -1;
      for (const auto& other : lines) {
        if (!other.starts_with("id: ")) continue;
        // The test of wanted matters: two empty optionals compare equal, so without it an
        // over-long langidx would match an id line that declares no index. Of several ids with the
        // same index the first wins.
        if (found < 0 && wanted && ReferenceDeclared(other) == wanted) found = stream;
        ++stream;
      }
      header.push_back("langidx: " + std::to_string(found < 0 ? 0 : found));
      break;
    }
    if (line.find("index:") != std::string::npos) break;
    header.push_back(line);
  }
  return header;
}

// Empty text gives 0, and a sign, blank or 0x prefix gives nullopt. Beyond eight digits only the
// low 32 bits remain: 100000001 gives 1.
std::optional<std::uint32_t> ReferenceHex(std::string_view text) {
  std::uint32_t value = 0;
  for (const char c : text) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return value;
}

namespace {

bool Begins(const std::string& line, std::string_view text) { return line.starts_with(text); }

bool IsAlt(const std::string& line) {
  return Begins(line, "# alt") || Begins(line, " alt:") || Begins(line, "alt: ");
}

// A line too short to hold nine characters after its keyword leaves part of timesta in the result,
// which ReferenceHex then rejects.
std::string Last9(const std::string& line) {
  return line.size() > 9 ? line.substr(line.size() - 9) : line;
}

}  // namespace

namespace {

// Milliseconds of the H:MM:SS:mmm captured as groups first to first + 3.
std::int64_t Milliseconds(const std::smatch& match, int first) {
  // The fields are not held to 59, so 01:75:00:000 counts as 135 minutes, or 8,100,000 ms.
  return ((std::stoll(match[first]) * 60 + std::stoll(match[first + 1])) * 60 +
          std::stoll(match[first + 2])) *
             1000 +
         std::stoll(match[first + 3]);
}

}  // namespace

// Rewrites one input's stream blocks with stream numbers continuing from streams_before and
// fileposes moved by start_offset. Lines of other kinds are dropped. A filepos that is not
// hexadecimal fails the whole input with nullopt and leaves *streams untouched; on success
// *streams receives what ReferenceRenumberInput needs.
std::optional<std::vector<std::string>> ReferenceAppend(const std::vector<std::string>& lines,
                                                        int streams_before,
                                                        std::int32_t start_offset,
                                                        std::vector<ReferenceStream>* streams) {
  static const std::regex kDelay(
      R"(^delay:[ \t]*([+-]?)([0-9]{1,6}):([0-9]{2}):([0-9]{2}):([0-9]{3})[ \t]*$)");
  static const std::regex kTime(
      R"(^timestamp: ([0-9]{1,6}):([0-9]{2}):([0-9]{2}):([0-9]{3}), filepos: )");
  std::vector<std::string> out;
  std::vector<ReferenceStream> found;
  std::optional<std::int64_t> delay;  // of the current stream, once one parsed
  for (const auto& line : lines) {
    if (Begins(line, "id: ")) {
      const int number = streams_before + static_cast<int>(found.size());
      out.emplace_back();
      out.push_back("# " +
                    std::string(vobsub::LanguageName(line.size() > 4 ? line.substr(4, 2) : "")));
      // The first 15 characters reach up to the number in a line such as id: en, index: 0, so with
      // two streams before it the line ends in index: 2. The declared index is kept separately,
      // from the unchanged line.
      out.push_back(line.substr(0, 15) + std::to_string(number));
      found.push_back({number, ReferenceDeclared(line), {}});
      delay.reset();
    } else if (Begins(line, "# Decom") || Begins(line, "# Vob/C") || IsAlt(line)) {
      out.push_back(line);
    } else if (Begins(line, "timesta")) {
      const auto filepos = ReferenceHex(Last9(line));
      if (!filepos) return std::nullopt;
      // Unsigned addition wraps modulo 2^32, so a negative offset subtracts.
      const std::uint32_t moved = *filepos + static_cast<std::uint32_t>(start_offset);
      if (!found.empty()) found.back().fileposes.push_back(moved);
      std::smatch match;
      char text[80];
      // A parsed delay of zero still takes this branch and rewrites the line in the fixed layout.
      // Times that would fall below zero become zero: 1 s with a delay of -2 s gives 00:00:00:000.
      if (delay && std::regex_search(line, match, kTime)) {
        const std::int64_t time = std::max<std::int64_t>(0, Milliseconds(match, 1) + *delay);
        std::snprintf(text, sizeof text, "timestamp: %02lld:%02lld:%02lld:%03lld, filepos: %09x",
                      static_cast<long long>(time / 3600000),
                      static_cast<long long>(time / 60000 % 60),
                      static_cast<long long>(time / 1000 % 60), static_cast<long long>(time % 1000),
                      static_cast<unsigned>(moved));
        out.emplace_back(text);
      } else {
        std::snprintf(text, sizeof text, "%09x", static_cast<unsigned>(moved));
        // The 34 characters are the line up to its filepos digits when the hours have two digits.
        // An offset of 0x100000 turns 000001000 into 000101000.
        out.push_back(line.substr(0, 34) + text);
      }
    } else if (Begins(line, "delay:") && !found.empty()) {
      std::smatch match;
      if (std::regex_match(line, match, kDelay)) {
        const std::int64_t added = Milliseconds(match, 2);
        // Delays of one stream add up and affect only the timestamps after them: +1000 ms and then
        // -250 ms leaves 750 ms. The next id line resets the sum.
        delay = delay.value_or(0) + (match[1] == "-" ? -added : added);
      }
    }
  }
  if (streams) *streams = std::move(found);
  return out;
}

// Overwrites the substream byte of the packs in [begin, end) in place, by one of three rules: a
// single stream takes every pack, declared indexes found in the data are mapped, or else fileposes
// decide. Fileposes and pack starts must both be positions in data.
void ReferenceRenumberInput(std::string& data, std::int64_t begin, std::int64_t end,
                            const std::vector<ReferenceStream>& streams) {
  if (streams.empty()) return;
  const auto number_of = [&](std::size_t stream) {
    return static_cast<char>(0x20 + streams[stream].number);
  };
  std::vector<std::int64_t> packs;  // the starts of the real packs of the span
  std::vector<bool> present(256);
  // Packs are looked for only at steps of 2048 from begin, and a partial one at the end is left
  // alone.
  for (std::int64_t at = begin; at + 2048 <= end; at += 2048) {
    if (const auto offset = ReferenceSubstreamOffset(data, at)) {
      packs.push_back(at);
      present[static_cast<unsigned char>(data[static_cast<std::size_t>(at) + *offset])] = true;
    }
  }
  const auto byte_at = [&](std::int64_t pack) -> char& {
    // The offset exists for every start in packs, and stays the same after a rewrite because the
    // byte lies behind all header bytes that locate it.
    return data[static_cast<std::size_t>(pack) + *ReferenceSubstreamOffset(data, pack)];
  };
  if (streams.size() == 1) {
    for (const std::int64_t pack : packs) byte_at(pack) = number_of(0);
    return;
  }
  // Tagged: two or more numbers present that name declared indexes.
  int tags = 0;
  for (int value = 0; value < 256; ++value) {
    const bool declared =
        std::any_of(streams.begin(), streams.end(), [&](const ReferenceStream& s) {
          // Compared at full width, so a declared index of 256 gives 288 and matches no byte
          // instead of wrapping to 0x20.
          return s.declared &&
                 0x20 + std::uint64_t{*s.declared} == static_cast<std::uint64_t>(value);
        });
    if (declared && present[static_cast<std::size_t>(value)]) ++tags;
  }
  // With declared indexes 0 and 4 and new numbers 2 and 3, byte 0x20 becomes 0x22 and 0x24 becomes
  // 0x23. Packs whose byte names no declared index keep it, and the first of streams sharing an
  // index wins.
  if (tags >= 2) {
    for (const std::int64_t pack : packs) {
      const auto value = static_cast<unsigned char>(byte_at(pack));
      for (std::size_t s = 0; s < streams.size(); ++s) {
        if (streams[s].declared && 0x20 + std::uint64_t{*streams[s].declared} == value) {
          byte_at(pack) = number_of(s);
          break;
        }
      }
    }
    return;
  }
  // Untagged: the greatest filepos at or below a pack's start names its stream.
  struct Mark {
    std::int64_t filepos;
    std::size_t stream;
  };
  std::vector<Mark> marks;
  for (std::size_t s = 0; s < streams.size(); ++s) {
    for (const std::uint32_t filepos : streams[s].fileposes) {
      if (filepos >= begin && filepos < end) marks.push_back({filepos, s});
    }
  }
  if (marks.empty()) return;
  // At equal fileposes the later stream wins. With marks at 0 for stream 0 and 4096 for stream 1,
  // packs 0 and 2048 go to stream 0 and those from 4096 on to stream 1.
  const auto later = [](const Mark& a, const Mark& b) {
    return a.filepos != b.filepos ? a.filepos > b.filepos : a.stream > b.stream;
  };
  for (const std::int64_t pack : packs) {
    const Mark* owner = nullptr;
    for (const Mark& mark : marks) {
      if (mark.filepos <= pack && (owner == nullptr || later(mark, *owner))) owner = &mark;
    }
    if (owner == nullptr) {
      // Before the smallest filepos: its stream (the last of equal ones).
      for (const Mark& mark : marks) {
        if (owner == nullptr || mark.filepos < owner->filepos ||
            (mark.filepos == owner->filepos && mark.stream > owner->stream)) {
          owner = &mark;
        }
      }
    }
    byte_at(pack) = number_of(owner->stream);
  }
}

// Walks the pack header, any system headers or padding, and the private stream 1 packet header to
// the byte behind them. The result counts from the pack's start and is below 2048, so a caller may
// index with it; anything malformed or cut off gives nullopt.
std::optional<std::size_t> ReferenceSubstreamOffset(std::string_view data, std::int64_t start) {
  if (start < 0 || start + 2048 > static_cast<std::int64_t>(data.size())) return std::nullopt;
  const std::string_view pack = data.substr(static_cast<std::size_t>(start), 2048);
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(pack[at]); };
  const auto code_at = [&](std::size_t at, unsigned char id) {
    // The bound comes first, so a position pushed past the pack by a large length simply fails to
    // match and ends the walk.
    return at + 4 <= 2048 && byte(at) == 0 && byte(at + 1) == 0 && byte(at + 2) == 1 &&
           byte(at + 3) == id;
  };
  if (!code_at(0, 0xBA)) return std::nullopt;
  std::size_t q = 0;
  if ((byte(4) & 0xC0) == 0x40) {
    q = 14 + (byte(13) & 7u);  // MPEG-2, with its stuffing
  } else if ((byte(4) & 0xF0) == 0x20) {
    q = 12;  // MPEG-1
  } else {
    return std::nullopt;
  }
  // System headers and padding packets may stand before the subtitle packet.
  while (code_at(q, 0xBB) || code_at(q, 0xBE)) {
    if (q + 6 > 2048) return std::nullopt;
    // The length is big-endian and excludes the six bytes before it: 00 12 moves q by 24. Each
    // pass advances by at least six, so the loop ends.
    q += 6 + (static_cast<std::size_t>(byte(q + 4)) * 256 + byte(q + 5));
  }
  if (!code_at(q, 0xBD) || q + 6 > 2048) return std::nullopt;
  std::size_t h = q + 6;
  if (h >= 2048) return std::nullopt;
  std::size_t target = 0;
  if ((byte(h) & 0xC0) == 0x80) {
    if (h + 3 > 2048) return std::nullopt;
    // The byte at h + 2 is the length of the optional header fields: with h at 20 and a length of
    // 5 the target is 28.
    target = h + 3 + byte(h + 2);
  } else {
    // MPEG-1 packet header: up to 16 stuffing bytes, a buffer size, time stamps.
    for (int stuffing = 0; h < 2048 && byte(h) == 0xFF && stuffing < 16; ++stuffing) ++h;
    if (h < 2048 && (byte(h) & 0xC0) == 0x40) h += 2;
    if (h >= 2048) return std::nullopt;
    // The high bits tell how many time stamp bytes to skip: five for one stamp, ten for two, and a
    // lone 0x0F stands for none.
    if ((byte(h) & 0xF0) == 0x20) {
      target = h + 5;
    } else if ((byte(h) & 0xF0) == 0x30) {
      target = h + 10;
    } else if (byte(h) == 0x0F) {
      target = h + 1;
    } else {
      return std::nullopt;
    }
  }
  if (target >= 2048) return std::nullopt;
  return target;
}

bool IsDocumentedFailure(std::string_view text) {
  static constexpr std::string_view kTable[] = {
      "File not found.",
      "Invalid filename.",
      "Too many open files.",
      "File access denied.",
      "Read beyond end of file.",
      "Disk full.",
      "No Hex-Number.",
      "The merged subtitle data would exceed 2 GiB.",
      "Changed while it was read.",
  };
  if (std::find(std::begin(kTable), std::end(kTable), text) != std::end(kTable)) return true;
  if (text.starts_with("I/O error ") && text.ends_with(".")) {
    // Ten characters of prefix and the final dot are cut off: I/O error 5. leaves 5, and a message
    // without a number leaves nothing and is refused.
    const std::string_view number = text.substr(10, text.size() - 11);
    return !number.empty() &&
           std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
  }
  return text.starts_with("The file ") && text.ends_with(" already exists.");
}

// Little-endian; bytes missing at the end of the input count as zero, so 01 02 alone gives 0x0201.
std::uint32_t Reader::U32() {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(U8()) << (8 * i);
  return value;
}

std::uint16_t Reader::U16() {
  // Read in a statement of its own because the operands of | have no fixed order of evaluation,
  // and the two bytes could otherwise swap.
  const std::uint16_t low = U8();
  return static_cast<std::uint16_t>(low | (U8() << 8));
}

std::uint8_t Reader::U8() {
  if (rest_.empty()) return 0;
  const auto value = static_cast<std::uint8_t>(rest_.front());
  rest_.remove_prefix(1);
  return value;
}

// Takes the text before the separator and consumes the separator too. Without one it takes all
// that is left, and later calls return empty parts. The result is a view of the input, not a copy.
std::string_view Reader::Part(std::string_view separator) {
  const auto at = rest_.find(separator);
  const std::string_view part = rest_.substr(0, at);
  rest_.remove_prefix(at == std::string_view::npos ? rest_.size() : at + separator.size());
  return part;
}

}  // namespace braidwell::fuzz
