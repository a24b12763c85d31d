// A whole mux of two arbitrary pairs. The outcome (success with its final
// message and warnings, refusal or failure, with its exact text) is the one the
// rules give for these bytes; the merged .sub is the concatenated inputs with
// every real pack renumbered to its stream as the rules assign it; the merged
// index follows the rules (langidx, delays); every merged index line ends in
// CR LF; and a mux that does not succeed leaves no new file in the folder.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "FuzzSupport.h"
#include "mux/Engine.h"

using namespace braidwell;

namespace {

// The input's parts: A.idx, A.sub, B.idx, B.sub, in this order.
constexpr std::string_view kSeparator = "\n==\n";

// What the rules give for the four files.
struct Expected {
  std::string message;  // a refusal, or the final message of a mux that succeeded
  std::string failure;  // the error report's text
  bool done = false;    // the mux succeeds, with these outputs:
  std::string sub;
  std::string idx;
};

// The "palette:" and "size:" values of a header (the lines before the first one
// that contains "index:"), blanks and tabs left out, letters in lower case.
std::pair<std::optional<std::string>, std::optional<std::string>> PictureSettings(
    const std::vector<std::string>& lines) {
  std::optional<std::string> palette, size;
  const auto value = [](const std::string& text) {
    std::string kept;
    for (const char c : text) {
      if (c != ' ' && c != '\t')
        kept += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return kept;
  };
  for (const auto& line : lines) {
    if (line.find("index:") != std::string::npos) break;
    if (!palette && line.starts_with("palette:")) palette = value(line.substr(8));
    if (!size && line.starts_with("size:")) size = value(line.substr(5));
  }
  return {palette, size};
}

Expected Model(std::string_view a_idx, std::string_view a_sub, std::string_view b_idx,
               std::string_view b_sub, const std::string& a_idx_path, const std::string& b_idx_path,
               const std::string& done_message) {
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
  const auto b_start = static_cast<std::int32_t>(a_sub.size());
  std::vector<fuzz::ReferenceStream> a_model, b_model;
  auto idx_lines = fuzz::ReferenceHeader(a_lines);
  const auto a_part = fuzz::ReferenceAppend(a_lines, 0, 0, &a_model);
  const auto b_part =
      a_part ? fuzz::ReferenceAppend(b_lines, a_streams, b_start, &b_model) : std::nullopt;
  if (!b_part) {
    expected.failure = "No Hex-Number.";
    return expected;
  }
  idx_lines.insert(idx_lines.end(), a_part->begin(), a_part->end());
  idx_lines.insert(idx_lines.end(), b_part->begin(), b_part->end());
  std::string sub = std::string(a_sub) + std::string(b_sub);
  fuzz::ReferenceRenumberInput(sub, 0, b_start, a_model);
  fuzz::ReferenceRenumberInput(sub, b_start, static_cast<std::int64_t>(sub.size()), b_model);
  expected.done = true;
  expected.sub = std::move(sub);
  expected.idx = fuzz::JoinCrLf(idx_lines);

  expected.message = done_message;
  if (streams > 32) {
    expected.message += "\rWarning: the merged pair has " + std::to_string(streams) +
                        " streams: players show at most 32, and ffmpeg refuses the whole pair";
  }
  const int b_streams = streams - a_streams;
  for (const auto& [count, path] : {std::pair{a_streams, a_idx_path}, {b_streams, b_idx_path}}) {
    if (count == 0) {
      expected.message += "\rWarning: " + path +
                          ": its index declares no stream (no \"id:\" line with \"index:\"), so "
                          "the merged pair shows nothing of it";
    }
  }
  for (const auto& [count, merged, path] :
       {std::tuple{a_streams, static_cast<int>(a_model.size()), a_idx_path},
        {b_streams, static_cast<int>(b_model.size()), b_idx_path}}) {
    if (count > 0 && merged < count) {
      expected.message +=
          "\rWarning: " + path + ": " + std::to_string(count) +
          (count == 1 ? " line holds" : " lines hold") + " \"index:\", but " +
          (merged == 0 ? std::string("none begins") : std::to_string(merged) + " begin") +
          " a stream (\"id: \" at the start), so the merged pair shows " +
          (merged == 0 ? std::string("nothing of it") : std::to_string(merged) + " of its streams");
    }
  }
  const auto a_settings = PictureSettings(a_lines);
  const auto b_settings = PictureSettings(b_lines);
  const bool palette = a_settings.first != b_settings.first;
  const bool size = a_settings.second != b_settings.second;
  if (palette || size) {
    expected.message +=
        "\rWarning: " + b_idx_path + ": its " +
        (palette && size ? "palette and frame size differ"
         : palette       ? "palette differs"
                         : "frame size differs") +
        " from the first input's; the merged pair shows it with the first "
        "input's colours and frame size" +
        (size ? " (braidwell-mux --fit-frame moves its subtitles into that frame)" : "");
  }
  return expected;
}

// Rounds a .sub part up to whole packs when asked, so that most runs get past
// the concatenation; without the flag, short blocks are tried too.
std::string SubPart(std::string_view bytes, bool whole_packs) {
  std::string sub(bytes);
  if (whole_packs) sub.resize((sub.size() + 2047) / 2048 * 2048, '\0');
  return sub;
}

// The same mux keeping each input's colours: it fails as the other does, and
// where it succeeds, its .sub differs only in the second input's bytes and
// its index only on the palette line.
void CheckColoursKept(const testing::TempDir& scratch, const std::string& kept_sub,
                      const std::string& kept_idx, std::size_t a_sub_size,
                      const std::string& kept_failure) {
  testing::RemoveFile(scratch.File("A.Muxed.idx"));
  testing::RemoveFile(scratch.File("A.Muxed.sub"));
  testing::RecordingWindow window;
  Engine engine(window);
  engine.SetInputs({scratch.File("A.idx"), scratch.File("B.idx")});
  engine.ButtonMuxClick();
  const auto failures = window.Calls("failure:");
  fuzz::Check(failures.empty() == kept_failure.empty(),
              "keeping colours fails where keeping the first palette does not, or the other way");
  if (!failures.empty()) return;
  const std::string sub = testing::ReadFile(scratch.File("A.Muxed.sub"));
  const std::string idx = testing::ReadFile(scratch.File("A.Muxed.idx"));
  fuzz::Check(sub.size() == kept_sub.size(), "keeping colours changed the .sub's size");
  fuzz::Check(sub.compare(0, a_sub_size, kept_sub, 0, a_sub_size) == 0,
              "keeping colours changed the first input's bytes");
  const auto without_palette = [](const std::string& text) {
    std::string kept;
    std::size_t at = 0;
    while (at < text.size()) {
      const std::size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
      if (text.compare(at, 8, "palette:") != 0) kept.append(text, at, end - at);
      at = end;
    }
    return kept;
  };
  fuzz::Check(without_palette(idx) == without_palette(kept_idx),
              "keeping colours changed the index beyond its palette line");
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
  // The .sub is found whatever the case of its extension.
  testing::WriteFile(scratch.File((flags & 4) ? "B.SuB" : "B.sub"), b_sub);
  const auto before = scratch.Entries();

  // The model describes the mux that keeps the first input's palette; the
  // mux that keeps each input's colours is held to it below.
  testing::RecordingWindow window;
  Engine engine(window);
  engine.KeepFirstPalette(true);
  engine.SetInputs({scratch.File("A.idx"), scratch.File("B.idx")});
  engine.ButtonMuxClick();

  const Expected expected =
      Model(a_idx, a_sub, b_idx, b_sub, scratch.File("A.idx"), scratch.File("B.idx"),
            "All done !\rGenerated Files : \r" + scratch.File("A.Muxed.sub") + "\r" +
                scratch.File("A.Muxed.idx"));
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
  fuzz::Check(window.Calls("message:") == (expected.message.empty()
                                               ? std::vector<std::string>{}
                                               : std::vector<std::string>{expected.message}),
              "the message differs from the rules'");
  if (!expected.done) {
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
  CheckColoursKept(scratch, sub, idx, a_sub.size(), failure);
  return 0;
}
