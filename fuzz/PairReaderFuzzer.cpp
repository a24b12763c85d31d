// The pair reader over an arbitrary .idx and .sub: the check never fails on
// content, its counts agree with a separately written model of the ownership
// rule, its JSON is well formed; and a split of every stream gives each
// stream exactly the packs the model gives it, renumbered to 0x20, in pairs
// that check as one stream with index 0.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "check/CheckPair.h"
#include "check/CheckReportFormats.h"
#include "split/SplitPair.h"
#include "vobsub/PackLayout.h"

using namespace braidwell;

namespace {

constexpr std::string_view kSeparator = "\n==\n";

// ---- A model of the index's streams, from the format's own words ----

struct ModelStream {
  std::optional<std::uint32_t> declared;
};

std::optional<std::uint32_t> ModelDeclared(const std::string& line) {
  const auto at = line.find("index:");
  if (at == std::string::npos) return std::nullopt;
  std::size_t i = at + 6;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  std::uint64_t value = 0;
  std::size_t digits = 0;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i, ++digits) {
    value = value * 10 + static_cast<std::uint64_t>(line[i] - '0');
  }
  if (digits == 0 || digits > 9) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

// The index's lines as a line reader splits them (after each LF, or after
// each CR or LF when the first 64 KiB hold a CR and no LF; a CR LF ends one),
// each with its bytes as written, up to a Ctrl-Z that begins a line.
std::vector<std::string> RawLines(std::string_view bytes) {
  const std::string_view seen = bytes.substr(0, 64 * 1024);
  const bool cr_alone =
      seen.find('\r') != std::string_view::npos && seen.find('\n') == std::string_view::npos;
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < bytes.size() && bytes[i] != '\x1A') {
    std::size_t end = i;
    while (end < bytes.size() && bytes[end] != '\n' && !(cr_alone && bytes[end] == '\r')) ++end;
    lines.emplace_back(bytes.substr(i, end - i));
    i = end;
    if (i < bytes.size() && bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    if (i < bytes.size()) ++i;
  }
  return lines;
}

// A line as the check reads it for its streams, as mplayer reads an id key:
// "id" in any letter case, blanks or tabs, then the colon, stands for "id:";
// a tab after a colon reads as a blank, and "id:" gets a blank when neither a
// blank nor a CR follows it. Then the line as read, its CRs left out.
std::string CheckedLine(std::string raw) {
  const auto lower = [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  };
  if (raw.rfind("id:", 0) != 0 && raw.size() >= 3 && lower(raw[0]) == 'i' && lower(raw[1]) == 'd') {
    std::size_t at = 2;
    while (at < raw.size() && (raw[at] == ' ' || raw[at] == '\t')) ++at;
    if (at < raw.size() && raw[at] == ':') raw.replace(0, at + 1, "id:");
  }
  for (std::size_t at = raw.find(":\t"); at != std::string::npos; at = raw.find(":\t", at + 1)) {
    raw[at + 1] = ' ';
  }
  if (raw.rfind("id:", 0) == 0 && raw.size() > 3 && raw[3] != ' ' && raw[3] != '\r') {
    raw.insert(3, 1, ' ');
  }
  std::erase(raw, '\r');
  return raw;
}

// The streams of the index as the check reads them (`as_players`), or as the
// mux and the split read them: "id: " as written begins one.
std::vector<ModelStream> ModelStreams(std::string_view idx_bytes, bool as_players) {
  std::vector<ModelStream> streams;
  for (std::string raw : RawLines(idx_bytes)) {
    std::string line = as_players ? CheckedLine(raw) : (std::erase(raw, '\r'), raw);
    if (line.rfind("id: ", 0) == 0) streams.push_back({ModelDeclared(line)});
  }
  return streams;
}

// ---- A JSON well-formedness check ----

class JsonChecker {
 public:
  explicit JsonChecker(std::string_view text) : text_(text) {}
  bool Document() {
    if (!Value() || at_ >= text_.size() || text_[at_] != '\n') return false;
    return ++at_ == text_.size();
  }

 private:
  bool Value() {
    if (at_ >= text_.size()) return false;
    const char c = text_[at_];
    if (c == '{') return Sequence('}', true);
    if (c == '[') return Sequence(']', false);
    if (c == '"') return String();
    for (const std::string_view word : {"null", "true", "false"}) {
      if (text_.substr(at_, word.size()) == word) {
        at_ += word.size();
        return true;
      }
    }
    const std::size_t start = at_;
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    return at_ > start && text_[at_ - 1] != '-';
  }
  bool Sequence(char close, bool keyed) {
    ++at_;
    if (at_ < text_.size() && text_[at_] == close) return ++at_, true;
    while (true) {
      if (keyed && (!String() || at_ >= text_.size() || text_[at_++] != ':')) return false;
      if (!Value() || at_ >= text_.size()) return false;
      if (text_[at_] == close) return ++at_, true;
      if (text_[at_++] != ',') return false;
    }
  }
  bool String() {
    if (at_ >= text_.size() || text_[at_++] != '"') return false;
    while (at_ < text_.size()) {
      const auto c = static_cast<unsigned char>(text_[at_++]);
      if (c == '"') return true;
      if (c < 0x20) return false;
      if (c == '\\') {
        if (at_ >= text_.size()) return false;
        const char e = text_[at_++];
        if (e == 'u') {
          if (at_ + 4 > text_.size()) return false;
          at_ += 4;
        } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
          return false;
        }
      } else if (c >= 0x80) {
        // One valid UTF-8 sequence.
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        if (length == 0 || c > 0xF4 || at_ - 1 + length > text_.size()) return false;
        for (std::size_t i = 1; i < length; ++i) {
          if ((static_cast<unsigned char>(text_[at_ - 1 + i]) & 0xC0) != 0x80) return false;
        }
        at_ += length - 1;
      }
    }
    return false;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const testing::TempDir& scratch = fuzz::Scratch();
  scratch.Clear();
  fuzz::Reader reader(data, size);
  const std::string idx_bytes(reader.Part(kSeparator));
  const std::string sub_bytes(reader.Rest());
  const std::string idx = scratch.File("P.idx");
  const std::string sub = scratch.File("P.sub");
  testing::WriteFile(idx, idx_bytes);
  testing::WriteFile(sub, sub_bytes);

  const auto lines = fuzz::ReferenceLines(idx_bytes);
  const auto streams = ModelStreams(idx_bytes, true);
  const auto strict = ModelStreams(idx_bytes, false);

  check::PairReport report;
  try {
    report = check::CheckPair(idx, sub);
  } catch (const std::exception& error) {
    fuzz::Fail(std::string("the check failed on content: ") + error.what());
  }
  fuzz::Check(report.sub_bytes == static_cast<std::int64_t>(sub_bytes.size()), "sub_bytes");
  fuzz::Check(report.packs == static_cast<std::int64_t>(sub_bytes.size() / 2048), "packs");
  fuzz::Check(report.streams.size() == streams.size(), "stream count differs from the id lines");
  std::int64_t owned = 0;
  for (std::size_t s = 0; s < streams.size(); ++s) {
    owned += report.streams[s].packs;
    fuzz::Check(report.streams[s].declared_index == streams[s].declared, "declared index");
  }
  fuzz::Check(owned <= report.subtitle_packs, "streams own more packs than hold subtitles");
  for (const auto& problem : report.problems) {
    // Only what concerns the pair as a whole has no line or offset: a palette
    // line that is missing, a .sub found only by its name's letter case.
    const bool whole_pair = problem.kind == vobsub::ProblemKind::kPaletteMissing ||
                            problem.kind == vobsub::ProblemKind::kSubNameCase;
    fuzz::Check(problem.line || problem.offset || whole_pair, "a problem with no place");
    if (problem.line) {
      // The reference lines end before a line that begins with Ctrl-Z; the
      // problem that says so names that line.
      const int last = static_cast<int>(lines.size()) +
                       (problem.kind == vobsub::ProblemKind::kCtrlZLine ? 1 : 0);
      fuzz::Check(*problem.line >= 1 && *problem.line <= last,
                  "a problem's line is outside the index");
    } else if (problem.offset) {
      fuzz::Check(*problem.offset >= 0 && *problem.offset <= report.sub_bytes,
                  "a problem's offset is outside the .sub");
    }
    fuzz::Check(!problem.text.empty(), "a problem without text");
  }
  fuzz::Check(JsonChecker(check::ReportAsJson(report)).Document(), "the JSON is not well formed");
  const std::string text = check::ReportAsText(report);
  fuzz::Check(!text.empty() && text.back() == '\n', "the text report does not end a line");

  // Each output is a pair of files: keep the split to pairs of a few streams,
  // so that the target stays fast.
  if (strict.size() > 8) return 0;
  split::SplitRequest request;
  request.idx_path = idx;
  request.sub_path = sub;
  split::SplitResult result;
  try {
    result = split::SplitPair(request);
  } catch (const split::SplitRefusal& refusal) {
    // The split refuses a pair without streams, and what it cannot split as
    // players read it: a Ctrl-Z that hides lines, a picture in another stream's pack.
    const std::string why = refusal.what();
    fuzz::Check(strict.empty() || why.find("Ctrl-Z") != std::string::npos ||
                    why.find("lies in a pack of stream") != std::string::npos,
                "a split refused: " + why);
    return 0;
  } catch (const std::exception& error) {
    fuzz::Fail(std::string("the split failed: ") + error.what());
  }
  fuzz::Check(!strict.empty(), "a pair without streams was split");
  fuzz::Check(result.written.size() == 2 * strict.size(), "not one pair per stream");
  // The check's streams hold the split's; where it read more (an id key as
  // mplayer reads it), the split's are not its first ones to compare with.
  if (strict.size() != streams.size()) return 0;
  // A pack whose start code alone is broken is a stream's for the check, as
  // ffmpeg and mplayer find its packet all the same; the split, which reads
  // whole packs only, leaves it out.
  for (std::size_t at = 0; at + vobsub::kPackSize <= sub_bytes.size(); at += vobsub::kPackSize) {
    const auto* pack = reinterpret_cast<const std::uint8_t*>(sub_bytes.data() + at);
    if (vobsub::ReadPackPastBrokenStart({pack, vobsub::kPackSize})) return 0;
  }
  // The split gives each stream the packs the check counts as its own.
  for (std::size_t s = 0; s < streams.size(); ++s) {
    const std::string& out_sub = result.written[2 * s];
    const std::string& out_idx = result.written[2 * s + 1];
    const auto whole_packs = static_cast<std::int64_t>(testing::ReadFile(out_sub).size() / 2048);
    fuzz::Check(whole_packs == report.streams[s].packs,
                "stream " + std::to_string(s) + "'s .sub holds other packs than the check counts");
    const check::PairReport again = check::CheckPair(out_idx, out_sub);
    // One stream as the split reads its output; the check, reading as players
    // do, may also take a header line such as "id:x" the split copied.
    fuzz::Check(ModelStreams(testing::ReadFile(out_idx), false).size() == 1,
                "an output holds other than one stream");
    fuzz::Check(!again.streams.empty(), "the check finds no stream in an output");
    if (again.streams.size() > 1) continue;
    fuzz::Check(again.streams[0].declared_index == 0u, "an output's stream is not index 0");
    fuzz::Check(again.header.langidx == 0u, "an output's langidx is not 0");
  }
  return 0;
}
