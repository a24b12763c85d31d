// An index file read once, front to back, into what a check or a split needs:
// the header settings, the streams and where their lines lie, every filepos
// that parses, and the problems the index shows on its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vobsub/IndexFields.h"
#include "vobsub/IndexLines.h"
#include "vobsub/PairProblems.h"

namespace braidwell::vobsub {

struct Header {
  std::optional<FrameSize> frame_size;
  std::optional<std::vector<std::string>> palette;
  std::optional<CustomColours> custom_colours;  // only when switched on
  std::optional<std::uint32_t> langidx;
  int langidx_line = 0;  // 0: no langidx line
  std::optional<bool> forced_subs;
};

struct DelayLine {
  int line = 0;
  std::string text;                // as written after "delay:", trimmed
  std::optional<std::int64_t> ms;  // nothing when it does not parse
};

struct StreamReport {
  int line = 0;               // the id line
  std::string language;       // the code on the id line
  std::string language_name;  // from the mux's language table
  std::optional<std::uint32_t> declared_index;
  int subtitles = 0;                       // timestamp lines
  std::optional<std::int64_t> first_time;  // of the first timestamp line that parses
  std::optional<std::int64_t> last_time;   // of the last one
  // Of its pictures, those that start forced (IsForced); counted by a check,
  // which reads the pictures, once per picture however many lines name it.
  int forced = 0;
  std::int64_t packs = 0;  // whole packs it owns in the .sub
  std::vector<DelayLine> delays;
  // The colours (0xRRGGBB) its pictures show, each once, as first met; filled
  // by a check, which reads the pictures.
  std::vector<std::uint32_t> colours_shown;
};

// A timestamp line whose filepos parses.
struct TimestampRef {
  std::uint32_t filepos = 0;
  int line = 0;
  int stream = 0;                    // counted from 0 in the order of the id lines
  std::uint32_t filepos_at = 0;      // where the filepos's digits begin in the line
  std::optional<std::int64_t> time;  // in ms as written, delays left out; nothing if unparsable
};

// Where a stream's lines lie, as line numbers counted from 1. Its introduction
// is the empty line and the comments that stand right before its id line
// (from the first empty line of the run of empty and "#" lines before it); its
// section is the id line and every line after it up to the next stream's
// introduction or the end of the file.
struct StreamLines {
  int intro = 0;  // the first line of the introduction; the id line when it has none
  int id = 0;
  int end = 0;  // one past the section's last line
};

struct PairIndex {
  Header header;
  std::vector<StreamReport> streams;     // packs not counted yet
  std::vector<StreamLines> lines;        // one per stream
  std::vector<TimestampRef> timestamps;  // in line order
  std::vector<Problem> problems;         // in line order
  int line_count = 0;
  int header_end = 1;  // one past the header's last line: the first introduction
  // The first line whose separator players read otherwise (LooseSeparator); 0: none.
  int first_loose_separator_line = 0;
  // The id lines whose key is written otherwise (KeyWrittenOtherwise), such as "Id:".
  std::vector<int> id_key_lines;
};

// Reads the index at `path` with the index line rules (LF or CR LF, Ctrl-Z at
// a line's start ends the file). Header settings come from the lines before
// the first id line. No content is an error; the file layer's errors throw
// IoError.
[[nodiscard]] PairIndex ReadPairIndex(const std::string& path);
// The same of an index already read whole; throws only when memory runs out.
[[nodiscard]] PairIndex ReadPairIndex(const IndexText& text);

// The language code of each stream of the index at `path`, in order, as
// ReadPairIndex(path).streams[i].language gives it, the other lines only
// split off: for a caller that needs nothing else. Throws IoError.
[[nodiscard]] std::vector<std::string> ReadStreamLanguages(const std::string& path);

}  // namespace braidwell::vobsub
