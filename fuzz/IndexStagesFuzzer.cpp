// The index stages over arbitrary index bytes: the header copy (its language
// index line rewritten) and the stream block append (with an arbitrary
// streams-before number and start offset, delays applied) give exactly what
// the index rules give, the append reports the streams the rules see, every
// written line ends in CR LF, and the only failure is "No Hex-Number" where a
// filepos is not hexadecimal.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "core/Errors.h"
#include "index/AppendStreamBlocks.h"
#include "index/WriteIndexHeader.h"
#include "io/IoError.h"

using namespace braidwell;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reader reader(data, size);
  const int streams_before = reader.U8();
  const auto start_offset = static_cast<std::int32_t>(reader.U32());
  const std::string_view bytes = reader.Rest();

  const vobsub::IndexText input{"input.idx", std::string(bytes)};
  std::string merged;
  const auto lines = fuzz::ReferenceLines(bytes);
  testing::RecordingWindow window;

  index::WriteIndexHeader(input, merged, std::nullopt, window);
  const auto header = fuzz::ReferenceHeader(lines);
  const std::string written = merged;
  fuzz::Check(written == fuzz::JoinCrLf(header), "the header copy differs from the model");
  fuzz::Check(fuzz::AllLinesEndInCrLf(written), "a header line does not end in CR LF");

  std::vector<fuzz::ReferenceStream> model_streams;
  const auto appended = fuzz::ReferenceAppend(lines, streams_before, start_offset, &model_streams);
  try {
    const auto streams =
        index::AppendStreamBlocks(input, merged, streams_before, start_offset, window);
    fuzz::Check(appended.has_value(), "the append passed a filepos that is not hexadecimal");
    auto all = header;
    all.insert(all.end(), appended->begin(), appended->end());
    const std::string& result = merged;
    fuzz::Check(result == fuzz::JoinCrLf(all), "the appended stream blocks differ from the model");
    fuzz::Check(fuzz::AllLinesEndInCrLf(result), "an appended line does not end in CR LF");
    fuzz::Check(streams.size() == model_streams.size(), "the append reports another stream count");
    for (std::size_t s = 0; s < streams.size(); ++s) {
      fuzz::Check(streams[s].number == model_streams[s].number &&
                      streams[s].declared_index == model_streams[s].declared &&
                      streams[s].fileposes == model_streams[s].fileposes,
                  "the append reports a stream otherwise than the model");
    }
  } catch (const IoError& error) {
    fuzz::Check(!appended.has_value(), "the append failed on hexadecimal fileposes");
    fuzz::Check(std::string(error.what()) == "No Hex-Number",
                "a conversion error with another text");
  }
  return 0;
}
