// Buffered line reading and writing for index files.
#include "vobsub/IndexLines.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace braidwell::vobsub {
namespace {

// The first buffer is what tells how the lines end.
constexpr std::size_t kBufferSize = kLineEndsSeen;
constexpr char kCtrlZ = '\x1A';

std::span<std::uint8_t> Bytes(std::vector<char>& buffer, std::size_t size) {
  return {reinterpret_cast<std::uint8_t*>(buffer.data()), size};
}

}  // namespace

LineReader::LineReader(const std::string& path)
    : file_(std::in_place, path, File::Mode::kRead), buffer_(kBufferSize), data_(buffer_.data()) {}

LineReader::LineReader(const IndexText& text) noexcept
    : data_(text.bytes.data()), text_size_(text.bytes.size()), end_(text.bytes.size()) {}

bool LineReader::Fill() {
  if (position_ < end_) return true;
  if (ended_) return false;
  if (!file_) {
    ended_ = true;
    return false;
  }
  position_ = 0;
  end_ = file_->ReadSome(Bytes(buffer_, buffer_.size()));
  if (end_ == 0) ended_ = true;
  return end_ > 0;
}

bool LinesEndInCrAlone(std::string_view text) noexcept {
  const std::string_view seen = text.substr(0, kLineEndsSeen);
  return seen.find('\r') != std::string_view::npos && seen.find('\n') == std::string_view::npos;
}

bool LineReader::HasLine() {
  if (!Fill()) return false;
  if (after_cr_) {
    after_cr_ = false;
    if (data_[position_] == '\n' && ++position_ == end_ && !Fill()) return false;
  }
  if (data_[position_] == kCtrlZ) {
    ended_ = true;
    text_after_ctrl_z_ = TextFollows();
    position_ = end_ = 0;
    return false;
  }
  return true;
}

bool LineReader::TextFollows() {
  // A Ctrl-Z at the very end, as DOS editors leave it, hides nothing.
  const auto only_line_ends = [](char c) { return c == kCtrlZ || c == '\r' || c == '\n'; };
  for (;;) {
    for (std::size_t at = position_; at < end_; ++at) {
      if (!only_line_ends(data_[at])) return true;
    }
    if (!file_) return false;
    position_ = 0;
    end_ = file_->ReadSome(Bytes(buffer_, buffer_.size()));
    if (end_ == 0) return false;
  }
}

std::string_view LineReader::ReadLine() {
  if (!HasLine()) return {};
  const char* start = data_ + position_;
  const std::size_t available = end_ - position_;
  if (!first_line_read_) {
    first_line_read_ = true;
    cr_line_ends_ = LinesEndInCrAlone({start, available});
  }
  if (cr_line_ends_) {
    AssembleCrLine();
    return line_;
  }
  const auto* newline = static_cast<const char*>(std::memchr(start, '\n', available));
  if (newline != nullptr) {
    // The usual line lies whole in the buffer and has no CR but the one of its
    // line end: it is handed out where it lies.
    const auto length = static_cast<std::size_t>(newline - start);
    const auto* cr = static_cast<const char*>(std::memchr(start, '\r', length));
    if (cr == nullptr || cr == newline - 1) {
      position_ += length + 1;
      return {start, cr == nullptr ? length : length - 1};
    }
  }
  AssembleLine();
  return line_;
}

void LineReader::ReadLine(std::string& line) { line = ReadLine(); }

void LineReader::AssembleLine() {
  line_.clear();
  while (Fill()) {
    const char* start = data_ + position_;
    const std::size_t available = end_ - position_;
    const auto* newline = static_cast<const char*>(std::memchr(start, '\n', available));
    const std::size_t length = newline ? static_cast<std::size_t>(newline - start) : available;
    // Every CR is left out: before LF it belongs to the line end, elsewhere it
    // is dropped without ending the line.
    std::string_view piece(start, length);
    // A CR that ended the last buffer is a line end's when this one starts the line's LF.
    if (cr_ends_buffer_ && length > 0) lone_carriage_return_ = true;
    cr_ends_buffer_ = false;
    for (std::size_t at = piece.find('\r'); at != std::string_view::npos; at = piece.find('\r')) {
      if (at + 1 < piece.size()) {
        lone_carriage_return_ = true;
      } else if (!newline) {
        cr_ends_buffer_ = true;
      }
      line_.append(piece.substr(0, at));
      piece.remove_prefix(at + 1);
    }
    line_.append(piece);
    position_ += length;
    if (newline) {
      ++position_;
      return;
    }
  }
}

void LineReader::AssembleCrLine() {
  line_.clear();
  while (Fill()) {
    const std::string_view piece(data_ + position_, end_ - position_);
    const std::size_t end = piece.find_first_of("\r\n");
    line_.append(piece.substr(0, end));
    if (end == std::string_view::npos) {
      position_ = end_;
      continue;
    }
    position_ += end + 1;
    after_cr_ = piece[end] == '\r';
    return;
  }
}

IndexText ReadIndexText(const std::string& path) {
  File file(path, File::Mode::kRead);
  IndexText text{path, {}};
  // The size is only a hint: the file is read to its end, as a line reader
  // would, through a buffer that stays in the processor's cache.
  text.bytes.reserve(static_cast<std::size_t>(std::max<std::int64_t>(file.Size(), 0)));
  std::vector<char> buffer(kBufferSize);
  while (const std::size_t n = file.ReadSome(Bytes(buffer, buffer.size()))) {
    text.bytes.append(buffer.data(), n);
  }
  file.Close();
  return text;
}

void AppendLine(std::string& text, std::initializer_list<std::string_view> parts) {
  for (const auto part : parts) text.append(part);
  text.append("\r\n");
}

bool Contains(std::string_view line, std::string_view text) {
  if (text.empty()) return true;
  // The search hops between occurrences of the text's last letter: letters are
  // rare beside the digits, blanks and colons that fill most index lines.
  std::size_t anchor = text.size() - 1;
  for (std::size_t at = text.size(); at-- > 0;) {
    const char c = text[at];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      anchor = at;
      break;
    }
  }
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  const std::size_t after = text.size() - anchor;
  for (const char* hit = begin + anchor; hit < end;) {
    hit = static_cast<const char*>(
        std::memchr(hit, text[anchor], static_cast<std::size_t>(end - hit)));
    if (hit == nullptr || static_cast<std::size_t>(end - hit) < after) return false;
    if (std::memcmp(hit - anchor, text.data(), text.size()) == 0) return true;
    ++hit;
  }
  return false;
}

LineWriter::LineWriter(const std::string& path, Mode mode)
    : file_(path, mode == Mode::kCreate ? File::Mode::kCreate : File::Mode::kAppend) {
  buffer_.reserve(kBufferSize);
}

void LineWriter::WriteLine(std::string_view line) { WriteLine({line}); }

void LineWriter::WriteLine(std::initializer_list<std::string_view> parts) {
  std::size_t length = 2;
  for (const auto part : parts) length += part.size();
  if (buffer_.size() + length > kBufferSize) Flush();
  if (length > kBufferSize) {
    // A long line goes straight through rather than through the buffer.
    for (const auto part : parts) {
      file_.WriteAll({reinterpret_cast<const std::uint8_t*>(part.data()), part.size()});
    }
  } else {
    for (const auto part : parts) buffer_.insert(buffer_.end(), part.begin(), part.end());
  }
  buffer_.push_back('\r');
  buffer_.push_back('\n');
}

void LineWriter::Flush() {
  if (buffer_.empty()) return;
  file_.WriteAll(Bytes(buffer_, buffer_.size()));
  buffer_.clear();
}

void LineWriter::Close() {
  Flush();
  file_.Close();
}

bool LooseSeparator(std::string_view line) {
  constexpr std::string_view kId = "id:";
  return line.find(":\t") != std::string_view::npos ||
         (line.starts_with(kId) && line.size() > kId.size() && line[kId.size()] != ' ');
}

namespace {

// Calls `mend(bytes, start, line)` for each line of `bytes` where the line
// reader begins one (after each LF, or after each CR or LF of a text whose
// lines end in CR alone); `line` runs to the line end, a CR before an LF
// included. `mend` may change the line's bytes but not add a line end.
template <typename Mend>
void ForEachLineStart(std::string& bytes, Mend mend) {
  const bool cr_alone = LinesEndInCrAlone(bytes);
  const char* const ends = cr_alone ? "\r\n" : "\n";
  for (std::size_t line = 0; line < bytes.size();) {
    const std::size_t end = std::min(bytes.find_first_of(ends, line), bytes.size());
    mend(bytes, line, std::string_view(bytes.data() + line, end - line));
    line = bytes.find_first_of(ends, line);
    line = line == std::string::npos ? bytes.size() : line + 1;
  }
}

}  // namespace

IndexText WithSeparatorsAsBlanks(IndexText text) {
  std::string& bytes = text.bytes;
  for (auto at = bytes.find(":\t"); at != std::string::npos; at = bytes.find(":\t", at + 1)) {
    bytes[at + 1] = ' ';
  }
  constexpr std::string_view kId = "id:";
  ForEachLineStart(bytes, [&](std::string& all, std::size_t start, std::string_view line) {
    if (line.starts_with(kId) && line.size() > kId.size() && line[kId.size()] != ' ' &&
        line[kId.size()] != '\r') {
      all.insert(start + kId.size(), 1, ' ');
    }
  });
  return text;
}

namespace {

// Where a key written otherwise ends, one past its colon; 0 when the line does not begin with it.
std::size_t KeyEnd(std::string_view line, std::string_view key) {
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  const std::string_view word = key.substr(0, key.size() - 1);
  if (line.size() < key.size()) return 0;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (lower(line[i]) != word[i]) return 0;
  }
  std::size_t at = word.size();
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  return at < line.size() && line[at] == ':' ? at + 1 : 0;
}

}  // namespace

bool KeyWrittenOtherwise(std::string_view line, std::string_view key) {
  return !line.starts_with(key) && KeyEnd(line, key) != 0;
}

IndexText WithIdKeysMended(IndexText text) {
  constexpr std::string_view kId = "id:";
  ForEachLineStart(text.bytes, [&](std::string& all, std::size_t start, std::string_view line) {
    if (KeyWrittenOtherwise(line, kId)) all.replace(start, KeyEnd(line, kId), kId);
  });
  return text;
}

}  // namespace braidwell::vobsub
