#include "split/SplitPair.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "core/MuxTables.h"
#include "index/IndexFields.h"
#include "index/IndexLines.h"
#include "io/File.h"
#include "io/IoError.h"
#include "io/Paths.h"
#include "io/Sys.h"
#include "pair/CheckPair.h"
#include "pair/PackOwners.h"
#include "pair/PackReader.h"
#include "pair/PairFileError.h"
#include "pair/PairIndex.h"
#include "split/SplitOutputs.h"

namespace braidwell::split {
namespace {

using pair::kNoStream;
using pair::kPackSize;
using pair::OnFile;
using pair::PairIndex;
constexpr auto kPackBytes = static_cast<std::int64_t>(kPackSize);
// The packs gathered before a write, shared out among the outputs: large
// writes for a few outputs, a bounded total for many.
constexpr std::size_t kWriteBudgetPacks = 2048;
constexpr std::size_t kMaxPacksPerWrite = 128;

// True when anything, even a folder, has that name.
bool NameTaken(const std::string& path) { return sys::Stat(path.c_str()).has_value(); }

std::string LanguagePart(const std::string& code) {
  const bool plain = !code.empty() && std::all_of(code.begin(), code.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
  return plain ? code : "und";
}

std::string OutputBase(const SplitRequest& request) {
  std::string base = ReplaceExtension(request.idx_path, "");
  if (!request.folder) return base;
  const auto slash = LastSeparator(base);
  if (slash != std::string::npos) base.erase(0, slash + 1);
  std::string folder = *request.folder;
  if (!folder.empty() && !EndsFolder(folder.back())) folder += kPreferredSeparator;
  return folder + base;
}

// The pair's language codes, each once, in the order of their first stream.
std::string JoinLanguages(const PairIndex& index) {
  std::vector<std::string> seen;
  std::string list;
  for (const auto& stream : index.streams) {
    if (std::find(seen.begin(), seen.end(), stream.language) != seen.end()) continue;
    seen.push_back(stream.language);
    list += (list.empty() ? "" : ", ") + stream.language;
  }
  return list;
}

// The streams the request asks for, in their order.
std::vector<int> ChosenStreams(const PairIndex& index, const SplitRequest& request) {
  const int count = static_cast<int>(index.streams.size());
  if (count == 0) throw SplitRefusal(request.idx_path + " has no stream");
  std::vector<int> chosen;
  if (request.stream) {
    if (*request.stream < 0 || *request.stream >= count) {
      throw SplitRefusal(request.idx_path + " has no stream " + std::to_string(*request.stream) +
                         "; its streams are numbered 0 to " + std::to_string(count - 1));
    }
    chosen.push_back(*request.stream);
    return chosen;
  }
  for (int s = 0; s < count; ++s) {
    if (!request.language || index.streams[s].language == *request.language) chosen.push_back(s);
  }
  if (chosen.empty()) {
    throw SplitRefusal(request.idx_path + " has no stream of language \"" + *request.language +
                       "\"; its languages are " + JoinLanguages(index));
  }
  return chosen;
}

// One stream's .sub under way: packs gathered and written a few at a time.
class PackWriter {
 public:
  PackWriter(const std::string& temp_path, std::string final_path, std::size_t packs_per_write)
      : final_path_(std::move(final_path)),
        write_size_(packs_per_write * kPackSize),
        file_(OnFile(final_path_, [&] { return File(temp_path, File::Mode::kCreate); })) {}

  // Appends a pack and returns where it now begins.
  std::int64_t Append(pair::PackView pack, std::optional<std::size_t> substream_at) {
    if (buffer_.empty()) buffer_.reserve(write_size_);
    const std::size_t at = buffer_.size();
    buffer_.insert(buffer_.end(), pack.begin(), pack.end());
    if (substream_at) buffer_[at + *substream_at] = subdata::kFirstSubstream;
    if (buffer_.size() >= write_size_) Flush();
    return written_++ * kPackBytes;
  }

  void Close() {
    Flush();
    OnFile(final_path_, [&] { file_.Close(); });
  }

 private:
  void Flush() {
    if (buffer_.empty()) return;
    OnFile(final_path_, [&] { file_.WriteAll(buffer_); });
    buffer_.clear();
  }

  std::string final_path_;
  std::size_t write_size_;
  File file_;
  std::vector<std::uint8_t> buffer_;
  std::int64_t written_ = 0;
};

class Splitter {
 public:
  Splitter(const SplitRequest& request, const PairIndex& index, std::vector<int> chosen)
      : request_(request),
        index_(index),
        chosen_(std::move(chosen)),
        output_of_(index.streams.size(), -1),
        new_filepos_(index.timestamps.size()) {
    for (std::size_t i = 0; i < chosen_.size(); ++i) output_of_[chosen_[i]] = static_cast<int>(i);
  }

  SplitResult Run(pair::Ownership ownership) {
    for (const std::string& stem : stems_) {
      OnFile(stem + ".sub", [&] {
        try {
          outputs_.Add(stem + ".sub", stem + ".idx");
        } catch (const IoError& failure) {
          // It names the output of the two that could not be made.
          throw pair::PairFileError(failure.path(), failure.what());
        }
      });
    }
    WriteSubs(ownership);
    WriteIdxs();
    outputs_.Commit();
    for (std::size_t i = 0; i < outputs_.size(); ++i) {
      result_.written.push_back(outputs_.FinalSub(i));
      result_.written.push_back(outputs_.FinalIdx(i));
    }
    return std::move(result_);
  }

  // The final names, refused when one is taken.
  void NameOutputs() {
    std::map<std::string, int> per_language;
    for (const auto& stream : index_.streams) ++per_language[LanguagePart(stream.language)];
    const std::string base = OutputBase(request_);
    for (const int s : chosen_) {
      const std::string language = LanguagePart(index_.streams[s].language);
      std::string stem = base + "." + language;
      if (per_language[language] > 1) {
        stem += '.';
        stem += std::to_string(s);
      }
      for (const char* extension : {".sub", ".idx"}) {
        if (NameTaken(stem + extension)) {
          throw SplitRefusal("The file " + stem + extension + " already exists");
        }
      }
      stems_.push_back(std::move(stem));
    }
  }

 private:
  void WriteSubs(pair::Ownership ownership) {
    std::vector<std::unique_ptr<PackWriter>> writers;
    const std::size_t packs_per_write =
        std::clamp<std::size_t>(kWriteBudgetPacks / outputs_.size(), 1, kMaxPacksPerWrite);
    for (std::size_t i = 0; i < outputs_.size(); ++i) {
      writers.push_back(
          std::make_unique<PackWriter>(outputs_.TempSub(i), outputs_.FinalSub(i), packs_per_write));
    }
    // Timestamp lines in filepos order, to be met as the packs go by.
    std::vector<std::size_t> order(index_.timestamps.size());
    for (std::size_t t = 0; t < order.size(); ++t) order[t] = t;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return index_.timestamps[a].filepos < index_.timestamps[b].filepos;
    });

    const pair::PackOwners owners(index_);
    pair::PackOwners::RunCursor cursor(owners);
    std::size_t next = 0;
    OnFile(request_.sub_path, [&] {
      pair::PackReader reader(request_.sub_path);
      while (const auto pack = reader.Next()) {
        const std::int64_t offset = reader.offset();
        const auto substream_at = subdata::SubstreamOffset(*pack);
        const int by_runs = cursor.Owner(offset);
        const int owner =
            ownership == pair::Ownership::kRuns
                ? by_runs
                : (substream_at ? owners.ByNumber((*pack)[*substream_at]) : kNoStream);
        const int output = owner == kNoStream ? -1 : output_of_[owner];
        std::int64_t moved_to = -1;
        if (output >= 0) moved_to = writers[output]->Append(*pack, substream_at);
        for (; next < order.size(); ++next) {
          const pair::TimestampRef& ref = index_.timestamps[order[next]];
          if (ref.filepos >= offset + kPackBytes) break;
          if (ref.stream == owner && moved_to >= 0) {
            new_filepos_[order[next]] =
                static_cast<std::uint32_t>(moved_to + (ref.filepos - offset));
          }
        }
      }
    });
    for (auto& writer : writers) writer->Close();
  }

  void WriteIdxs() {
    std::vector<std::unique_ptr<index::LineWriter>> writers;
    for (std::size_t i = 0; i < outputs_.size(); ++i) {
      writers.push_back(OnFile(outputs_.FinalIdx(i), [&] {
        return std::make_unique<index::LineWriter>(outputs_.TempIdx(i),
                                                   index::LineWriter::Mode::kCreate);
      }));
    }
    const auto write = [&](std::size_t output, std::string_view line) {
      OnFile(outputs_.FinalIdx(output), [&] {
        // A Ctrl-Z that followed a CR in the pair begins its line once the CR
        // is left out, and there it would end the output for every reader:
        // the CR, which readers drop, goes back before it.
        if (line.starts_with('\x1A')) {
          writers[output]->WriteLine({"\r", line});
        } else {
          writers[output]->WriteLine(line);
        }
      });
    };
    const int langidx_line = index_.header.langidx_line;

    OnFile(request_.idx_path, [&] {
      index::LineReader reader(request_.idx_path);
      std::size_t stream = 0;     // the stream whose lines come next
      std::size_t timestamp = 0;  // the next timestamp line with a filepos
      for (int number = 1; reader.HasLine(); ++number) {
        const std::string_view line = reader.ReadLine();
        if (number == index_.header_end && langidx_line == 0) {
          for (std::size_t i = 0; i < writers.size(); ++i) write(i, "langidx: 0");
        }
        if (number < index_.header_end) {
          for (std::size_t i = 0; i < writers.size(); ++i) {
            write(i, number == langidx_line ? std::string_view("langidx: 0") : line);
          }
          continue;
        }
        // (A file that grew since it was first read gives its new lines to the last stream.)
        while (stream + 1 < index_.lines.size() && number >= index_.lines[stream].end) ++stream;
        while (timestamp < index_.timestamps.size() && index_.timestamps[timestamp].line < number) {
          ++timestamp;
        }
        const int output = output_of_[stream];
        if (output < 0) continue;
        if (number == index_.lines[stream].id) {
          write(output, pair::WithDeclaredIndex(line, 0));
        } else if (pair::IsTimestampLine(line)) {
          write(output, MovedTimestamp(line, number, stream, timestamp));
        } else {
          write(output, line);
        }
      }
    });
    for (std::size_t i = 0; i < writers.size(); ++i) {
      OnFile(outputs_.FinalIdx(i), [&] { writers[i]->Close(); });
    }
  }

  std::string MovedTimestamp(std::string_view line, int number, std::size_t stream,
                             std::size_t timestamp) {
    const bool has_filepos =
        timestamp < index_.timestamps.size() && index_.timestamps[timestamp].line == number;
    if (has_filepos && new_filepos_[timestamp]) {
      const auto fields = pair::ParseTimestampLine(line);
      return std::string(line.substr(0, fields.filepos_at)) +
             index::NineHexDigits(*new_filepos_[timestamp]);
    }
    result_.warnings.push_back(
        request_.idx_path + ": line " + std::to_string(number) + ": " +
        (has_filepos ? "the filepos points at no pack of stream " + std::to_string(stream)
                     : std::string("the filepos does not parse")) +
        "; the line is kept as it was");
    return std::string(line);
  }

  const SplitRequest& request_;
  const PairIndex& index_;
  std::vector<int> chosen_;
  std::vector<int> output_of_;                             // per stream: its output, or -1
  std::vector<std::optional<std::uint32_t>> new_filepos_;  // per timestamp line with a filepos
  std::vector<std::string> stems_;  // per chosen stream, its outputs' name without extension
  SplitOutputs outputs_;
  SplitResult result_;
};

}  // namespace

SplitResult SplitPair(const SplitRequest& request) {
  const PairIndex index = pair::ReadPairIndex(request.idx_path);
  Splitter splitter(request, index, ChosenStreams(index, request));
  splitter.NameOutputs();
  const pair::PairReport report = pair::CheckPair(index, request.idx_path, request.sub_path);
  return splitter.Run(report.ownership);
}

}  // namespace braidwell::split
