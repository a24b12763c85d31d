// Pictures and pairs of them built byte by byte: plain areas in as many
// display states as asked, forced or not.
#include "support/PictureFixtures.h"

#include <algorithm>
#include <utility>

#include "samples/ProgramStream.h"
#include "vobsub/IndexFields.h"
#include "vobsub/PairIndex.h"

namespace braidwell::testing {
namespace {

// Subpicture units store 16-bit numbers high byte first, so 0x0102 goes out as 01 02. Bits above
// the low 16 are dropped.
void Put16(std::vector<std::uint8_t>& bytes, int value) {
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
  bytes.push_back(static_cast<std::uint8_t>(value));
}

// Overwrites two bytes that must already be there, high byte first. It fills in sizes and offsets
// that are known only after later bytes were appended.
void Set16(std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t value) {
  bytes[at] = static_cast<std::uint8_t>(value >> 8);
  bytes[at + 1] = static_cast<std::uint8_t>(value);
}

}  // namespace

std::vector<std::uint8_t> MakePlainUnit(const PlainPicture& picture) {
  std::vector<std::uint8_t> unit(4, 0);  // the size and the first sequence's offset, set below
  // Each row of a field is one code: the rest of the line in pixel value 1.
  // Both fields read the same codes.
  const std::size_t field = unit.size();
  // The count is the height halved and rounded up, enough for the longer of the two fields: rows 0
  // to 7 give (7 - 0 + 2) / 2 = 4 codes, and so do rows 0 to 6. At two bytes a code, the default
  // picture's first sequence then starts at 4 + 8 = 12.
  for (int row = 0; row < (picture.y2 - picture.y1 + 2) / 2; ++row) Put16(unit, 0x0001);
  std::size_t sequence = unit.size();
  Set16(unit, 2, sequence);
  // Keeps the sequence's start in `sequence`, which end_sequence needs to find the link it must
  // fill in.
  const auto begin_sequence = [&](int delay) {
    sequence = unit.size();
    Put16(unit, delay);
    Put16(unit, 0);  // the next one's offset, set once it is known
  };
  // The 0xFF ends the commands, and only after it is unit.size() the place of the next sequence.
  // The last sequence links to itself, which is how a unit marks the end of its chain.
  const auto end_sequence = [&](bool last) {
    unit.push_back(0xFF);
    Set16(unit, sequence + 2, last ? sequence : unit.size());
  };
  begin_sequence(0);
  // Each pair of 12-bit ends is packed into three bytes: columns 0 to 719 (0x2CF) become 00 02 CF.
  unit.insert(unit.end(),
              {0x05, static_cast<std::uint8_t>(picture.x1 >> 4),
               static_cast<std::uint8_t>(((picture.x1 & 0x0F) << 4) | (picture.x2 >> 8)),
               static_cast<std::uint8_t>(picture.x2), static_cast<std::uint8_t>(picture.y1 >> 4),
               static_cast<std::uint8_t>(((picture.y1 & 0x0F) << 4) | (picture.y2 >> 8)),
               static_cast<std::uint8_t>(picture.y2)});
  unit.push_back(0x06);
  Put16(unit, static_cast<int>(field));
  Put16(unit, static_cast<int>(field));
  // The colour and contrast commands hold one nibble per pixel value, from 3 down to 0. 00 70
  // therefore gives value 1 palette entry 7, and 00 F0 makes it alone opaque.
  unit.insert(unit.end(), {0x03, 0x00, 0x70, 0x04, 0x00, 0xF0,
                           static_cast<std::uint8_t>(picture.forced ? 0x00 : 0x01)});
  end_sequence(false);
  // Odd states take contrast 8 and even ones 15, so each state differs from the one before it, the
  // first being at 15. The delay is the state's number, which keeps the sequences in order of
  // time.
  for (int state = 1; state < picture.states; ++state) {
    begin_sequence(state);
    unit.insert(unit.end(), {0x04, 0x00, static_cast<std::uint8_t>(state % 2 == 0 ? 0xF0 : 0x80)});
    end_sequence(false);
  }
  // The default lies past every state's delay: with 3 states the last one starts at tick 2 and the
  // stop comes at 103.
  begin_sequence(picture.stop_delay >= 0 ? picture.stop_delay : picture.states + 100);
  unit.push_back(0x02);
  end_sequence(true);
  Set16(unit, 0, unit.size());
  return unit;
}

std::string WritePicturePair(const TempDir& dir, const std::string& name,
                             const std::vector<PlainPicture>& pictures) {
  return WritePictureStreams(dir, name, {{"en", pictures}});
}

std::string WritePictureStreams(const TempDir& dir, const std::string& name,
                                const std::vector<PictureStream>& streams, bool interleaved) {
  // The subtitles in file order, as (stream, subtitle) pairs.
  std::vector<std::pair<std::size_t, std::size_t>> order;
  std::size_t longest = 0;
  for (const PictureStream& stream : streams) longest = std::max(longest, stream.pictures.size());
  if (interleaved) {
    for (std::size_t n = 0; n < longest; ++n) {
      for (std::size_t s = 0; s < streams.size(); ++s) {
        // A stream that has run out is passed over while the others go on: streams of 2 and 1
        // pictures give (0,0), (1,0), (0,1).
        if (n < streams[s].pictures.size()) order.emplace_back(s, n);
      }
    }
  } else {
    for (std::size_t s = 0; s < streams.size(); ++s) {
      for (std::size_t n = 0; n < streams[s].pictures.size(); ++n) order.emplace_back(s, n);
    }
  }
  std::string sub;
  std::vector<IdxStream> idx_streams;
  // Every position gets its slot beforehand, because in interleaved order the loop below fills the
  // streams by turns.
  for (const PictureStream& stream : streams)
    idx_streams.emplace_back(stream.language, std::vector<std::uint32_t>(stream.pictures.size()));
  for (const auto& [s, n] : order) {
    // Taken before the packs are appended, the size is the offset of the subtitle's first pack.
    idx_streams[s].fileposes[n] = static_cast<std::uint32_t>(sub.size());
    const std::vector<std::uint8_t> packs =
        samples::PackSubpictureUnit(MakePlainUnit(streams[s].pictures[n]),
                                    static_cast<std::uint8_t>(0x20 + s), 90000 * (n + 1));
    sub.append(packs.begin(), packs.end());
  }
  const std::string idx_path = dir.File(name + ".idx");
  WriteFile(idx_path, MakeIdx(idx_streams));
  WriteFile(dir.File(name + ".sub"), sub);
  return idx_path;
}

std::string WriteTimedPair(const TempDir& dir, const std::string& name,
                           const std::vector<edits::TimedSubtitle>& times,
                           const std::string& language) {
  std::string sub;
  IdxStream stream(language, {});
  for (const edits::TimedSubtitle& time : times) {
    // A millisecond is 90 units of the 90 kHz clock, and adding 512 before dividing by 1024 rounds
    // to the nearest tick: 2000 ms gives 180512 / 1024 = 176. The cap of 65535 is the most a
    // 16-bit delay can hold.
    PlainPicture picture;
    // Delays count ticks of 1024/90000 s: 1024 / 90 ms each.
    picture.stop_delay = static_cast<int>(
        std::min<std::int64_t>(((time.end_ms - time.start_ms) * 90 + 512) / 1024, 65535));
    stream.fileposes.push_back(static_cast<std::uint32_t>(sub.size()));
    const std::vector<std::uint8_t> packs = samples::PackSubpictureUnit(
        MakePlainUnit(picture), 0x20, static_cast<std::uint64_t>(time.start_ms) * 90);
    sub.append(packs.begin(), packs.end());
  }
  // MakeIdx's lines, each timestamp line's time made the subtitle's own.
  const std::string made = MakeIdx({stream});
  std::string idx;
  std::size_t next = 0;
  for (std::size_t at = 0; at < made.size();) {
    std::size_t end = made.find('\n', at);
    end = end == std::string::npos ? made.size() : end + 1;
    std::string line = made.substr(at, end - at);
    // The n-th timestamp line takes the n-th start, which fits because the positions were pushed
    // in the order of `times`. The prefix is 11 characters long, so the replaced 12 are the time
    // right after it, and the file position behind it stays.
    if (line.starts_with("timestamp: ") && next < times.size()) {
      line.replace(11, 12, vobsub::FormatTime(times[next++].start_ms));
    }
    idx += line;
    at = end;
  }
  const std::string idx_path = dir.File(name + ".idx");
  WriteFile(idx_path, idx);
  WriteFile(dir.File(name + ".sub"), sub);
  return idx_path;
}

std::vector<std::int64_t> StreamTimes(const std::string& idx_path, int stream) {
  std::vector<std::int64_t> times;
  for (const vobsub::TimestampRef& ref : vobsub::ReadPairIndex(idx_path).timestamps) {
    // A time that does not parse still takes a place, so that results stay in step with the
    // stream's lines.
    if (ref.stream == stream) times.push_back(ref.time.value_or(-1));
  }
  return times;
}

}  // namespace braidwell::testing
