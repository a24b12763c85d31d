// Shared pieces of the fuzz targets: a scratch folder, and small reference models of the index and
// subtitle-data rules against which the engine's results are checked.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/Fixtures.h"
#include "support/RecordingWindow.h"

namespace braidwell::fuzz {

// Stops the run with a description when a property does not hold; libFuzzer
// keeps the input that caused it.
[[noreturn]] void Fail(const std::string& what);
inline void Check(bool holds, const std::string& what) {
  if (!holds) Fail(what);
}

// The folder of this process's runs, on a memory file system when there is one;
// removed at exit.
[[nodiscard]] const testing::TempDir& Scratch();

// ---- Reference models, written from the rules, not from the engine's code ----

// The lines of 8-bit index text: a line ends at LF, every CR is left out, a
// Ctrl-Z where a line would begin ends the text, no empty line after a final LF.
[[nodiscard]] std::vector<std::string> ReferenceLines(std::string_view bytes);
// Lines written the way the engine writes them: each followed by CR LF.
[[nodiscard]] std::string JoinCrLf(const std::vector<std::string>& lines);
// True when every line of `bytes` ends in CR LF and no CR or LF stands alone.
[[nodiscard]] bool AllLinesEndInCrLf(std::string_view bytes);

[[nodiscard]] int ReferenceCountStreams(const std::vector<std::string>& lines);
// The header of an index as the merged index starts, its "langidx: N" line
// naming the merged number of the stream that declared N.
[[nodiscard]] std::vector<std::string> ReferenceHeader(const std::vector<std::string>& lines);
// Nullopt when the text is not hexadecimal.
[[nodiscard]] std::optional<std::uint32_t> ReferenceHex(std::string_view text);

// One stream of an input as the merged index lists it.
struct ReferenceStream {
  int number = 0;                         // on its id line in the merged index
  std::optional<std::uint32_t> declared;  // the index its own id line declared
  std::vector<std::uint32_t> fileposes;   // of its timestamp lines, moved
};

// The lines one input adds to the merged index, or nullopt for "No Hex-Number".
// `streams` (when given) receives the input's streams.
[[nodiscard]] std::optional<std::vector<std::string>> ReferenceAppend(
    const std::vector<std::string>& lines, int streams_before, std::int32_t start_offset,
    std::vector<ReferenceStream>* streams = nullptr);

// Gives every real subtitle pack that starts at begin + 2048 k inside [begin,
// end) of `data` the number of the stream of `streams` it belongs to.
void ReferenceRenumberInput(std::string& data, std::int64_t begin, std::int64_t end,
                            const std::vector<ReferenceStream>& streams);

// Where a real subtitle pack at `start` of `data` keeps its substream number,
// as an offset from `start`; nullopt for anything else.
[[nodiscard]] std::optional<std::size_t> ReferenceSubstreamOffset(std::string_view data,
                                                                  std::int64_t start);

// The messages of the error report table (without the full stop), plus the
// mux's own failures; "I/O error N" for any N.
[[nodiscard]] bool IsDocumentedFailure(std::string_view report_text);

// Pulls little-endian numbers off the front of a fuzz input.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}
  [[nodiscard]] std::uint32_t U32();
  [[nodiscard]] std::uint16_t U16();
  [[nodiscard]] std::uint8_t U8();
  [[nodiscard]] std::string_view Rest() const { return rest_; }
  // Up to the next `separator` (dropped), or the rest.
  [[nodiscard]] std::string_view Part(std::string_view separator);

 private:
  std::string_view rest_;
};

}  // namespace braidwell::fuzz
