#include "check/CheckPair.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <utility>

#include "core/MuxTables.h"
#include "io/File.h"
#include "io/IoError.h"
#include "picture/Drawing.h"
#include "vobsub/IndexFields.h"
#include "vobsub/PackOwnership.h"
#include "vobsub/PackReader.h"
#include "vobsub/PairIndex.h"
#include "vobsub/Subpicture.h"
#include "vobsub/SubpictureImage.h"

namespace braidwell::check {
namespace {

using vobsub::kPackSize;
using vobsub::NineHexDigits;
using vobsub::PackFields;
using vobsub::PairIndex;
using vobsub::TimestampRef;
// The pack size as a signed number, because offsets here are signed and are compared with and
// subtracted from each other.
constexpr auto kPackBytes = static_cast<std::int64_t>(kPackSize);

// Adds a plain "s" for every count but 1, so the word must form its plural that way: 0 gives "0
// bytes", 1 gives "1 byte".
std::string Plural(std::int64_t count, const char* word) {
  return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

std::string OffsetText(std::int64_t offset) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(offset));
  return text;
}

// Problems of one kind found at many places: the first place, and how many
// more. A fault early in a file (a pack removed, say) tends to show again at
// every later subtitle; it is one problem.
class ProblemTally {
 public:
  // The map entry starts with a count of 0, so only the first problem of a kind is kept; later
  // ones just raise the count and their text is lost. Which place is named thus depends on the
  // order of the calls.
  void Add(Problem problem) {
    auto& [first, more] = tally_[problem.kind];
    if (more++ == 0) first = std::move(problem);
  }
  [[nodiscard]] std::size_t size() const { return tally_.size(); }
  // Forgets the kind together with its count; does nothing when the kind was never added.
  void Drop(ProblemKind kind) { tally_.erase(kind); }
  // Appends one problem per kind, in the order of the ProblemKind values. The texts are moved out,
  // so this can be called only once. A kind added 3 times ends in "the same holds for 2 more
  // places after it".
  void AppendTo(std::vector<Problem>& problems) {
    for (auto& [kind, entry] : tally_) {
      auto& [problem, count] = entry;
      if (count > 1) {
        problem.text += "; the same holds for " + Plural(count - 1, "more place") + " after it";
      }
      problems.push_back(std::move(problem));
    }
  }

 private:
  std::map<ProblemKind, std::pair<Problem, std::int64_t>> tally_;
};

// Follows the .sub pack by pack: every subtitle's packs, its picture's layout,
// and the substream number of every pack for the ownership rule.
class SubScan {
 public:
  // The report's header and streams must be filled in before this runs: the palette is parsed from
  // the header during construction. The gatherer's callbacks hold this object's address, so a
  // SubScan must not be copied or moved.
  SubScan(std::vector<TimestampRef> refs, PairReport& report)
      : report_(report),
        refs_(std::move(refs)),
        first_pack_(refs_.size(), -1),
        gatherer_([this](vobsub::GatheredUnit&& unit, int tag) { UnitDone(std::move(unit), tag); },
                  [this](std::int64_t offset, std::uint8_t number) { Stray(offset, number); }) {
    // Lines with the same filepos are ordered by line, so the earliest line gets the picture and
    // the later ones are reported as sharing it.
    const auto by_filepos = [](const TimestampRef& a, const TimestampRef& b) {
      return a.filepos != b.filepos ? a.filepos < b.filepos : a.line < b.line;
    };
    // Streams laid out one after another come sorted already.
    if (!std::is_sorted(refs_.begin(), refs_.end(), by_filepos)) {
      std::sort(refs_.begin(), refs_.end(), by_filepos);
    }
  }

  void Run(const std::string& sub_path) {
    vobsub::PackReader reader(sub_path);
    while (const auto pack = reader.Next()) TakePack(reader.offset(), *pack);
    report_.sub_bytes = reader.bytes_read();
    if (reader.tail_bytes() > 0) {
      const std::int64_t at = report_.packs * kPackBytes;
      sub_problems_.push_back(
          {ProblemKind::kSubSizeNotWholePacks, std::nullopt, at, std::nullopt,
           "the .sub is " + std::to_string(report_.sub_bytes) +
               " bytes, not a whole number of 2048-byte packs: players read the last " +
               Plural(static_cast<std::int64_t>(reader.tail_bytes()), "byte") +
               " only when a whole packet ends in them, and braidwell-mux stops with \"Read "
               "beyond end of file\""});
      TakePack(at, reader.tail());
    }
    gatherer_.Finish();
    for (const std::size_t s : after_padding_) {
      tally_.Add(At(ProblemKind::kFileposNotSubtitle, refs_[s],
                    "the pack at filepos " + NineHexDigits(refs_[s].filepos) +
                        " is a padding pack with no subtitle pack after it: players show "
                        "nothing for this subtitle"));
    }
    for (; next_ < refs_.size(); ++next_) {
      const TimestampRef& ref = refs_[next_];
      tally_.Add(At(ProblemKind::kFileposPastEnd, ref,
                    "filepos " + NineHexDigits(ref.filepos) + " lies past the end of the .sub (" +
                        std::to_string(report_.sub_bytes) +
                        " bytes): ffmpeg shows nothing for this subtitle and stops reading "
                        "every stream when it gets there, VLC shows the subtitle before it "
                        "until then, mplayer finds the picture by the order of the packets"));
    }
  }

  void Finish() {
    // Comes first because it can add mismatches to the tally, and the choice to keep or drop stray
    // packs below depends on which kinds the tally holds.
    DecideOwners();
    // Packs that no picture takes are what some other fault leaves behind (a
    // filepos that misses its picture, a picture cut short, a line the index
    // hides): they are reported only when nothing else explains them.
    if (tally_.size() > 1 || !report_.problems.empty()) tally_.Drop(ProblemKind::kStrayPacks);
    tally_.AppendTo(report_.problems);
    // Problems with a line first, in line order; then those of the .sub alone.
    auto& problems = report_.problems;
    // The sort is stable, so problems on one line keep their order: those found while reading the
    // index come before those of the scan, which follow by kind. Tallied problems without a line
    // go behind, by offset.
    std::stable_sort(problems.begin(), problems.end(), [](const Problem& a, const Problem& b) {
      if (a.line.has_value() != b.line.has_value()) return a.line.has_value();
      if (a.line) return *a.line < *b.line;
      return a.offset.value_or(0) < b.offset.value_or(0);
    });
    // Every entry of sub_problems_ is made with an offset, which is why it can be read here
    // without a test. A new kind of entry must have one too.
    std::stable_sort(sub_problems_.begin(), sub_problems_.end(),
                     [](const Problem& a, const Problem& b) { return *a.offset < *b.offset; });
    problems.insert(problems.end(), sub_problems_.begin(), sub_problems_.end());
  }

 private:
  void TakePack(std::int64_t offset, std::span<const std::uint8_t> pack) {
    auto fields = vobsub::ReadPack(pack);
    const bool whole = pack.size() == kPackSize;
    if (whole) ++report_.packs;
    // ffmpeg and mplayer look for the packet's start code and read such a
    // pack; so does the gathering here, telling the picture's fault.
    if (!fields) {
      fields = vobsub::ReadPackPastBrokenStart(pack);
      if (fields) broken_starts_.push_back(offset);
    }
    if (fields) {
      const std::uint8_t number = pack[fields->substream_at];
      if (whole) ++report_.subtitle_packs;
      pack_numbers_.push_back(number);
      CheckPackLayout(offset, *fields);
    } else {
      pack_numbers_.push_back(vobsub::kNotSubtitle);
      if (vobsub::OpensWithSystemHeader(pack)) {
        tally_.Add(AtOffset(ProblemKind::kSystemHeader, offset,
                            "a pack of a system header: ffmpeg and VLC step over it, mplayer "
                            "stops reading the .sub there and shows no subtitle after it"));
      } else if (const auto id = vobsub::FirstPacketId(pack);
                 id && MplayerStopsAt(*id) && !mplayer_stops_at_) {
        mplayer_stops_at_ = {offset, *id};
      }
      // ffmpeg gives up a picture whose packs such a pack interrupts.
      if (!vobsub::IsPaddingPack(pack) && vobsub::FirstPacketId(pack)) {
        other_packs_.push_back(offset);
      }
    }
    // Where mplayer stops reading, it loses what comes after.
    if (fields && mplayer_stops_at_) {
      const auto [at, id] = *mplayer_stops_at_;
      tally_.Add(AtOffset(ProblemKind::kPacketUnknownStream, at,
                          "a pack of stream " + SubstreamText(id) +
                              ", neither subtitles, padding, audio nor video: ffmpeg and VLC "
                              "step over it, mplayer stops reading the .sub there and shows "
                              "no subtitle after it"));
      mplayer_stops_at_.reset();
    }
    std::optional<int> starts;
    // Players read on from a padding pack to the picture after it.
    if (fields && !after_padding_.empty()) {
      starts = static_cast<int>(after_padding_.front());
      after_padding_.clear();
    }
    while (next_ < refs_.size() &&
           refs_[next_].filepos < offset + static_cast<std::int64_t>(pack.size())) {
      const std::size_t s = next_++;
      if (!fields && refs_[s].filepos == offset && vobsub::IsPaddingPack(pack)) {
        after_padding_.push_back(s);
        continue;
      }
      if (const auto tag = CheckFilepos(s, offset, fields)) {
        if (starts) {
          tally_.Add(At(ProblemKind::kFileposShared, refs_[s],
                        "filepos " + NineHexDigits(refs_[s].filepos) +
                            " is also the filepos of line " + std::to_string(refs_[*starts].line) +
                            ": both lines name one picture, and ffmpeg and mplayer show it once, "
                            "at the later line's time"));
          continue;
        }
        starts = static_cast<int>(*tag);
      }
    }
    if (!fields) return;
    if (starts) {
      first_pack_[static_cast<std::size_t>(*starts)] =
          static_cast<std::int64_t>(pack_numbers_.size() - 1);
    }
    gatherer_.Take(offset, pack, *fields, starts);
  }

  // Where a subtitle's filepos lands; the subtitle when its picture begins there.
  std::optional<std::size_t> CheckFilepos(std::size_t s, std::int64_t pack_offset,
                                          const std::optional<PackFields>& fields) {
    const TimestampRef& ref = refs_[s];
    const std::int64_t within = ref.filepos - pack_offset;
    // Players seek to the filepos and read packets from there: the start of
    // the subtitle packet inside the pack serves as well as the pack's start.
    if (fields && (within == 0 || within == static_cast<std::int64_t>(fields->packet_at))) {
      return s;
    }
    if (fields && vobsub::FileposFindsPacket(within, *fields)) {
      tally_.Add(At(ProblemKind::kFileposInPackHeader, ref,
                    "filepos " + NineHexDigits(ref.filepos) +
                        " lies inside its pack's header, before the subtitle packet: ffmpeg and "
                        "mplayer read on to the packet and show the subtitle, VLC loses it and "
                        "shows the one before it longer"));
      return s;
    }
    if (within != 0) {
      tally_.Add(At(ProblemKind::kFileposOffPack, ref,
                    "filepos " + NineHexDigits(ref.filepos) +
                        " is neither the start of a pack (packs start every 2048 bytes) nor of "
                        "its subtitle packet: ffmpeg shows nothing for this subtitle, VLC shows "
                        "the one before it until then, mplayer finds the picture by the order "
                        "of the packets"));
    } else {
      tally_.Add(At(ProblemKind::kFileposNotSubtitle, ref,
                    "the pack at filepos " + NineHexDigits(ref.filepos) +
                        " is no subtitle pack (no pack header and private-stream-1 packet): "
                        "players show nothing for this subtitle"));
    }
    return std::nullopt;
  }

  // Runs for each subtitle pack, whether or not a filepos leads to it. The three tests are
  // independent, so one pack can add several problems.
  void CheckPackLayout(std::int64_t offset, const PackFields& fields) {
    if (fields.mpeg1_packet_header) {
      tally_.Add(AtOffset(ProblemKind::kPacketHeaderMpeg1, offset,
                          "the subtitle packet's header has MPEG-1 flags, not MPEG-2's: ffmpeg "
                          "reads it, mplayer drops the subtitle, or aborts when the flags carry "
                          "a time stamp"));
    }
    if (fields.system_header) {
      tally_.Add(AtOffset(ProblemKind::kSystemHeader, offset,
                          "a system header stands inside the subtitle pack: ffmpeg skips it, "
                          "mplayer stops reading the .sub there"));
    }
    // The packet's end is counted from the start of the pack: an end at 2060 runs 12 bytes over.
    if (fields.packet_end > kPackSize) {
      tally_.Add(
          AtOffset(ProblemKind::kPacketLength, offset,
                   "the subtitle packet's length runs " +
                       Plural(static_cast<std::int64_t>(fields.packet_end - kPackSize), "byte") +
                       " past the end of its pack: players read into the next pack's "
                       "header and show a broken picture"));
    }
  }

  void Stray(std::int64_t offset, std::uint8_t number) {
    last_stray_[number] = offset;
    // Players file packets under their own number: those of no stream are
    // nobody's (DecideOwners notes them), and the torn end is not read.
    if (StreamDeclaring(number) < 0 || offset >= report_.packs * kPackBytes) return;
    tally_.Add(AtOffset(ProblemKind::kStrayPacks, offset,
                        "a pack of substream " + SubstreamText(number) +
                            " that no filepos leads to and no picture before it needs: ffmpeg "
                            "and VLC never read it, mplayer adds it to the subtitle before it "
                            "and loses that one"));
  }

  void UnitDone(vobsub::GatheredUnit&& unit, int tag) {
    const TimestampRef& ref = refs_[static_cast<std::size_t>(tag)];
    const std::string where = "the picture at filepos " + NineHexDigits(ref.filepos);
    const auto stray = last_stray_.find(unit.substream);
    const bool after_stray = stray != last_stray_.end() && stray->second < unit.first_pack &&
                             stray->second >= last_unit_end_[unit.substream];
    last_unit_end_[unit.substream] = unit.packs.back() + kPackBytes;
    for (const std::int64_t pack : unit.packs) {
      if (!std::binary_search(broken_starts_.begin(), broken_starts_.end(), pack)) continue;
      tally_.Add(At(ProblemKind::kPackStartBroken, ref,
                    where + " has a pack at " + OffsetText(pack) +
                        " whose pack start code is broken: ffmpeg and mplayer find its packet "
                        "all the same, VLC loses the subtitle and shows the one before it "
                        "longer"));
      break;
    }
    // A size field beyond packets whose bytes still read as a whole picture:
    // mplayer waits for the rest and loses it, ffmpeg shows what came.
    if (unit.size && !unit.complete() &&
        vobsub::ReadUnitLayout(unit.bytes).fault == vobsub::UnitFault::kNone) {
      tally_.Add(At(ProblemKind::kPictureSizeLarger, ref,
                    where + " is " + Plural(*unit.size, "byte") +
                        " by its size field, but its packets of substream " +
                        SubstreamText(unit.substream) + " carry " +
                        std::to_string(unit.bytes.size()) +
                        ": ffmpeg shows it, mplayer and VLC wait for bytes that never come and "
                        "lose it"));
      return;
    }
    if (unit.cut_short || !unit.complete()) {
      tally_.Add(At(ProblemKind::kPictureCutShort, ref,
                    where + " wants " +
                        (unit.size ? Plural(*unit.size, "byte") : std::string("more bytes")) +
                        " but its packs of substream " + SubstreamText(unit.substream) + " hold " +
                        std::to_string(unit.bytes.size()) +
                        (after_stray ? " (the filepos seems to name its second pack: the pack "
                                       "before it, at " +
                                           OffsetText(stray->second) + ", is left over)"
                                     : std::string()) +
                        ": a pack is missing, zeroed or carries another number, and players "
                        "show nothing or a broken picture"));
      return;
    }
    if (unit.overlong) {
      tally_.Add(At(ProblemKind::kPictureSize, ref,
                    where + " is " + Plural(*unit.size, "byte") +
                        " by its size field, but its packets carry more: mplayer shows "
                        "nothing for it, ffmpeg and VLC read the picture from the packets"));
    }
    const vobsub::UnitLayout layout = vobsub::ReadUnitLayout(unit.bytes);
    if (layout.fault == vobsub::UnitFault::kNone && vobsub::IsForced(layout)) {
      ++report_.streams[static_cast<std::size_t>(ref.stream)].forced;
    }
    if (const auto stop = vobsub::StopDelay(layout);
        stop && ref.time && layout.fault == vobsub::UnitFault::kNone) {
      constexpr std::int64_t kTicksPerMs = 90;
      constexpr std::int64_t kTicksPerDelay = 1024;
      CheckOverlap(ref, *ref.time + *stop * kTicksPerDelay / kTicksPerMs);
    }
    if (layout.fault == vobsub::UnitFault::kSequenceBackwards) {
      tally_.Add(At(ProblemKind::kPictureControlBackwards, ref,
                    where + " has a loop: " + FaultText(layout) +
                        "; ffmpeg and VLC stop at the loop and show it, mplayer shows nothing "
                        "for it"));
    } else if (layout.fault != vobsub::UnitFault::kNone) {
      // A size field cut short puts the last sequence past it: that is the
      // size's fault, told above.
      if (!unit.overlong) {
        tally_.Add(
            At(ProblemKind::kPictureControl, ref,
               where + " cannot be read: " + FaultText(layout) + "; players show nothing for it"));
      }
    } else if (const auto area = EmptyArea(unit.bytes, layout)) {
      tally_.Add(At(ProblemKind::kPictureAreaEmpty, ref,
                    where + " has a display area of " + *area + ": players show nothing for it"));
    } else if (const auto image = vobsub::ReadSubpictureImage(unit.bytes, layout,
                                                              vobsub::PixelDetail::kEveryRow)) {
      auto& shown = report_.streams[static_cast<std::size_t>(ref.stream)].colours_shown;
      for (const std::uint32_t colour : picture::ColoursShown(*image, palette_)) {
        if (std::find(shown.begin(), shown.end(), colour) == shown.end()) shown.push_back(colour);
      }
      CheckDrawing(*image, ref, where);
      if (image->runs_past_area) {
        tally_.Add(At(ProblemKind::kPictureWiderThanArea, ref,
                      where + " has run-length rows longer than its display area (" +
                          std::to_string(image->width) +
                          " columns) is wide: ffmpeg and VLC show nothing for it, mplayer a "
                          "picture sheared off its place"));
      } else if (image->rows_past_fields) {
        tally_.Add(At(ProblemKind::kPictureRowsPastData, ref,
                      where + " has a display area of " + std::to_string(image->height) +
                          " rows, more than its run-length data holds: ffmpeg and VLC show "
                          "nothing for it, mplayer draws the rest from the bytes after it"));
      }
      const auto has = [&layout](vobsub::Command code) {
        return std::any_of(layout.commands.begin(), layout.commands.end(),
                           [code](const vobsub::ControlCommand& command) {
                             return command.code == static_cast<std::uint8_t>(code);
                           });
      };
      const char* missing = !has(vobsub::Command::kSetColour)     ? "colour"
                            : !has(vobsub::Command::kSetContrast) ? "contrast"
                                                                  : nullptr;
      // ffmpeg and mplayer keep the colours of the stream's picture before.
      if (missing && !streams_with_pictures_.contains(ref.stream)) {
        tally_.Add(At(ProblemKind::kPictureNoColours, ref,
                      where + " has no " + missing +
                          " command: ffmpeg and mplayer show nothing for it, VLC shows it in "
                          "colours of its own"));
      } else if (missing) {
        tally_.Add(At(ProblemKind::kPictureColoursCarried, ref,
                      where + " has no " + missing +
                          " command: ffmpeg and mplayer show it in the colours of the picture "
                          "before it, VLC in colours of its own"));
      }
      streams_with_pictures_.insert(ref.stream);
      // Only a picture that draws something can be lost for want of its stop.
      if (!has(vobsub::Command::kStop) && layout.sequences.size() == 1) {
        // mplayer shows a lone start sequence until the next subtitle.
        tally_.Add(At(ProblemKind::kPictureStartOnly, ref,
                      where + " has one control sequence, which starts it, and nothing stops "
                              "it: ffmpeg shows nothing for it, mplayer and VLC show it until "
                              "the next subtitle"));
      } else if (!has(vobsub::Command::kStop)) {
        tally_.Add(At(ProblemKind::kPictureNoStop, ref,
                      where + " has no stop-display command: ffmpeg and mplayer show nothing for "
                              "it, VLC shows it until the next subtitle"));
      }
    }
    for (std::size_t p = 1; p < unit.packs.size(); ++p) {
      if (InterruptedBySubtitle(unit.packs[p - 1], unit.packs[p])) {
        tally_.Add(At(ProblemKind::kPictureInterleaved, ref,
                      where + " is carried by packs that other packs interrupt (at " +
                          OffsetText(unit.packs[p - 1] + kPackBytes) +
                          "): mplayer gathers it, ffmpeg stops at the first other pack and "
                          "loses the subtitle"));
        break;
      }
    }
  }

  // Whether a subtitle pack lies between the packs at `from` and `to`: packs
  // of other kinds (padding, say) players step over.
  bool InterruptedBySubtitle(std::int64_t from, std::int64_t to) const {
    for (std::int64_t at = from + kPackBytes; at < to; at += kPackBytes) {
      const auto p = static_cast<std::size_t>(at / kPackBytes);
      if (p < pack_numbers_.size() && pack_numbers_[p] != vobsub::kNotSubtitle) return true;
    }
    // A pack of video or another stream between them interrupts them too.
    const auto other = std::upper_bound(other_packs_.begin(), other_packs_.end(), from);
    return other != other_packs_.end() && *other < to;
  }

  // VLC shows a picture until its stop even when the next one has begun,
  // both at once; ffmpeg and mplayer put the next one in its place. Pictures
  // that merely overlap may be meant to show together; one that outlasts the
  // next one's stop as well has a stop delay gone wrong. The pictures come in
  // file order, which is each stream's line order in a pair laid out as
  // players expect; the check holds the last one of each stream.
  void CheckOverlap(const TimestampRef& ref, std::int64_t end_ms) {
    const auto [last, first] = last_shown_.try_emplace(ref.stream, Shown{ref, end_ms});
    if (first) return;
    const Shown shown = std::exchange(last->second, Shown{ref, end_ms});
    if (ref.line < shown.ref.line || *ref.time <= *shown.ref.time || shown.end_ms <= end_ms) {
      return;
    }
    tally_.Add(At(ProblemKind::kPictureOutlastsNext, shown.ref,
                  "the picture at filepos " + NineHexDigits(shown.ref.filepos) +
                      " is shown until " + vobsub::FormatTime(shown.end_ms) +
                      ", past the end of the next subtitle (line " + std::to_string(ref.line) +
                      "): VLC shows it over the next one, ffmpeg and mplayer put the next one "
                      "in its place"));
  }

  // Whether mplayer stops reading the .sub at a packet of stream `id`: it
  // reads on past subtitles, padding, audio and video (0xC0 to 0xEF) alone.
  static bool MplayerStopsAt(std::uint8_t id) {
    constexpr std::uint8_t kPrivateStream1 = 0xBD;
    constexpr std::uint8_t kPadding = 0xBE;
    constexpr std::uint8_t kFirstAudio = 0xC0;
    constexpr std::uint8_t kPastVideo = 0xF0;
    return id != kPrivateStream1 && id != kPadding && (id < kFirstAudio || id >= kPastVideo);
  }

  // What of the picture lies off the frame, and the states that are not
  // drawn, as the pictures and the preview draw it (picture/Drawing.h).
  void CheckDrawing(const vobsub::SubpictureImage& image, const TimestampRef& ref,
                    const std::string& where) {
    const picture::DrawnPart part = picture::PartDrawn(image, frame_);
    if (part.cut && report_.header.frame_size) {
      char area[96];
      std::snprintf(area, sizeof area, "columns %d to %d and rows %d to %d", image.x,
                    image.x + image.width - 1, image.y, image.y + image.height - 1);
      tally_.Add(At(ProblemKind::kPictureOutsideFrame, ref,
                    where + " covers " + area + ", past the " + std::to_string(frame_.width) + "x" +
                        std::to_string(frame_.height) +
                        " frame of the index's size line: ffmpeg shows nothing for it, mplayer "
                        "and VLC show it moved or cut, and braidwell-check --pictures draws " +
                        (part.width == 0 ? "nothing of it" : "only the part inside it")));
    }
    if (part.width > 0 && part.states < image.states.size()) {
      tally_.Add(At(ProblemKind::kPictureManyStates, ref,
                    where + " has " +
                        Plural(static_cast<std::int64_t>(image.states.size()), "display state") +
                        ": ffmpeg shows one picture for it, mplayer each state in turn, "
                        "decoding the picture anew for each; braidwell-check --pictures draws "
                        "the first " +
                        std::to_string(part.states)));
    }
  }

  // The first display area of `layout` when it has no rows or no columns
  // ("columns X to Y and rows A to B"); nothing for a sound one or none.
  static std::optional<std::string> EmptyArea(std::span<const std::uint8_t> unit,
                                              const vobsub::UnitLayout& layout) {
    for (const vobsub::ControlCommand& command : layout.commands) {
      if (command.code != static_cast<std::uint8_t>(vobsub::Command::kSetArea) ||
          command.at + 1 + vobsub::kAreaBytes > unit.size()) {
        continue;
      }
      const vobsub::DisplayArea area =
          vobsub::ReadDisplayArea(unit.subspan(command.at + 1).first<vobsub::kAreaBytes>());
      if (area.x2 >= area.x1 && area.y2 >= area.y1) return std::nullopt;
      return "columns " + std::to_string(area.x1) + " to " + std::to_string(area.x2) +
             " and rows " + std::to_string(area.y1) + " to " + std::to_string(area.y2);
    }
    return std::nullopt;
  }

  static std::string FaultText(const vobsub::UnitLayout& layout) {
    const std::string at = std::to_string(layout.fault_at);
    switch (layout.fault) {
      case vobsub::UnitFault::kTooShort:
        return "it is shorter than its own header";
      case vobsub::UnitFault::kControlOutside:
        return "its control sequence would begin at byte " + at + ", outside its " +
               std::to_string(layout.size) + " bytes";
      case vobsub::UnitFault::kSequenceOutside:
        return "a control sequence points to byte " + at + ", past the picture's end";
      case vobsub::UnitFault::kSequenceBackwards:
        return "the control sequence at byte " + at + " points back to an earlier one";
      case vobsub::UnitFault::kCommandOutside:
        return "the command at byte " + at + " runs past the picture's end";
      case vobsub::UnitFault::kUnknownCommand:
        return "the command at byte " + at + " is none a decoder knows";
      case vobsub::UnitFault::kNoEnd:
        return "a control sequence runs to the picture's end without its end command";
      // UnitDone asks for a text only when there is a fault, so this case and the empty string
      // below serve only to complete the switch.
      case vobsub::UnitFault::kNone:
        break;
    }
    return {};
  }

  // Which stream each pack belongs to, by the rule the mux numbers them by.
  void DecideOwners() {
    std::vector<std::optional<std::uint32_t>> declared;
    for (const StreamReport& stream : report_.streams) declared.push_back(stream.declared_index);
    const vobsub::PairOwnership ownership = vobsub::OwnPairPacks(declared, refs_, pack_numbers_);
    report_.ownership = ownership.tagged ? Ownership::kSubstream : Ownership::kRuns;
    std::array<std::int64_t, 256> unowned{};
    std::array<std::int64_t, 256> first_unowned{};
    for (std::size_t p = 0; p < pack_numbers_.size(); ++p) {
      if (pack_numbers_[p] == vobsub::kNotSubtitle) continue;
      const int stream = ownership.owners[p];
      if (stream != vobsub::kNoStream) {
        // A pack the file cuts short is read, but not counted among the packs.
        if (p < static_cast<std::size_t>(report_.packs)) {
          ++report_.streams[static_cast<std::size_t>(stream)].packs;
        }
      } else if (unowned[static_cast<std::size_t>(pack_numbers_[p])]++ == 0) {
        first_unowned[static_cast<std::size_t>(pack_numbers_[p])] =
            static_cast<std::int64_t>(p) * kPackBytes;
      }
    }
    for (int number = 0; number < 256; ++number) {
      const std::int64_t count = unowned[number];
      if (count == 0) continue;
      sub_problems_.push_back(
          {ProblemKind::kSubstreamNoStream, std::nullopt, first_unowned[number], std::nullopt,
           Plural(count, "pack") + (count == 1 ? " carries" : " from here on carry") +
               " substream " + SubstreamText(number) +
               ", which names no stream of the index: players show " +
               (count == 1 ? "it" : "them") + " in no stream"});
    }
    // Players pick a subtitle's packs by the number its stream's id line
    // declares (ffmpeg stops at the first packet of another number, mplayer
    // files every packet under its own number), whatever the mux would make of them.
    for (std::size_t t = 0; t < refs_.size(); ++t) {
      if (first_pack_[t] < 0) continue;
      const TimestampRef& ref = refs_[t];
      const auto& stream = report_.streams[static_cast<std::size_t>(ref.stream)];
      if (!stream.declared_index ||
          *stream.declared_index > 0xFFu - static_cast<unsigned>(vobsub::kFirstSubstream)) {
        continue;
      }
      // A stream whose index an earlier one declares is reported as such.
      if (StreamDeclaring(vobsub::kFirstSubstream + static_cast<int>(*stream.declared_index)) !=
          ref.stream) {
        continue;
      }
      const int expected = vobsub::kFirstSubstream + static_cast<int>(*stream.declared_index);
      const int number = pack_numbers_[static_cast<std::size_t>(first_pack_[t])];
      if (number == expected) continue;
      const int lands = StreamDeclaring(number);
      tally_.Add(At(ProblemKind::kSubstreamMismatch, ref,
                    "the pack at filepos " + NineHexDigits(ref.filepos) + " carries substream " +
                        SubstreamText(number) + ", not " + SubstreamText(expected) +
                        ": players that pick packs by that number show this subtitle in " +
                        (lands < 0 ? std::string("no stream")
                                   : "stream " + std::to_string(lands) + " (" +
                                         report_.streams[static_cast<std::size_t>(lands)].language +
                                         ") instead") +
                        ", and ffmpeg shows nothing for it"));
    }
  }

  // The first stream whose id line declares the index `number` names.
  int StreamDeclaring(int number) const {
    for (std::size_t s = 0; s < report_.streams.size(); ++s) {
      const auto declared = report_.streams[s].declared_index;
      // The sum is made in 64 bits because a declared index may be any 32-bit value. If two
      // streams declare the same index, the earlier one is returned.
      if (declared && vobsub::kFirstSubstream + static_cast<std::int64_t>(*declared) == number) {
        return static_cast<int>(s);
      }
    }
    return -1;
  }

  // A problem tied to a line of the index; its offset is the filepos that line gives, even when
  // that lies past the end of the .sub.
  Problem At(ProblemKind kind, const TimestampRef& ref, std::string text) const {
    return {kind, ref.line, ref.filepos, ref.stream, std::move(text)};
  }
  static Problem AtOffset(ProblemKind kind, std::int64_t offset, std::string text) {
    return {kind, std::nullopt, offset, std::nullopt, std::move(text)};
  }

  PairReport& report_;
  // The colours the pictures name; black where the palette says nothing.
  vobsub::Palette palette_ =
      (report_.header.palette ? vobsub::ParsePalette(*report_.header.palette) : std::nullopt)
          .value_or(vobsub::Palette{});
  picture::Frame frame_ = picture::FrameOf(report_.header.frame_size);
  std::vector<TimestampRef> refs_;        // sorted by filepos, then line
  std::vector<std::int64_t> first_pack_;  // per ref: the pack its picture begins in, or -1
  std::size_t next_ = 0;                  // the first subtitle whose pack has not come yet
  vobsub::UnitGatherer gatherer_;
  std::vector<std::int16_t> pack_numbers_;  // per pack, its number or kNotSubtitle
  std::map<std::uint8_t, std::int64_t> last_stray_;
  std::vector<std::size_t> after_padding_;   // subtitles whose filepos is a padding pack
  std::vector<std::int64_t> other_packs_;    // packs of neither subtitles nor padding, in order
  std::vector<std::int64_t> broken_starts_;  // subtitle packs whose pack start code is broken
  // The first pack of a stream mplayer stops reading at, until a subtitle
  // pack after it makes that a loss.
  std::optional<std::pair<std::int64_t, std::uint8_t>> mplayer_stops_at_;
  std::set<int> streams_with_pictures_;  // streams a picture has been read for
  // A subtitle with a time and a picture that stops, and when it stops.
  struct Shown {
    TimestampRef ref;
    std::int64_t end_ms = 0;
  };
  std::map<int, Shown> last_shown_;  // per stream, its last picture that stops
  std::map<std::uint8_t, std::int64_t> last_unit_end_;
  ProblemTally tally_;
  std::vector<Problem> sub_problems_;
};

// Players open the .sub by the index's name, each with an extension of its
// own, and on a file system that tells letter cases apart find no other:
// ffmpeg ".SUB" after an ".IDX" and ".sub" after any other, VLC ".sub", and
// mplayer opens "<name>.idx" and "<name>.sub" alone.
void CheckSubName(PairReport& report) {
  const std::string& idx = report.idx_path;
  constexpr std::size_t kExtension = 4;
  if (idx.size() <= kExtension || !RegularFileExists(report.sub_path)) return;
  const std::string stem = idx.substr(0, idx.size() - kExtension);
  const std::string extension = idx.substr(stem.size());
  const auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  if (lower(extension) != ".idx") return;
  const auto name = [](const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
  };
  const std::string ffmpeg_sub = stem + (extension == ".IDX" ? ".SUB" : ".sub");
  const std::string vlc_sub = stem + ".sub";
  const bool ffmpeg_finds = RegularFileExists(ffmpeg_sub);
  const bool vlc_finds = RegularFileExists(vlc_sub);
  const bool idx_found = RegularFileExists(stem + ".idx");
  const std::string found = name(report.sub_path);
  const auto add = [&report](ProblemKind kind, std::string text) {
    report.problems.push_back({kind, std::nullopt, std::nullopt, std::nullopt, std::move(text)});
  };
  if (!ffmpeg_finds && !vlc_finds) {
    add(ProblemKind::kSubNameCase,
        "the .sub is named " + found + ", not " + name(vlc_sub) +
            ": Braidwell finds it whatever the letter case, but ffmpeg, mplayer and VLC look "
            "for " +
            name(vlc_sub) + " alone and, where letter case counts, offer no subtitles");
    return;
  }
  if (!idx_found) {
    add(ProblemKind::kIdxNameCase,
        "the index is named " + name(idx) + ", not " + name(stem + ".idx") +
            ": mplayer opens the index by that name alone and, where letter case counts, "
            "offers no subtitles");
  }
  if (!ffmpeg_finds) {
    add(ProblemKind::kSubNameNotUpper,
        "the .sub is named " + found + ", not " + name(ffmpeg_sub) + ": ffmpeg looks for " +
            name(ffmpeg_sub) +
            " beside an index named .IDX and, where letter case counts, refuses the pair");
  }
  if (!vlc_finds) {
    add(ProblemKind::kSubNameNotLower,
        "the .sub is named " + found + ", not " + name(vlc_sub) + ": VLC looks for " +
            name(vlc_sub) + " alone and, where letter case counts, shows no subtitles");
  }
}

// An index with tabs or nothing where its fields have blanks is read again
// as the players read it, with the problems only the tabs make kept.
PairIndex ReadAsPlayersDo(const std::string& idx_path) {
  PairIndex index = vobsub::ReadPairIndex(idx_path);
  if (index.first_loose_separator_line == 0 && index.id_key_lines.empty()) return index;
  // mplayer reads an id key in any case: the streams are read as it reads them,
  // and ffmpeg and VLC, which do not, are told at those lines.
  PairIndex read = vobsub::ReadPairIndex(
      vobsub::WithSeparatorsAsBlanks(vobsub::WithIdKeysMended(vobsub::ReadIndexText(idx_path))));
  for (const int line : index.id_key_lines) {
    read.problems.push_back({ProblemKind::kIdKeyCase, line, std::nullopt, std::nullopt,
                             "the key is not written \"id:\": ffmpeg and VLC read no stream "
                             "here and show none of its subtitles, mplayer reads it"});
  }
  if (index.first_loose_separator_line == 0) return read;
  for (Problem& problem : index.problems) {
    if (problem.kind == ProblemKind::kPaletteNoBlank) read.problems.push_back(std::move(problem));
  }
  read.problems.push_back(
      {ProblemKind::kFieldSeparator, index.first_loose_separator_line, std::nullopt, std::nullopt,
       "a tab or nothing follows a field's colon where the index has a blank: the players "
       "read the fields (mplayer not a palette so written), and so does the check, but "
       "Braidwell's mux and split do not read an id line written so"});
  return read;
}

PairReport Check(const PairIndex& index, std::vector<TimestampRef> refs,
                 const std::string& idx_path, const std::string& sub_path) {
  PairReport report;
  report.idx_path = idx_path;
  report.sub_path = sub_path;
  report.header = index.header;
  report.streams = index.streams;
  report.problems = index.problems;
  SubScan scan(std::move(refs), report);
  OnFile(sub_path, [&] { scan.Run(sub_path); });
  scan.Finish();
  CheckSubName(report);
  for (Problem& problem : report.problems) problem.hits = vobsub::HitsOf(problem.kind);
  return report;
}

}  // namespace

// Keeps the low byte only, so the text always has two hex digits: 32 gives "0x20".
std::string SubstreamText(int number) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", number & 0xFF);
  return text;
}

PairReport CheckPair(const std::string& idx_path, const std::string& sub_path) {
  PairIndex index = ReadAsPlayersDo(idx_path);
  // The scan takes the fileposes over rather than copying them.
  std::vector<TimestampRef> refs = std::move(index.timestamps);
  return Check(index, std::move(refs), idx_path, sub_path);
}

// For a caller that has already read the index: it stays unchanged, so its fileposes are copied
// for the scan to sort.
PairReport CheckPair(const PairIndex& index, const std::string& idx_path,
                     const std::string& sub_path) {
  return Check(index, index.timestamps, idx_path, sub_path);
}

}  // namespace braidwell::check
