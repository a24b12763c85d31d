// The renumbering of a merged .sub over arbitrary pack bytes and arbitrary
// streams per input: the plan applied to the file changes it exactly as the
// model of the stream rules says (only substream-number bytes of real packs,
// each to the number of its stream), and never its size; the mux's copy of
// the same inputs with the same plan gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "subdata/MuxSubData.h"
#include "support/StagedMux.h"
#include "vobsub/PackOwnership.h"

using namespace braidwell;

namespace {

constexpr std::size_t kPack = 2048;

// A real pack in the standard layout whose substream number is `number`.
void StampPack(std::string& data, std::size_t at, std::uint8_t number) {
  const unsigned char header[] = {0x00, 0x00, 0x01, 0xBA, 0x44, 0x00, 0x04, 0x00,
                                  0x04, 0x01, 0x01, 0x89, 0xC3, 0xF8, 0x00, 0x00,
                                  0x01, 0xBD, 0x07, 0xEC, 0x81, 0x80, 0x00};
  for (std::size_t i = 0; i < sizeof header; ++i) data[at + i] = static_cast<char>(header[i]);
  data[at + sizeof header] = static_cast<char>(number);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reader reader(data, size);
  const std::uint8_t flags = reader.U8();
  const int input_count = 1 + flags % 3;
  std::vector<vobsub::InputSpan> spans;
  std::vector<std::vector<fuzz::ReferenceStream>> model_streams;
  std::int64_t total = 0;
  for (int i = 0; i < input_count; ++i) {
    vobsub::InputSpan span;
    span.begin = total;
    total += static_cast<std::int64_t>(reader.U8() % 6) * kPack;
    span.end = total;
    const int streams = reader.U8() % 4;
    std::vector<fuzz::ReferenceStream> model;
    for (int s = 0; s < streams; ++s) {
      fuzz::ReferenceStream stream;
      stream.number = reader.U8();
      const std::uint8_t declared = reader.U8();
      if (declared != 0xFF) stream.declared = declared % 40;
      const int marks = reader.U8() % 4;
      for (int m = 0; m < marks; ++m) {
        // Around the span, in steps that reach inside packs; some wrap below 0.
        const auto step = static_cast<std::int16_t>(reader.U16());
        stream.fileposes.push_back(static_cast<std::uint32_t>(span.begin + step * 64));
      }
      span.streams.push_back({stream.number, stream.declared, stream.fileposes});
      model.push_back(stream);
    }
    spans.push_back(std::move(span));
    model_streams.push_back(std::move(model));
  }
  std::string bytes(reader.Rest());
  bytes.resize(static_cast<std::size_t>(total), '\0');
  if (flags & 8) {
    // Real packs with a few nearby numbers, so that tags and their absence both occur.
    for (std::size_t at = 0; at < bytes.size(); at += kPack) {
      StampPack(bytes, at, static_cast<std::uint8_t>(0x20 + (bytes[at + 100] & 0x07)));
    }
  }

  const std::string path = fuzz::Scratch().File("merged.sub");
  testing::WriteFile(path, bytes);
  testing::RecordingWindow window;
  testing::GatherSubstreamsPresent(path, spans, window);
  const vobsub::SubstreamPlan plan = vobsub::PlanSubstreams(spans);
  testing::ApplySubstreamPlan(path, plan, window);

  std::string model = bytes;
  for (int i = 0; i < input_count; ++i) {
    fuzz::ReferenceRenumberInput(model, spans[static_cast<std::size_t>(i)].begin,
                                 spans[static_cast<std::size_t>(i)].end,
                                 model_streams[static_cast<std::size_t>(i)]);
  }
  const std::string result = testing::ReadFile(path);
  fuzz::Check(result.size() == bytes.size(), "the file changed its size");
  fuzz::Check(result == model, "the substream numbers differ from the stream rules");

  // Each input's bytes as a file of its own, copied once with the plan.
  std::vector<subdata::OpenedSub> inputs;
  for (int i = 0; i < input_count; ++i) {
    const auto& span = spans[static_cast<std::size_t>(i)];
    const std::string input_path = fuzz::Scratch().File("in" + std::to_string(i) + ".sub");
    testing::WriteFile(input_path, std::string_view(bytes).substr(
                                       static_cast<std::size_t>(span.begin),
                                       static_cast<std::size_t>(span.end - span.begin)));
    inputs.push_back(subdata::OpenSub(input_path));
  }
  const std::string one_pass_path = fuzz::Scratch().File("one-pass.sub");
  OffsetTable offsets{};
  // Each input's runs planned on their own, as the mux's planner hands them over.
  const subdata::ChangesOf changes_of = [&](int k) {
    return subdata::InputChanges{
        vobsub::PlanSubstreams(std::span(spans).subspan(static_cast<std::size_t>(k - 1), 1)),
        {},
        {},
        nullptr};
  };
  subdata::MuxSubData(inputs, one_pass_path, changes_of, offsets, window);
  fuzz::Check(testing::ReadFile(one_pass_path) == result, "the mux's copy differs");
  return 0;
}
