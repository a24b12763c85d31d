/*
 * Copies one input's stream sections onto the end of the merged index in a single pass,
 * renumbering the streams and moving their file positions. An id line opens a stream and clears
 * the running delay; the delay and timestamp lines after it act on that stream, so the order of
 * lines matters. The returned streams carry the same moved positions that went into the text.
 */
#include "index/AppendStreamBlocks.h"

#include <string>

#include "vobsub/IndexFields.h"
#include "vobsub/IndexLines.h"
#include "vobsub/Languages.h"

namespace braidwell::index {

using vobsub::AppendLine;
using vobsub::BeginsWith;
using vobsub::DeclaredIndex;
using vobsub::DelayOf;
using vobsub::FirstChars;
using vobsub::HexToInt;
using vobsub::IsAltLine;
using vobsub::kFileposDigits;
using vobsub::LanguageName;
using vobsub::LastChars;
using vobsub::LineReader;
using vobsub::NineHexDigits;
using vobsub::TimestampLine;
using vobsub::TimestampTimeOf;
namespace {

constexpr std::size_t kIdPrefixLength = 15;
// 11 characters of "timestamp: ", 12 of HH:MM:SS:mmm and 11 of ", filepos: "; the fixed cut fits
// times with two-digit hours.
constexpr std::size_t kTimestampPrefixLength = 34;

// 64-bit sums of times and delays wrap rather than overflow.
std::int64_t WrappingSum(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

}  // namespace

std::vector<AppendedStream> AppendStreamBlocks(const vobsub::IndexText& text, std::string& merged,
                                               int streams_before, std::int32_t start_offset,
                                               Progress& progress) {
  LineReader input(text);
  std::vector<AppendedStream> streams;
  // The running delay of the current stream, and whether a delay line of it parsed.
  std::int64_t delay = 0;
  bool delayed = false;
  while (input.HasLine()) {
    progress.ProcessMessages();
    const std::string_view line = input.ReadLine();
    if (BeginsWith(line, "id: ")) {
      // Read before the push below, so with streams_before 3 the first id line gets 3 and the next
      // 4.
      const int number = streams_before + static_cast<int>(streams.size());
      AppendLine(merged, {});
      AppendLine(merged, {"# ", LanguageName(line.substr(4, 2))});
      AppendLine(merged, {FirstChars(line, kIdPrefixLength), std::to_string(number)});
      streams.push_back({number, DeclaredIndex(line), {}});
      delay = 0;
      delayed = false;
    } else if (BeginsWith(line, "# Decom") || BeginsWith(line, "# Vob/C") || IsAltLine(line)) {
      AppendLine(merged, {line});
    } else if (BeginsWith(line, "timesta")) {
      const auto filepos =
          static_cast<std::uint32_t>(HexToInt(LastChars(line, kFileposDigits), text.path));
      // Unsigned arithmetic makes a negative offset work: 0x1000 moved by -0x800 gives 0x800.
      const std::uint32_t moved = filepos + static_cast<std::uint32_t>(start_offset);
      // A timestamp line ahead of the first id line is still written, but has no stream to be
      // recorded in.
      if (!streams.empty()) streams.back().fileposes.push_back(moved);
      const auto time = delayed ? TimestampTimeOf(line) : std::nullopt;
      if (time) {
        AppendLine(merged, {TimestampLine(WrappingSum(*time, delay), moved)});
      } else {
        AppendLine(merged, {FirstChars(line, kTimestampPrefixLength), NineHexDigits(moved)});
      }
    } else if (!streams.empty() && BeginsWith(line, "delay:")) {
      if (const auto added = DelayOf(line)) {
        // Delays accumulate: 1000 followed by -250 shifts the later timestamps by 750.
        delay = WrappingSum(delay, *added);
        delayed = true;
      }
    }
  }
  return streams;
}

}  // namespace braidwell::index
