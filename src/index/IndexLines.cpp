// Buffered line reading and writing for index files.
#include "index/IndexLines.h"

#include <cstring>
#include <span>

namespace braidwell::index {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
// Ends the text when it stands at the start of a line; elsewhere in a line it is ordinary data.
constexpr char kCtrlZ = '\x1A';

// A view, not a copy: it holds only until the vector reallocates.
std::span<std::uint8_t> Bytes(std::vector<char>& buffer, std::size_t size) {
  return {reinterpret_cast<std::uint8_t*>(buffer.data()), size};
}

}  // namespace

LineReader::LineReader(const std::string& path)
    : file_(path, File::Mode::kRead), buffer_(kBufferSize) {}

// Makes at least one unread byte available, reading only when the buffer is used up. ended_ stays
// set, so the file is not read again after its end.
bool LineReader::Fill() {
  if (position_ < end_) return true;
  if (ended_) return false;
  position_ = 0;
  end_ = file_.ReadSome(Bytes(buffer_, buffer_.size()));
  if (end_ == 0) ended_ = true;
  return end_ > 0;
}

bool LineReader::HasLine() {
  if (!Fill()) return false;
  if (buffer_[position_] == kCtrlZ) {
    ended_ = true;
    // Drops the buffered rest too; otherwise Fill would still hand it out.
    position_ = end_ = 0;
    return false;
  }
  return true;
}

// A line may span several buffers, so pieces are appended until a LF is found. A last line without
// LF ends with the file and is still returned.
void LineReader::ReadLine(std::string& line) {
  line.clear();
  if (!HasLine()) return;
  while (Fill()) {
    const char* start = buffer_.data() + position_;
    const std::size_t available = end_ - position_;
    const auto* newline = static_cast<const char*>(std::memchr(start, '\n', available));
    const std::size_t length = newline ? static_cast<std::size_t>(newline - start) : available;
    // Every CR is left out: before LF it belongs to the line end, elsewhere it
    // is dropped without ending the line. The usual CR LF costs one search.
    const auto* cr = static_cast<const char*>(std::memchr(start, '\r', length));
    if (cr == nullptr) {
      line.append(start, length);
    } else if (cr == start + length - 1) {
      // Also covers a CR that ends the buffer while its LF comes with the next one.
      line.append(start, length - 1);
    } else {
      std::string_view piece(start, length);
      for (std::size_t at = piece.find('\r'); at != std::string_view::npos; at = piece.find('\r')) {
        line.append(piece.substr(0, at));
        piece.remove_prefix(at + 1);
      }
      line.append(piece);
    }
    position_ += length;
    if (newline) {
      // Steps over the LF, which is not part of the line.
      ++position_;
      return;
    }
  }
}

LineWriter::LineWriter(const std::string& path, Mode mode)
    : file_(path, mode == Mode::kCreate ? File::Mode::kCreate : File::Mode::kAppend) {
  buffer_.reserve(kBufferSize);
}

void LineWriter::WriteLine(std::string_view line) {
  // The 2 is for CR LF. Flushing before the buffer would outgrow its reserved size avoids
  // reallocation.
  if (buffer_.size() + line.size() + 2 > kBufferSize) {
    Flush();
    if (line.size() + 2 > kBufferSize) {
      // A long line goes straight through rather than through the buffer.
      file_.WriteAll({reinterpret_cast<const std::uint8_t*>(line.data()), line.size()});
      // Only the line end is left to buffer; the earlier lines were flushed first, so the order
      // holds.
      line = {};
    }
  }
  buffer_.insert(buffer_.end(), line.begin(), line.end());
  buffer_.push_back('\r');
  buffer_.push_back('\n');
}

void LineWriter::Flush() {
  if (buffer_.empty()) return;
  file_.WriteAll(Bytes(buffer_, buffer_.size()));
  buffer_.clear();
}

// Buffered lines must reach the file before it is closed.
void LineWriter::Close() {
  Flush();
  file_.Close();
}

}  // namespace braidwell::index
