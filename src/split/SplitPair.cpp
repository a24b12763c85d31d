#include "split/SplitPair.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <span>

#include "core/MuxTables.h"
#include "core/SharedItems.h"
#include "core/WorkerThread.h"
#include "edits/SubtitleTimes.h"
#include "edits/TimeMap.h"
#include "io/File.h"
#include "io/IoError.h"
#include "io/Paths.h"
#include "io/Sys.h"
#include "split/SplitOutputs.h"
#include "split/SubCopy.h"
#include "subdata/MuxSubData.h"
#include "vobsub/Ascii.h"
#include "vobsub/IndexFields.h"
#include "vobsub/IndexLines.h"
#include "vobsub/PackLayout.h"
#include "vobsub/PackOwnership.h"
#include "vobsub/PairIndex.h"

namespace braidwell::split {
namespace {

using vobsub::kNoStream;
using vobsub::kPackSize;
using vobsub::PairIndex;

constexpr auto kPack = static_cast<std::int64_t>(kPackSize);
// Copy runs are cut to this length, so that two threads sharing them finish
// together.
constexpr std::int64_t kMostRunLength = std::int64_t{1} << 20;

// True when anything, even a folder, has that name.
bool NameTaken(const std::string& path) { return sys::Stat(path.c_str()).has_value(); }

// Language codes are read as written, whatever their length: one too long to
// be a code (language tags' parts have at most 8 characters) would make a
// name the file system may refuse.
constexpr std::size_t kMaxCodeLength = 8;

std::string LanguagePart(const std::string& code) {
  const bool plain = !code.empty() && code.size() <= kMaxCodeLength &&
                     std::all_of(code.begin(), code.end(), vobsub::IsLetterOrDigit);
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

// Which stream owns each pack of the .sub, by the rule the mux numbers packs by.
std::vector<int> PackOwners(const PairIndex& index, const PackTable& table) {
  std::vector<std::optional<std::uint32_t>> declared;
  for (const auto& stream : index.streams) declared.push_back(stream.declared_index);
  return vobsub::OwnPairPacks(declared, index.timestamps, table.numbers).owners;
}

// The owners the fileposes alone suggest: each subtitle owns the packs from
// the one its filepos lies in up to the next subtitle's; the packs before the
// first filepos are the first subtitle's stream's.
std::vector<int> OwnersByFilepos(const PairIndex& index, std::size_t packs) {
  // First, per pack, the timestamp line whose subtitle starts there, or -1;
  // of two that start in one pack, the later owns what follows.
  std::vector<int> owners(packs, -1);
  for (std::size_t t = 0; t < index.timestamps.size(); ++t) {
    const std::uint32_t filepos = index.timestamps[t].filepos;
    const auto pack = static_cast<std::size_t>(filepos / kPackSize);
    if (pack >= packs) continue;
    int& starting = owners[pack];
    if (starting < 0 || index.timestamps[static_cast<std::size_t>(starting)].filepos <= filepos) {
      starting = static_cast<int>(t);
    }
  }
  const auto first = std::find_if(owners.begin(), owners.end(), [](int t) { return t >= 0; });
  int owner = first == owners.end() ? kNoStream : index.timestamps[*first].stream;
  for (int& pack_owner : owners) {
    if (pack_owner >= 0) owner = index.timestamps[static_cast<std::size_t>(pack_owner)].stream;
    pack_owner = owner;
  }
  return owners;
}

// The subtitles a split keeps: every one, or with --forced-only the forced
// ones and the packs they use, decided as braidwell-mux --forced-only decides.
class KeptSubtitles {
 public:
  // Every subtitle.
  KeptSubtitles() = default;

  // Only the forced subtitles of the pair whose .sub is at `sub_path` and
  // whose timestamp lines are `refs`. Throws IoError for a .sub that cannot
  // be read.
  KeptSubtitles(const std::string& sub_path, std::span<const vobsub::TimestampRef> refs)
      : forced_only_(true) {
    edits::SubtitleTimes times = edits::PlanSubtitleTimes(sub_path, refs, edits::TimeMap(),
                                                          edits::ForcedSubtitles::kForcedOnly);
    for (const edits::LineTime& line : times.lines)
      kept_.push_back(line.fate == edits::LineFate::kKept);
    left_out_ = std::move(times.left_out);
  }

  [[nodiscard]] bool forced_only() const noexcept { return forced_only_; }

  // Whether the subtitle of timestamp ref `ref` stays.
  [[nodiscard]] bool Keeps(std::size_t ref) const { return !forced_only_ || kept_[ref]; }

  // Whether any subtitle of `stream` stays.
  [[nodiscard]] bool KeepsAnyOf(const PairIndex& index, int stream) const {
    for (std::size_t t = 0; t < index.timestamps.size(); ++t) {
      if (index.timestamps[t].stream == stream && Keeps(t)) return true;
    }
    return false;
  }

  // `owners` (per pack) without the packs that only dropped subtitles use.
  void LeaveOut(std::vector<int>& owners) const {
    for (const vobsub::PackSpan& span : left_out_) {
      const auto end = std::min(static_cast<std::size_t>(span.end / kPack), owners.size());
      for (auto p = static_cast<std::size_t>(span.begin / kPack); p < end; ++p) {
        owners[p] = kNoStream;
      }
    }
  }

 private:
  bool forced_only_ = false;
  std::vector<bool> kept_;                  // per timestamp ref
  std::vector<vobsub::PackSpan> left_out_;  // offsets in the .sub
};

// A Ctrl-Z that hides lines from the split but not from players.
void RefuseHiddenLines(const SplitRequest& request, const PairIndex& index) {
  for (const vobsub::Problem& problem : index.problems) {
    if (problem.kind != vobsub::ProblemKind::kCtrlZLine) continue;
    throw SplitRefusal(request.idx_path + ": line " + std::to_string(*problem.line) +
                       " begins with Ctrl-Z, which ends the index for the split, yet players "
                       "read the lines after it; remove the Ctrl-Z and split again");
  }
}

// A subtitle whose picture begins in a pack of another stream would need its
// pack in two pairs; one the split drops needs none.
void RefuseSharedPictures(const SplitRequest& request, const PairIndex& index,
                          const KeptSubtitles& kept, const std::vector<int>& owners,
                          const std::vector<int>& output_of) {
  for (std::size_t t = 0; t < index.timestamps.size(); ++t) {
    const vobsub::TimestampRef& ref = index.timestamps[t];
    const auto pack = static_cast<std::size_t>(ref.filepos / kPackSize);
    if (pack >= owners.size() || output_of[static_cast<std::size_t>(ref.stream)] < 0 ||
        !kept.Keeps(t)) {
      continue;
    }
    const int owner = owners[pack];
    if (owner == kNoStream || owner == ref.stream) continue;
    throw SplitRefusal(request.idx_path + ": line " + std::to_string(ref.line) +
                       ": the picture at filepos " + vobsub::NineHexDigits(ref.filepos) +
                       " lies in a pack of stream " + std::to_string(owner) +
                       " by its substream number, not of stream " + std::to_string(ref.stream) +
                       ", so no split pair would show it as players show it now; "
                       "braidwell-check tells more");
  }
}

// The delay that players carry into each stream from the delay lines of the
// streams before it.
std::vector<std::optional<std::int64_t>> CarriedDelays(const PairIndex& index) {
  std::vector<std::optional<std::int64_t>> carried(index.streams.size());
  std::optional<std::int64_t> delay;
  for (std::size_t s = 0; s < index.streams.size(); ++s) {
    carried[s] = delay;
    for (const vobsub::DelayLine& line : index.streams[s].delays) {
      if (line.ms) delay = line.ms;
    }
  }
  return carried;
}

std::string DelayLineText(std::int64_t ms) {
  return "delay: " + std::string(ms < 0 ? "-" : "") + vobsub::FormatTime(ms < 0 ? -ms : ms);
}

class Splitter {
 public:
  Splitter(const SplitRequest& request, const PairIndex& index, const KeptSubtitles& kept,
           std::vector<int> chosen)
      : request_(request),
        index_(index),
        kept_(kept),
        chosen_(std::move(chosen)),
        output_of_(index.streams.size(), -1),
        new_filepos_(index.timestamps.size()) {
    for (std::size_t i = 0; i < chosen_.size(); ++i) output_of_[chosen_[i]] = static_cast<int>(i);
  }

  SplitResult Run(WorkerThread* second) {
    // The input before the outputs, so that its failure comes first.
    SubCopier copier(request_.sub_path);
    for (const std::string& stem : stems_) {
      // A file that cannot be made names itself (the .sub or the .idx);
      // memory that runs out names the .sub.
      OnFile(stem + ".sub", [&] { outputs_.Add(stem + ".sub", stem + ".idx"); });
    }
    WriteOutputs(copier, second);
    try {
      outputs_.Commit();
    } catch (const OutputNameTaken& taken) {
      // A name another program wrote while the split ran is refused as one
      // that was there before; its text already says which.
      throw SplitRefusal(taken.what());
    }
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
      // Media servers read "forced" from the name.
      if (kept_.forced_only()) stem += ".forced";
      for (const char* extension : {".sub", ".idx"}) {
        if (NameTaken(stem + extension)) {
          throw SplitRefusal("The file " + stem + extension + " already exists");
        }
      }
      stems_.push_back(std::move(stem));
    }
  }

 private:
  // Whether the numbers of the packs no run copies are still to be read.
  enum class Numbers { kToLearn, kKnown };

  // Writes every output. The packs are copied by the owners the fileposes
  // suggest, each subtitle owning the packs from its filepos's to the next
  // filepos's, and each pack's number is noted as it passes; the owners those
  // numbers give are nearly always the same. When they are not, the outputs
  // are written once more by them.
  void WriteOutputs(SubCopier& copier, WorkerThread* second) {
    std::vector<std::string> temp_paths;
    std::vector<std::string> final_paths;
    for (std::size_t i = 0; i < outputs_.size(); ++i) {
      temp_paths.push_back(outputs_.TempSub(i));
      final_paths.push_back(outputs_.FinalSub(i));
    }
    PackTable table;
    table.size = copier.sub_size();
    table.numbers.assign(static_cast<std::size_t>((table.size + kPack - 1) / kPack),
                         vobsub::kNotSubtitle);
    std::vector<int> owners = OwnersByFilepos(index_, table.numbers.size());
    // Both sets of owners leave the same packs out, so that they still agree.
    kept_.LeaveOut(owners);
    copier.OpenOutputs(temp_paths, final_paths);
    WriteOutputsBy(copier, table, owners, Numbers::kToLearn, second);
    std::vector<int> owners_by_number = PackOwners(index_, table);
    split::RefuseSharedPictures(request_, index_, kept_, owners_by_number, output_of_);
    kept_.LeaveOut(owners_by_number);
    if (owners_by_number == owners) return;
    copier.OpenOutputs(temp_paths, final_paths);
    WriteOutputsBy(copier, table, owners_by_number, Numbers::kKnown, second);
  }

  // Writes every output with the packs of `owners`, `table` giving the .sub's
  // size; the numbers of the packs it copies are noted in `table` as they
  // pass, and those of the others read when they are still to learn. The work
  // is shared with `second` item by item: the indexes, then the runs of the
  // copy, then the packs no run copies.
  void WriteOutputsBy(SubCopier& copier, PackTable& table, const std::vector<int>& owners,
                      Numbers numbers, WorkerThread* second) {
    const SubCopyPlan plan =
        PlanSubCopy(table.size, owners, output_of_, outputs_.size(), kMostRunLength);
    MoveFileposes(table.size, owners, plan);
    copier.Reserve(plan);
    std::array<std::vector<std::uint8_t>, 2> buffers;
    const std::size_t copy_items = plan.runs.size();
    const std::size_t read_items = numbers == Numbers::kToLearn ? plan.left_out.size() : 0;
    DoSharedItems(1 + copy_items + read_items, second, [&](std::size_t item, std::size_t worker) {
      if (item == 0) {
        WriteIdxs();
      } else if (item <= copy_items) {
        copier.Copy(plan.runs[item - 1], table.numbers, buffers[worker]);
      } else {
        copier.ReadNumbers(plan.left_out[item - 1 - copy_items], table.numbers, buffers[worker]);
      }
    });
    copier.Close();
  }

  // Each filepos follows its pack, at the same place inside it.
  void MoveFileposes(std::int64_t sub_size, const std::vector<int>& owners,
                     const SubCopyPlan& plan) {
    new_filepos_.assign(index_.timestamps.size(), std::nullopt);
    for (std::size_t t = 0; t < index_.timestamps.size(); ++t) {
      const vobsub::TimestampRef& ref = index_.timestamps[t];
      const auto pack = static_cast<std::size_t>(ref.filepos / kPackSize);
      if (ref.filepos >= sub_size || owners[pack] != ref.stream || plan.moved_to[pack] < 0) {
        continue;
      }
      new_filepos_[t] = static_cast<std::uint32_t>(plan.moved_to[pack] + ref.filepos % kPackSize);
    }
  }

  void WriteIdxs() {
    result_.warnings.clear();
    std::vector<std::unique_ptr<vobsub::LineWriter>> writers;
    for (std::size_t i = 0; i < outputs_.size(); ++i) {
      writers.push_back(OnFile(outputs_.FinalIdx(i), [&] {
        return std::make_unique<vobsub::LineWriter>(outputs_.TempIdx(i),
                                                    vobsub::LineWriter::Mode::kCreate);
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
      vobsub::LineReader reader(request_.idx_path);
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
          write(output, vobsub::WithDeclaredIndex(line, 0));
          // Players time this stream by the delay the streams before it left behind.
          if (carried_delays_[stream]) write(output, DelayLineText(*carried_delays_[stream]));
        } else if (Dropped(number, timestamp, line)) {
          continue;
        } else if (const auto moved = MovedFilepos(number, stream, timestamp, line)) {
          // The line up to its filepos, then the filepos where its pack now lies.
          OnFile(outputs_.FinalIdx(output), [&] {
            writers[output]->WriteLine({line.substr(0, index_.timestamps[timestamp].filepos_at),
                                        vobsub::NineHexDigits(*moved)});
          });
        } else {
          write(output, line);
        }
      }
    });
    for (std::size_t i = 0; i < writers.size(); ++i) {
      OnFile(outputs_.FinalIdx(i), [&] { writers[i]->Close(); });
    }
  }

  // Whether line `number` is the timestamp line of a subtitle the split
  // drops, `timestamp` being the next ref; with a warning for one whose
  // subtitle cannot be told forced.
  bool Dropped(int number, std::size_t timestamp, std::string_view line) {
    if (!kept_.forced_only() || !vobsub::IsTimestampLine(line)) return false;
    if (timestamp < index_.timestamps.size() && index_.timestamps[timestamp].line == number) {
      return !kept_.Keeps(timestamp);
    }
    result_.warnings.push_back(request_.idx_path + ": line " + std::to_string(number) +
                               ": the filepos does not parse, so the subtitle cannot be told "
                               "forced; the line is left out");
    return true;
  }

  // The new filepos of timestamp line `number` of `stream`, the one at
  // `timestamp` among those whose filepos parses; nothing for any other line,
  // and with a warning for a timestamp line whose filepos cannot be moved.
  std::optional<std::uint32_t> MovedFilepos(int number, std::size_t stream, std::size_t timestamp,
                                            std::string_view line) {
    if (!vobsub::IsTimestampLine(line)) return std::nullopt;
    const bool has_filepos =
        timestamp < index_.timestamps.size() && index_.timestamps[timestamp].line == number;
    if (has_filepos && new_filepos_[timestamp]) return new_filepos_[timestamp];
    result_.warnings.push_back(
        request_.idx_path + ": line " + std::to_string(number) + ": " +
        (has_filepos ? "the filepos points at no pack of stream " + std::to_string(stream)
                     : std::string("the filepos does not parse")) +
        "; the line is kept as it was");
    return std::nullopt;
  }

  const SplitRequest& request_;
  const PairIndex& index_;
  const KeptSubtitles& kept_;
  std::vector<int> chosen_;
  std::vector<int> output_of_;  // per stream: its output, or -1
  std::vector<std::optional<std::int64_t>> carried_delays_ = CarriedDelays(index_);
  std::vector<std::optional<std::uint32_t>> new_filepos_;  // per timestamp line with a filepos
  std::vector<std::string> stems_;  // per chosen stream, its outputs' name without extension
  SplitOutputs outputs_;
  SplitResult result_;
};

}  // namespace

SplitResult SplitPair(const SplitRequest& request) {
  // A large .sub is copied on two threads; a small one is done before a
  // second thread would have started.
  const auto sub_info = sys::Stat(request.sub_path.c_str());
  std::optional<WorkerThread> second;
  if (sub_info && subdata::IsLargeCopy(sub_info->size)) second.emplace();

  const PairIndex index = vobsub::ReadPairIndex(request.idx_path);
  RefuseHiddenLines(request, index);
  std::vector<int> chosen = ChosenStreams(index, request);
  const KeptSubtitles kept =
      request.forced_only ? KeptSubtitles(request.sub_path, index.timestamps) : KeptSubtitles();
  std::vector<std::string> not_written;
  if (kept.forced_only()) {
    std::erase_if(chosen, [&](int s) {
      if (kept.KeepsAnyOf(index, s)) return false;
      not_written.push_back(request.idx_path + ": stream " + std::to_string(s) + " (" +
                            index.streams[static_cast<std::size_t>(s)].language +
                            ") has no forced subtitle");
      return true;
    });
  }
  if (chosen.empty()) return {{}, {}, std::move(not_written)};
  Splitter splitter(request, index, kept, std::move(chosen));
  splitter.NameOutputs();
  SplitResult result = splitter.Run(second ? &*second : nullptr);
  result.not_written = std::move(not_written);
  return result;
}

}  // namespace braidwell::split
