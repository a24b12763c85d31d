// Text lines of an index file: how they are read and written, and the line
// tests every index stage shares.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/File.h"

namespace braidwell::vobsub {

// An index file read whole, once, so that every stage that needs its lines
// reads them from memory; `path` names it in messages.
struct IndexText {
  std::string path;
  std::string bytes;
};
// Reads the file at `path` to its end. Throws IoError.
[[nodiscard]] IndexText ReadIndexText(const std::string& path);

// Whether a text's lines end in CR alone, as old Mac editors write them: its
// first kLineEndsSeen bytes (all of them when it is shorter) hold a CR and no
// LF. A CR among lines that end in LF or CR LF is a stray one.
inline constexpr std::size_t kLineEndsSeen = 64 * 1024;
[[nodiscard]] bool LinesEndInCrAlone(std::string_view text) noexcept;

// Reads 8-bit text line by line. A line ends at LF; every CR byte is left out
// of the line (before LF it is part of the line end, elsewhere it is dropped
// without ending the line). A text whose lines end in CR alone
// (LinesEndInCrAlone) is read as ffmpeg and VLC read it: a CR, an LF or a CR
// LF ends each line. A Ctrl-Z where a line would begin ends the file.
class LineReader {
 public:
  // Opens `path` for reading; throws IoError.
  explicit LineReader(const std::string& path);
  // Reads the bytes of `text`, which must outlive the reader; nothing throws.
  explicit LineReader(const IndexText& text) noexcept;

  // True when another line can be read.
  [[nodiscard]] bool HasLine();
  // Reads the next line; at the end of the file the line is empty. The view
  // stays valid until the next call of HasLine() or ReadLine().
  [[nodiscard]] std::string_view ReadLine();
  // The same, copied into `line`.
  void ReadLine(std::string& line);
  // The file's size as it is now (the text's, for a text); throws IoError.
  [[nodiscard]] std::int64_t file_size() {
    return file_ ? file_->Size() : static_cast<std::int64_t>(text_size_);
  }
  // True once a Ctrl-Z has ended the file with more text after it.
  [[nodiscard]] bool TextAfterCtrlZ() const noexcept { return text_after_ctrl_z_; }
  // True once a line read so far held a CR that is not part of a CR LF line
  // end (which the lines are read without).
  [[nodiscard]] bool LoneCarriageReturn() const noexcept { return lone_carriage_return_; }
  // True once the first line has shown that the lines end in CR alone.
  [[nodiscard]] bool CrLineEnds() const noexcept { return cr_line_ends_; }

 private:
  // Refills the buffer when it is used up; false at the end of the file.
  bool Fill();
  // Builds a line that spans buffer refills or holds stray CRs in line_.
  void AssembleLine();
  // Whether anything but line ends and Ctrl-Zs lies from here to the end of the file.
  bool TextFollows();
  // Reads a line that ends in CR, LF or CR LF into line_.
  void AssembleCrLine();

  std::optional<File> file_;  // nothing when a text in memory is read
  std::vector<char> buffer_;
  const char* data_ = nullptr;  // the buffer's bytes, or the text's
  std::size_t text_size_ = 0;
  std::size_t position_ = 0;
  std::size_t end_ = 0;
  std::string line_;
  bool ended_ = false;  // the end of the file or a Ctrl-Z has been reached
  bool text_after_ctrl_z_ = false;
  bool lone_carriage_return_ = false;
  bool cr_ends_buffer_ = false;  // the last buffer ended in a CR of the line being read
  bool first_line_read_ = false;
  bool cr_line_ends_ = false;
  bool after_cr_ = false;  // the last line ended in CR: an LF that follows belongs to it
};

// Appends the parts as one line ending in CR LF to `text`, as LineWriter
// writes it to a file.
void AppendLine(std::string& text, std::initializer_list<std::string_view> parts);

// Writes lines that end in CR LF, byte for byte otherwise.
class LineWriter {
 public:
  enum class Mode { kCreate, kAppend };
  // Creates (emptying) or opens for appending; throws IoError.
  LineWriter(const std::string& path, Mode mode);

  void WriteLine(std::string_view line);
  // Writes the parts one after another as one line.
  void WriteLine(std::initializer_list<std::string_view> parts);
  // Writes what is buffered and closes; a failure throws. Without Close() the
  // buffered tail is dropped, as befits an output that failed.
  void Close();

 private:
  void Flush();

  File file_;
  std::vector<char> buffer_;
};

// Whether players read the separator after a field's colon in `line` where
// Braidwell's readers read none: a tab right after a colon ("id:\ten"), or an
// id line with no blank after "id:" ("id:en"). ffmpeg, mplayer and VLC skip
// any blanks there, or none.
[[nodiscard]] bool LooseSeparator(std::string_view line);
// `text` with those separators as Braidwell's readers read them: every tab
// right after a colon a blank, a blank put after an id line's "id:". Line
// numbers hold; for a check that reads such an index as the players do,
// never for what the mux reads.
[[nodiscard]] IndexText WithSeparatorsAsBlanks(IndexText text);

// Whether a line begins with `key` (a word and its colon) written otherwise
// than exactly: in another letter case, or with blanks before the colon, as
// "Palette:" or "timestamp :". Players that compare keys byte for byte skip such a line.
[[nodiscard]] bool KeyWrittenOtherwise(std::string_view line, std::string_view key);
// `text` with every id line whose key is written otherwise (KeyWrittenOtherwise)
// beginning "id:", as mplayer reads them. Line numbers hold; for a check
// that reads such an index as the players do, never for what the mux reads.
[[nodiscard]] IndexText WithIdKeysMended(IndexText text);

// Byte-exact line tests; case matters.
[[nodiscard]] bool Contains(std::string_view line, std::string_view text);
[[nodiscard]] inline bool BeginsWith(std::string_view line, std::string_view text) {
  return line.starts_with(text);
}
// The first `count` characters, or the whole line when it is shorter.
[[nodiscard]] inline std::string_view FirstChars(std::string_view line, std::size_t count) {
  return line.substr(0, count);
}
// The last `count` characters, or the whole line when it is shorter.
[[nodiscard]] inline std::string_view LastChars(std::string_view line, std::size_t count) {
  return line.size() > count ? line.substr(line.size() - count) : line;
}

}  // namespace braidwell::vobsub
