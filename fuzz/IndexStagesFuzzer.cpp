// The index stages over arbitrary index bytes: the header copy, the stream
// block append (with an arbitrary streams-before number and start offset) and
// the stream start scan give exactly what the index rules give, every written
// line ends in CR LF, and the only failure is "No Hex-Number" where a filepos
// is not hexadecimal.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "core/Errors.h"
#include "index/AppendStreamBlocks.h"
#include "index/ScanStreamStarts.h"
#include "index/WriteIndexHeader.h"
#include "io/IoError.h"

using namespace braidwell;

namespace {

// Offsets as the concatenation leaves them, so the scan's untouched positions
// are visible.
OffsetTable StartingOffsets(std::uint32_t seed) {
  OffsetTable offsets{};
  for (std::size_t k = 0; k < offsets.size(); ++k) {
    offsets[k] = static_cast<std::int32_t>(seed * static_cast<std::uint32_t>(k + 1));
  }
  return offsets;
}

// Runs the scan on `path` and checks it against the model over `lines`.
void CheckScan(const std::string& path, const std::vector<std::string>& lines, std::uint32_t seed) {
  testing::RecordingWindow window;
  OffsetTable engine = StartingOffsets(seed);
  OffsetTable model = StartingOffsets(seed);
  const bool model_ok = fuzz::ReferenceScan(lines, model);
  bool engine_ok = true;
  try {
    index::ScanStreamStarts(path, engine, window);
  } catch (const ConvertError&) {
    engine_ok = false;
  }
  fuzz::Check(engine_ok == model_ok,
              "the scan fails where the model does not, or not where it does");
  fuzz::Check(engine == model, "the scan's stream starts differ from the model's");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reader reader(data, size);
  const int streams_before = reader.U8();
  const auto start_offset = static_cast<std::int32_t>(reader.U32());
  const std::uint32_t seed = reader.U32();
  const std::string_view bytes = reader.Rest();

  const testing::TempDir& scratch = fuzz::Scratch();
  const std::string input = scratch.File("input.idx");
  const std::string merged = scratch.File("merged.idx");
  testing::WriteFile(input, bytes);
  const auto lines = fuzz::ReferenceLines(bytes);
  testing::RecordingWindow window;

  index::WriteIndexHeader(input, merged, window);
  const auto header = fuzz::ReferenceHeader(lines);
  const std::string written = testing::ReadFile(merged);
  fuzz::Check(written == fuzz::JoinCrLf(header), "the header copy differs from the model");
  fuzz::Check(fuzz::AllLinesEndInCrLf(written), "a header line does not end in CR LF");

  const auto appended = fuzz::ReferenceAppend(lines, streams_before, start_offset);
  try {
    index::AppendStreamBlocks(input, merged, streams_before, start_offset, window);
    fuzz::Check(appended.has_value(), "the append passed a filepos that is not hexadecimal");
    auto all = header;
    all.insert(all.end(), appended->begin(), appended->end());
    const std::string result = testing::ReadFile(merged);
    fuzz::Check(result == fuzz::JoinCrLf(all), "the appended stream blocks differ from the model");
    fuzz::Check(fuzz::AllLinesEndInCrLf(result), "an appended line does not end in CR LF");
    CheckScan(merged, all, seed);
  } catch (const ConvertError& error) {
    fuzz::Check(!appended.has_value(), "the append failed on hexadecimal fileposes");
    fuzz::Check(std::string(error.what()) == "No Hex-Number",
                "a conversion error with another text");
  }

  // The scan over the raw input, where header lines can hold anything.
  CheckScan(input, lines, seed);
  return 0;
}
