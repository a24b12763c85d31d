// A whole mux of two arbitrary pairs. The outcome (success, refusal or
// failure, with its exact text) is the one the rules give for these bytes; a
// merged .sub differs from the concatenated inputs only at substream-number
// bytes of real packs; every merged index line ends in CR LF; and a mux that
// does not succeed leaves no new file in the folder.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "mux/Engine.h"

using namespace braidwell;

namespace {

// The input's parts: A.idx, A.sub, B.idx, B.sub, in this order.
constexpr std::string_view kSeparator = "\n==\n";

// What the rules give for the four files.
struct Expected {
  std::string message;  // a refusal
  std::string failure;  // the error report's text
  std::string sub;      // the outputs of a successful mux
  std::string idx;
};

Expected Model(std::string_view a_idx, std::string_view a_sub, std::string_view b_idx,
               std::string_view b_sub) {
  Expected expected;
  const auto a_lines = fuzz::ReferenceLines(a_idx);
  const auto b_lines = fuzz::ReferenceLines(b_idx);
  const int a_streams = fuzz::ReferenceCountStreams(a_lines);
  const int streams = a_streams + fuzz::ReferenceCountStreams(b_lines);
  if (streams < 2 || streams > 99) {
    expected.message = "The number of total vobsubs is bigger than 99 !";
    return expected;
  }
  if (a_sub.size() % 2048 != 0 || b_sub.size() % 2048 != 0) {
    expected.failure = "Read beyond end of file.";
    return expected;
  }
  OffsetTable offsets{};
  offsets[2] = static_cast<std::int32_t>(a_sub.size());
  offsets[3] = static_cast<std::int32_t>(a_sub.size() + b_sub.size());

  auto idx_lines = fuzz::ReferenceHeader(a_lines);
  const auto a_part = fuzz::ReferenceAppend(a_lines, 0, offsets[1]);
  const auto b_part = a_part ? fuzz::ReferenceAppend(b_lines, a_streams, offsets[2]) : std::nullopt;
  if (!b_part) {
    expected.failure = "No Hex-Number.";
    return expected;
  }
  idx_lines.insert(idx_lines.end(), a_part->begin(), a_part->end());
  idx_lines.insert(idx_lines.end(), b_part->begin(), b_part->end());
  if (!fuzz::ReferenceScan(idx_lines, offsets)) {
    expected.failure = "No Hex-Number.";
    return expected;
  }
  std::string sub = std::string(a_sub) + std::string(b_sub);
  for (int k = 2; k <= streams; ++k) {
    const std::string failure = fuzz::ReferenceRenumber(sub, offsets[k], offsets[k + 1], k - 1);
    if (!failure.empty()) {
      expected.failure = failure + ".";
      return expected;
    }
  }
  expected.sub = std::move(sub);
  expected.idx = fuzz::JoinCrLf(idx_lines);
  return expected;
}

// Rounds a .sub part up to whole packs when asked, so that most runs get past
// the concatenation; without the flag, short blocks are tried too.
std::string SubPart(std::string_view bytes, bool whole_packs) {
  std::string sub(bytes);
  if (whole_packs) sub.resize((sub.size() + 2047) / 2048 * 2048, '\0');
  return sub;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reader reader(data, size);
  const std::uint8_t flags = reader.U8();
  const std::string a_idx(reader.Part(kSeparator));
  const std::string a_sub = SubPart(reader.Part(kSeparator), (flags & 1) == 0);
  const std::string b_idx(reader.Part(kSeparator));
  const std::string b_sub = SubPart(reader.Part(kSeparator), (flags & 2) == 0);

  const testing::TempDir& scratch = fuzz::Scratch();
  scratch.Clear();
  testing::WriteFile(scratch.File("A.idx"), a_idx);
  testing::WriteFile(scratch.File("A.sub"), a_sub);
  testing::WriteFile(scratch.File("B.idx"), b_idx);
  testing::WriteFile(scratch.File("B.sub"), b_sub);
  const auto before = scratch.Entries();

  testing::RecordingWindow window;
  Engine engine(window);
  engine.SetInputs({scratch.File("A.idx"), scratch.File("B.idx")});
  engine.ButtonMuxClick();

  const Expected expected = Model(a_idx, a_sub, b_idx, b_sub);
  const auto failures = window.Calls("failure:");
  const std::string failure = failures.empty() ? "" : failures.front();
  fuzz::Check(failures.size() <= 1, "more than one failure reported");
  fuzz::Check(failure.empty() || fuzz::IsDocumentedFailure(failure),
              "undocumented failure: " + failure);
  fuzz::Check(failure == expected.failure,
              "failure '" + failure + "' where the rules give '" + expected.failure + "'");
  // A failure after the controls were disabled is reported once they are back.
  const bool disabled = !window.Calls("enabled:").empty();
  fuzz::Check(failure.empty() || !disabled || window.calls[window.calls.size() - 2] == "enabled:1",
              "a failure was reported before the controls came back");

  if (!expected.message.empty() || !expected.failure.empty()) {
    if (!expected.message.empty()) {
      fuzz::Check(window.Calls("message:") == std::vector<std::string>{expected.message},
                  "the refusal's message differs");
    }
    fuzz::Check(scratch.Entries() == before, "a mux that did not succeed left a file behind");
    return 0;
  }
  fuzz::Check(window.Calls("enabled:") == std::vector<std::string>{"0", "1"},
              "controls not disabled, then enabled");
  const std::string sub = testing::ReadFile(scratch.File("A.Muxed.sub"));
  const std::string idx = testing::ReadFile(scratch.File("A.Muxed.idx"));
  fuzz::Check(sub.size() == a_sub.size() + b_sub.size(), "the merged .sub has the wrong size");
  fuzz::Check(sub == expected.sub, "the merged .sub differs from the renumbered concatenation");
  fuzz::Check(idx == expected.idx, "the merged index differs from the rules");
  fuzz::Check(fuzz::AllLinesEndInCrLf(idx), "a merged index line does not end in CR LF");
  auto with_outputs = before;
  with_outputs.insert(with_outputs.begin(), {"A.Muxed.idx", "A.Muxed.sub"});
  std::sort(with_outputs.begin(), with_outputs.end());
  fuzz::Check(scratch.Entries() == with_outputs, "a temporary file stayed behind");
  return 0;
}
