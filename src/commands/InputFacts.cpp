// An input's streams and counts, and the marks of its row.
#include "commands/InputFacts.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "check/CheckPair.h"
#include "core/ReportText.h"
#include "io/File.h"
#include "io/Paths.h"
#include "mux/BatchReport.h"
#include "vobsub/PairIndex.h"
#include "vobsub/SubFileLookup.h"

namespace braidwell::commands {
namespace {

// Keeps the order of the reports, so an entry's position is still its place among the streams.
std::vector<StreamFacts> StreamsOf(const std::vector<vobsub::StreamReport>& reports) {
  std::vector<StreamFacts> streams;
  for (const vobsub::StreamReport& report : reports) {
    streams.push_back({report.language, report.language_name, report.subtitles, report.forced});
  }
  return streams;
}

std::string Lower(std::string text) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which
  // bytes above 127 would be where char is signed.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The palettes as a player reads them: the same colours, whatever the case of their digits.
bool SamePalette(const std::optional<std::vector<std::string>>& a,
                 const std::optional<std::vector<std::string>>& b) {
  // Two missing palettes count as the same, a missing one against a present one as different. Past
  // this line both can be dereferenced.
  if (!a || !b) return a.has_value() == b.has_value();
  // Equal lengths are needed before the loop, which indexes both lists by the length of `a`.
  if (a->size() != b->size()) return false;
  for (std::size_t i = 0; i < a->size(); ++i) {
    if (Lower((*a)[i]) != Lower((*b)[i])) return false;
  }
  return true;
}

std::string SizeText(const std::optional<vobsub::FrameSize>& size) {
  if (!size) return "none";
  return std::to_string(size->width) + "x" + std::to_string(size->height);
}

bool SameSize(const std::optional<vobsub::FrameSize>& a,
              const std::optional<vobsub::FrameSize>& b) {
  // As with the palettes, an absent size matches only another absent one.
  if (!a || !b) return a.has_value() == b.has_value();
  return a->width == b->width && a->height == b->height;
}

// Relies on FolderPart returning the leading part of the path with its separator, so that cutting
// its length leaves the bare name.
std::string FileNameOf(const std::string& path) { return path.substr(FolderPart(path).size()); }

// "ENGLISH" as a name reads in a sentence: "English".
std::string NameCase(const std::string& name) {
  std::string text = Lower(name);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A capital follows a space, a hyphen or an opening bracket, so "SCOTTISH GAELIC" becomes
    // "Scottish Gaelic". Testing i == 0 first keeps text[i - 1] inside the string.
    if (i == 0 || text[i - 1] == ' ' || text[i - 1] == '-' || text[i - 1] == '(') {
      text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    }
  }
  return text;
}

// "en English, 24 subtitles, 2 forced"; a stream per part.
std::string StreamsText(const InputFacts& facts) {
  if (facts.streams.empty()) return "no stream";
  std::string text;
  for (const StreamFacts& stream : facts.streams) {
    if (!text.empty()) text += "; ";
    text += stream.language.empty() ? std::string("no language") : stream.language;
    // Appended piece by piece: GCC 12 takes `" " + string` for an overlapping copy.
    if (!stream.language_name.empty()) text.append(" ").append(NameCase(stream.language_name));
    text.append(", ").append(std::to_string(stream.subtitles));
    text.append(stream.subtitles == 1 ? " subtitle" : " subtitles");
    // Without a .sub the forced count is 0 only because no picture was read, so it is not shown.
    if (facts.sub_found) text.append(", ").append(std::to_string(stream.forced)).append(" forced");
  }
  return text;
}

}  // namespace

InputFacts ReadInputFacts(const std::string& idx_path) {
  InputFacts facts;
  facts.idx_path = idx_path;
  // The facts are filled in step by step, so an exception leaves those already set in place beside
  // `failure`.
  try {
    const std::string sub_path = vobsub::FindSubPath(idx_path);
    facts.sub_found = RegularFileExists(sub_path);
    const vobsub::PairIndex index = vobsub::ReadPairIndex(idx_path);
    facts.frame_size = index.header.frame_size;
    facts.palette = index.header.palette;
    facts.streams = StreamsOf(index.streams);
    for (const vobsub::TimestampRef& line : index.timestamps) {
      // Lines whose time does not parse are skipped, so `times` can be shorter than the streams'
      // subtitle counts.
      if (line.time) facts.times.push_back(*line.time);
    }
    // The pictures tell which subtitles are forced.
    if (facts.sub_found)
      facts.streams = StreamsOf(check::CheckPair(index, idx_path, sub_path).streams);
  } catch (const std::exception& failure) {
    // The exception may name the file that failed, such as the .sub; when it names none, the index
    // is blamed.
    const std::string path = FailedPath(failure);
    facts.failure = FailureText({}, path.empty() ? idx_path : path, failure.what());
  }
  return facts;
}

std::vector<InputRow> InputRows(std::span<const std::string> paths,
                                std::span<const std::optional<InputFacts>> facts,
                                std::span<const std::string> summaries) {
  std::vector<InputRow> rows;
  // Null when `facts` is empty; otherwise it may still point at an input not read yet. Both cases
  // are tested before the comparison below.
  const std::optional<InputFacts>* first = facts.empty() ? nullptr : &facts.front();
  for (std::size_t i = 0; i < paths.size(); ++i) {
    InputRow row;
    row.leads = i == 0;
    row.tooltip = paths[i];
    if (row.leads)
      row.tooltip += "\nFirst: names the output and gives its header and default stream";
    std::vector<std::string> reasons;
    // Looks only at the rows above, so the first of two equal paths stays unmarked for this reason
    // and the later one gets it.
    if (std::any_of(paths.begin(), paths.begin() + static_cast<std::ptrdiff_t>(i),
                    [&](const std::string& earlier) { return SamePath(earlier, paths[i]); })) {
      reasons.emplace_back("already in the list");
    }
    std::string streams = "reading...";
    // `facts` may be shorter than `paths`; a row beyond its end reads "reading..." like one whose
    // facts are still empty.
    if (i < facts.size() && facts[i]) {
      const InputFacts& input = *facts[i];
      // After a failure the facts may be incomplete, so they are neither shown nor compared with
      // the first input's.
      if (!input.failure.empty()) {
        streams = "not read";
        reasons.push_back(input.failure);
      } else {
        streams = StreamsText(input);
        if (!input.sub_found) reasons.emplace_back("no .sub");
        // Until the first input has been read without failure there is nothing to compare with, so
        // a row's marks can change once it has, and the rows must then be built again.
        const bool first_read = first != nullptr && *first && (*first)->failure.empty();
        if (i > 0 && first_read) {
          if (!SameSize(input.frame_size, (*first)->frame_size)) {
            reasons.push_back("frame " + SizeText(input.frame_size) + ", the first has " +
                              SizeText((*first)->frame_size));
          }
          if (!SamePalette(input.palette, (*first)->palette)) {
            reasons.emplace_back("colours differ from the first's");
          }
        }
      }
    }
    row.marked = !reasons.empty();
    // The marks depend on all the reasons, so the text is built after them. A first input lacking
    // its .sub reads "[First] (!) film.idx - en English, 24 subtitles - no .sub".
    row.text = std::string(row.leads ? "[First] " : "") + (row.marked ? "(!) " : "") +
               FileNameOf(paths[i]) + " - " + streams;
    if (i < summaries.size() && !summaries[i].empty()) row.text += " - edits: " + summaries[i];
    for (const std::string& reason : reasons) {
      row.text += " - " + reason;
      row.tooltip += "\n" + reason;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

bool SamePath(const std::string& a, const std::string& b) {
  // Only the text: no system call, so that a missing file compares too, and
  // no conversion of the bytes, which are UTF-8 on every system.
  const auto normal = [](const std::string& path) {
    // The parts work as a stack: "a/./b//../c.idx" pushes a and b, skips the "." and the empty
    // part, pops b at "..", and ends as "a/c.idx/".
    std::vector<std::string> parts;
    std::string part;
    const auto end_part = [&] {
      // A ".." with no named part before it is kept, so "../x" does not become "x".
      if (part == ".." && !parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      part.clear();
    };
    for (const char c : path) {
      // A backslash separates only where it is the preferred separator; elsewhere it is an
      // ordinary character of a name.
      if (c == '/' || (kPreferredSeparator == '\\' && c == '\\')) {
        end_part();
      } else {
        part += kPreferredSeparator == '\\'
                    ? static_cast<char>(std::tolower(static_cast<unsigned char>(c)))
                    : c;
      }
    }
    // The last part has no separator after it, so it must be ended here or the file name would be
    // lost.
    end_part();
    // The leading "/" keeps "/a" apart from "a". Each part gets a "/" after it, so "a" and "a/"
    // compare equal.
    std::string text = !path.empty() && EndsFolder(path.front()) ? "/" : "";
    for (const std::string& each : parts) text += each + "/";
    return text;
  };
  return normal(a) == normal(b);
}

}  // namespace braidwell::commands
