// Writing a stream's language, name and new times into its index's lines.
#include "edits/IndexEdits.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "vobsub/Ascii.h"
#include "vobsub/IndexFields.h"
#include "vobsub/IndexLines.h"

namespace braidwell::edits {
namespace {

constexpr char kCtrlZ = '\x1a';

// One line of the index as it lies in the bytes.
struct RawLine {
  std::string_view bytes;  // without its line end
  std::string_view end;    // "\r\n", "\n", "\r" (lines that end in CR alone), or nothing
  // The line as LineReader gives it, stray CRs left out: `bytes` itself, or
  // for a line that has one a copy kept by its SplitIndex (a copy of every
  // line was a fifth of a large index's edit).
  std::string_view seen;
};

struct SplitIndex {
  std::vector<RawLine> lines;
  std::string_view tail;  // from a Ctrl-Z that begins a line to the end, copied as it is
  // The lines' copies without their stray CRs; a deque, so that none moves.
  std::deque<std::string> without_crs;
};

SplitIndex SplitLines(std::string_view bytes) {
  SplitIndex split;
  // Room for every line at once: growing moves them all, a few times over.
  const bool cr_line_ends = vobsub::LinesEndInCrAlone(bytes);
  split.lines.reserve(
      static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), cr_line_ends ? '\r' : '\n')) +
      1);
  std::size_t position = 0;
  while (position < bytes.size()) {
    if (bytes[position] == kCtrlZ) {
      split.tail = bytes.substr(position);
      break;
    }
    if (cr_line_ends) {
      // As the line reader reads them: a CR, an LF or a CR LF ends each line.
      const std::size_t at = bytes.find_first_of("\r\n", position);
      std::size_t next = at == std::string_view::npos ? bytes.size() : at + 1;
      if (at != std::string_view::npos && bytes[at] == '\r' && next < bytes.size() &&
          bytes[next] == '\n') {
        ++next;
      }
      RawLine& raw = split.lines.emplace_back();
      raw.bytes = bytes.substr(position, std::min(at, bytes.size()) - position);
      raw.end = bytes.substr(raw.bytes.size() + position, next - position - raw.bytes.size());
      raw.seen = raw.bytes;
      position = next;
      continue;
    }
    const std::size_t lf = bytes.find('\n', position);
    const std::size_t next = lf == std::string_view::npos ? bytes.size() : lf + 1;
    std::string_view line = bytes.substr(position, next - position);
    std::size_t end_size = lf == std::string_view::npos ? 0 : 1;
    if (end_size == 1 && line.size() >= 2 && line[line.size() - 2] == '\r') end_size = 2;
    RawLine& raw = split.lines.emplace_back();
    raw.bytes = line.substr(0, line.size() - end_size);
    raw.end = line.substr(line.size() - end_size);
    raw.seen = raw.bytes;
    if (raw.bytes.find('\r') != std::string_view::npos) {
      std::string& copy = split.without_crs.emplace_back();
      std::ranges::copy_if(raw.bytes, std::back_inserter(copy), [](char c) { return c != '\r'; });
      raw.seen = copy;
    }
    position = next;
  }
  return split;
}

// The last edit that names `stream` or every stream.
template <typename Edit>
const Edit* LastEditFor(const std::vector<Edit>& edits, int stream) {
  const auto found = std::ranges::find_if(edits.rbegin(), edits.rend(), [&](const Edit& edit) {
    return !edit.stream || *edit.stream == stream;
  });
  return found == edits.rend() ? nullptr : &*found;
}

std::string WithLanguage(std::string_view id_line, std::string_view code) {
  const std::string_view written = vobsub::LanguageCode(id_line);
  const auto at = static_cast<std::size_t>(written.data() - id_line.data());
  std::string edited(id_line);
  edited.replace(at, written.size(), code);
  return edited;
}

// Writes to `edited` the line with its time replaced; false (`edited` then
// unspecified) when its time does not parse or stays the same. The caller's
// buffer is used again line after line, so that an edit of every line of a
// large index allocates nothing per line.
bool WithTime(std::string_view line, std::int64_t time_ms, std::string& edited) {
  std::string_view rest = line.substr(std::string_view("timestamp:").size());
  vobsub::SkipBlanks(rest);
  const std::size_t at = line.size() - rest.size();
  time_ms = std::max<std::int64_t>(time_ms, 0);
  const std::optional<std::int64_t> old_ms = vobsub::ReadTime(rest);
  if (!old_ms || *old_ms == time_ms) return false;
  const std::size_t length = line.size() - rest.size() - at;
  edited.assign(line);
  edited.replace(at, length, vobsub::FormatTime(time_ms));
  return true;
}

// The same with its filepos digits replaced; false when its filepos does not
// parse or stays the same.
bool WithFilepos(std::string_view line, std::uint32_t filepos, std::string& edited) {
  const vobsub::TimestampFields fields = vobsub::ParseTimestampLine(line);
  if (!fields.filepos || *fields.filepos == filepos) return false;
  std::size_t end = fields.filepos_at;
  while (end < line.size() && std::isxdigit(static_cast<unsigned char>(line[end])) != 0) ++end;
  edited.assign(line);
  edited.replace(fields.filepos_at, end - fields.filepos_at, vobsub::NineHexDigits(filepos));
  return true;
}

void CheckCount(std::size_t timestamps, std::size_t given, const char* what) {
  if (timestamps != given) {
    throw std::invalid_argument("EditIndex: " + std::to_string(given) + " " + what + " for " +
                                std::to_string(timestamps) + " timestamp lines");
  }
}

vobsub::IndexText Edit(const vobsub::IndexText& input, const InputEdits& edits,
                       std::optional<std::span<const NewTime>> new_times,
                       std::optional<std::span<const NewFilepos>> new_fileposes) {
  const SplitIndex split = SplitLines(input.bytes);
  const auto& lines = split.lines;
  if (new_times) {
    const auto timestamps = static_cast<std::size_t>(std::ranges::count_if(
        lines, [](const RawLine& line) { return vobsub::IsTimestampLine(line.seen); }));
    CheckCount(timestamps, new_times->size(), "new times");
    if (new_fileposes) CheckCount(timestamps, new_fileposes->size(), "new fileposes");
  }
  const auto first_end =
      std::ranges::find_if(lines, [](const RawLine& line) { return !line.end.empty(); });
  const std::string_view fallback_end = first_end == lines.end() ? "\r\n" : first_end->end;

  std::string out;
  out.reserve(input.bytes.size() + 64);
  const auto write = [&](std::string_view bytes, std::string_view end) {
    out.append(bytes);
    out.append(end);
  };
  int stream = -1;
  std::size_t timestamp = 0;
  bool size_written = !edits.frame.has_value();
  std::string moved_line;          // a timestamp line with its new time
  std::string placed_line;         // and its new filepos
  const NameEdit* name = nullptr;  // the current stream's
  bool alt_written = false;        // its alt line is written (added or replacing)
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const RawLine& line = lines[i];
    if (vobsub::IsIdLine(line.seen)) {
      ++stream;
      const LanguageEdit* language = LastEditFor(edits.languages, stream);
      name = LastEditFor(edits.names, stream);
      alt_written = false;
      write(language ? WithLanguage(line.seen, language->code) : line.bytes, line.end);
      if (!name) continue;
      // The name goes in place of the stream's first alt line, else right here.
      const auto block_end =
          std::find_if(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, lines.end(),
                       [](const RawLine& next) { return vobsub::IsIdLine(next.seen); });
      const bool has_alt =
          std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, block_end,
                      [](const RawLine& next) { return vobsub::IsAltLine(next.seen); });
      if (!has_alt) {
        if (line.end.empty()) out.append(fallback_end);
        write("alt: " + name->name, line.end.empty() ? std::string_view() : line.end);
        alt_written = true;
      }
    } else if (name && stream >= 0 && vobsub::IsAltLine(line.seen)) {
      if (!alt_written) write("alt: " + name->name, line.end);
      alt_written = true;
    } else if (!size_written && stream < 0 && line.seen.starts_with("size:")) {
      write(
          "size: " + std::to_string(edits.frame->width) + "x" + std::to_string(edits.frame->height),
          line.end);
      size_written = true;
    } else if (vobsub::IsTimestampLine(line.seen) && new_times) {
      const NewTime& time = (*new_times)[timestamp];
      NewFilepos filepos;
      if (new_fileposes) filepos = (*new_fileposes)[timestamp];
      ++timestamp;
      if (!time) continue;
      std::string_view written = line.bytes;
      const bool moved = WithTime(line.seen, *time, moved_line);
      if (moved) written = moved_line;
      if (filepos && WithFilepos(moved ? moved_line : line.seen, *filepos, placed_line)) {
        written = placed_line;
      }
      write(written, line.end);
    } else {
      write(line.bytes, line.end);
    }
  }
  out.append(split.tail);
  return {input.path, std::move(out)};
}

}  // namespace

vobsub::IndexText EditIndex(const vobsub::IndexText& input, const InputEdits& edits) {
  return Edit(input, edits, std::nullopt, std::nullopt);
}

vobsub::IndexText EditIndex(const vobsub::IndexText& input, const InputEdits& edits,
                            std::span<const NewTime> new_times) {
  return Edit(input, edits, new_times, std::nullopt);
}

vobsub::IndexText EditIndex(const vobsub::IndexText& input, const InputEdits& edits,
                            std::span<const NewTime> new_times,
                            std::span<const NewFilepos> new_fileposes) {
  if (new_fileposes.empty()) return Edit(input, edits, new_times, std::nullopt);
  return Edit(input, edits, new_times, new_fileposes);
}

std::optional<int> MergedDefaultStream(std::span<const InputEdits> inputs,
                                       std::span<const int> stream_counts) {
  int before = 0;
  for (std::size_t i = 0; i < inputs.size() && i < stream_counts.size(); ++i) {
    if (inputs[i].default_stream) return before + *inputs[i].default_stream;
    before += stream_counts[i];
  }
  return std::nullopt;
}

}  // namespace braidwell::edits
