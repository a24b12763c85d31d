/*
 * Checks an index against its .sub in one pass from front to back. The timestamps are sorted by
 * filepos, so a single position that moves forward through them keeps step with the packs as they
 * are read. Run() has to come before Finish(), because the ownership rule and the stray substream
 * numbers can be judged only from totals over the whole .sub. Problems tied to an index line go
 * straight into the report, which already holds those found in the index; problems of the .sub
 * alone wait in their own list until Finish() appends them.
 */
#include "pair/CheckPair.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "index/IndexFields.h"
#include "pair/PackOwners.h"
#include "pair/PackReader.h"
#include "pair/PairFileError.h"
#include "pair/PairIndex.h"

namespace braidwell::pair {
namespace {

// Signed, so that sums and comparisons with the signed 64-bit offsets stay free of unsigned
// conversion.
constexpr auto kPackBytes = static_cast<std::int64_t>(kPackSize);

// The number shown is the position in report.streams, counted from 0, so kNoStream must be ruled
// out before the call.
std::string StreamName(const PairReport& report, int stream) {
  return "stream " + std::to_string(stream) + " (" + report.streams[stream].language + ")";
}

std::string Plural(std::int64_t count, const char* word) {
  return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

// Follows the .sub pack by pack: what each number and each stream's run
// holds, and what lies at each filepos.
class SubScan {
 public:
  // `refs` are the index's timestamps, in any order.
  SubScan(const PairIndex& index, std::vector<TimestampRef> refs, PairReport& report)
      : refs_(std::move(refs)),
        owners_(index.streams, refs_),
        cursor_(owners_),
        report_(report),
        run_packs_(index.streams.size(), 0) {
    // Equal fileposes fall back to the line number, so the order does not depend on how the refs
    // were handed in.
    const auto by_filepos = [](const TimestampRef& a, const TimestampRef& b) {
      return a.filepos != b.filepos ? a.filepos < b.filepos : a.line < b.line;
    };
    // Streams laid out one after another come sorted already.
    if (!std::is_sorted(refs_.begin(), refs_.end(), by_filepos)) {
      std::sort(refs_.begin(), refs_.end(), by_filepos);
    }
    // Offset 0 is a real pack position, so -1 stands for a number not seen yet.
    first_offset_.fill(-1);
  }

  void Run(const std::string& sub_path) {
    PackReader reader(sub_path);
    while (const auto pack = reader.Next()) TakePack(reader.offset(), *pack);
    report_.sub_bytes = reader.bytes_read();
    // The refs left over here lie at or beyond the last whole pack. With 5 packs and 100 bytes
    // more, whole_end is 10240 and sub_bytes 10340: filepos 10300 points into the incomplete pack,
    // 10340 lies past the end.
    const std::int64_t whole_end = report_.packs * kPackBytes;
    for (; next_ref_ < refs_.size(); ++next_ref_) {
      const TimestampRef& ref = refs_[next_ref_];
      if (ref.filepos < report_.sub_bytes) {
        Add(ProblemKind::kFileposOffPack, ref,
            "filepos " + index::NineHexDigits(ref.filepos) +
                " points into the incomplete pack at the end of the .sub: players show nothing "
                "for this subtitle");
      } else {
        Add(ProblemKind::kFileposPastEnd, ref,
            "filepos " + index::NineHexDigits(ref.filepos) + " lies past the end of the .sub (" +
                std::to_string(report_.sub_bytes) +
                " bytes): players show nothing for this "
                "subtitle");
      }
    }
    // Placed at whole_end, where the incomplete pack begins, which sorts it behind every substream
    // problem.
    if (reader.tail_bytes() > 0) {
      sub_problems_.push_back(
          {ProblemKind::kSubSizeNotWholePacks, std::nullopt, whole_end, std::nullopt,
           "the .sub is " + std::to_string(report_.sub_bytes) +
               " bytes, not a whole number of 2048-byte packs: players ignore its last " +
               Plural(static_cast<std::int64_t>(reader.tail_bytes()), "byte") +
               ", and braidwell-mux stops with \"Read beyond end of file\""});
    }
  }

  void Finish() {
    // Gives one problem for each stray number, however many packs carry it, at the first of them.
    // This happens under either ownership rule. The counter is an int because a std::uint8_t would
    // wrap before reaching 256.
    for (int number = 0; number < 256; ++number) {
      if (packs_per_number_[number] == 0 ||
          owners_.ByNumber(static_cast<std::uint8_t>(number)) != kNoStream) {
        continue;
      }
      const std::int64_t count = packs_per_number_[number];
      sub_problems_.push_back(
          {ProblemKind::kSubstreamNoStream, std::nullopt, first_offset_[number], std::nullopt,
           Plural(count, "pack") + (count == 1 ? " carries" : " from here on carry") +
               " substream " + SubstreamText(number) +
               ", which names no stream of the index: players show " +
               (count == 1 ? "it" : "them") + " in no stream"});
    }
    report_.ownership = owners_.Decide(packs_per_number_);
    // The two counts differ in kind: a run counts all packs from its start on, subtitle or not,
    // while by number only subtitle packs count, and those with a stray number go to no stream.
    for (std::size_t s = 0; s < report_.streams.size(); ++s) {
      if (report_.ownership == Ownership::kRuns) report_.streams[s].packs = run_packs_[s];
    }
    if (report_.ownership == Ownership::kSubstream) {
      for (int number = 0; number < 256; ++number) {
        const int owner = owners_.ByNumber(static_cast<std::uint8_t>(number));
        if (owner != kNoStream) report_.streams[owner].packs += packs_per_number_[number];
      }
    }

    // Problems with a line first, in line order; then those of the .sub alone.
    auto& problems = report_.problems;
    // The comparison dereferences the line, so each problem in this list must have one. Being
    // stable, the sort keeps the index's own problems ahead of the scan's on the same line.
    std::stable_sort(problems.begin(), problems.end(),
                     [](const Problem& a, const Problem& b) { return *a.line < *b.line; });
    // No two offsets are equal here, as a pack carries one number and whole_end lies beyond all
    // whole packs, so a plain sort gives a fixed order.
    std::sort(sub_problems_.begin(), sub_problems_.end(),
              [](const Problem& a, const Problem& b) { return *a.offset < *b.offset; });
    problems.insert(problems.end(), sub_problems_.begin(), sub_problems_.end());
  }

 private:
  // Must be called in file order, since both the run cursor and next_ref_ only move forward.
  void TakePack(std::int64_t offset, PackView pack) {
    ++report_.packs;
    const auto at = subdata::SubstreamOffset(pack);
    std::optional<std::uint8_t> number;
    if (at) {
      number = pack[*at];
      ++report_.subtitle_packs;
      // The count before the increment is tested, so the offset is stored for the first pack of a
      // number alone.
      if (packs_per_number_[*number]++ == 0) first_offset_[*number] = offset;
    }
    // Counted for each pack even if the numbers decide in the end, because the rule is not known
    // until the last pack is read.
    const int run_owner = cursor_.Owner(offset);
    if (run_owner != kNoStream) ++run_packs_[run_owner];
    // Earlier packs have used up the lower fileposes, so the pack at 4096 takes those from 4096 to
    // 6143. Several timestamps may share one pack.
    while (next_ref_ < refs_.size() && refs_[next_ref_].filepos < offset + kPackBytes) {
      CheckFilepos(refs_[next_ref_++], offset, number);
    }
  }

  // The checks run from position to pack type to number, and each returns on failure, so a
  // timestamp gets at most one problem here.
  void CheckFilepos(const TimestampRef& ref, std::int64_t pack_offset,
                    std::optional<std::uint8_t> number) {
    if (ref.filepos != pack_offset) {
      Add(ProblemKind::kFileposOffPack, ref,
          "filepos " + index::NineHexDigits(ref.filepos) +
              " is not the start of a pack (packs start every 2048 bytes): players show nothing "
              "or a broken picture for this subtitle");
      return;
    }
    if (!number) {
      Add(ProblemKind::kFileposNotSubtitle, ref,
          "the pack at filepos " + index::NineHexDigits(ref.filepos) +
              " is no subtitle pack (no pack header and private-stream-1 packet): players show "
              "nothing for this subtitle");
      return;
    }
    const auto declared = report_.streams[ref.stream].declared_index;
    // Substream numbers are one byte: a declared index above 223 would put 0x20 + index past 0xFF,
    // so there is no number to compare with.
    if (!declared || *declared > 0xFFu - subdata::kFirstSubstream) return;
    const int expected = subdata::kFirstSubstream + static_cast<int>(*declared);
    if (*number == expected) return;
    // With declared index 3 the pack should carry 0x23. If it carries 0x21, the message names the
    // first stream that declares index 1, or no stream when none does.
    const int lands = owners_.ByNumber(*number);
    Add(ProblemKind::kSubstreamMismatch, ref,
        "the pack at filepos " + index::NineHexDigits(ref.filepos) + " carries substream " +
            SubstreamText(*number) + ", not " + SubstreamText(expected) +
            ": players that pick packs by that number show this subtitle in " +
            (lands == kNoStream ? std::string("no stream") : StreamName(report_, lands)) +
            (lands == kNoStream ? "" : " instead"));
  }

  void Add(ProblemKind kind, const TimestampRef& ref, std::string text) {
    report_.problems.push_back({kind, ref.line, ref.filepos, ref.stream, std::move(text)});
  }

  std::vector<TimestampRef> refs_;  // sorted by filepos, then line
  PackOwners owners_;
  // Refers to the run list inside owners_, which is itself built from refs_; the three members
  // must stay declared in this order.
  PackOwners::RunCursor cursor_;
  PairReport& report_;
  std::array<std::int64_t, 256> packs_per_number_{};
  std::array<std::int64_t, 256> first_offset_{};
  std::vector<std::int64_t> run_packs_;
  // Everything before this position in refs_ has been checked.
  std::size_t next_ref_ = 0;
  std::vector<Problem> sub_problems_;
};

PairReport Check(const PairIndex& index, std::vector<TimestampRef> refs,
                 const std::string& idx_path, const std::string& sub_path) {
  PairReport report;
  report.idx_path = idx_path;
  report.sub_path = sub_path;
  report.header = index.header;
  report.streams = index.streams;
  report.problems = index.problems;
  // The scan keeps a reference to the report and looks streams up in it, so the streams must be
  // filled in before Run().
  SubScan scan(index, std::move(refs), report);
  OnFile(sub_path, [&] { scan.Run(sub_path); });
  scan.Finish();
  return report;
}

}  // namespace

// The mask keeps the text to two hex digits, so it fits the buffer: 32 becomes "0x20".
std::string SubstreamText(int number) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", number & 0xFF);
  return text;
}

PairReport CheckPair(const std::string& idx_path, const std::string& sub_path) {
  PairIndex index = ReadPairIndex(idx_path);
  // The scan takes the fileposes over rather than copying them.
  std::vector<TimestampRef> refs = std::move(index.timestamps);
  // index.timestamps has been moved from by now; Check() takes the timestamps from `refs` alone.
  return Check(index, std::move(refs), idx_path, sub_path);
}

PairReport CheckPair(const PairIndex& index, const std::string& idx_path,
                     const std::string& sub_path) {
  // Passes a copy, because the scan sorts its timestamps and the caller's index must stay as it
  // is.
  return Check(index, index.timestamps, idx_path, sub_path);
}

}  // namespace braidwell::pair
