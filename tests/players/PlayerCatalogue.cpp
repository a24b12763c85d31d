// The catalogue's pairs, built from the sample maker's pictures and packs,
// with one fault or one odd layout each.
#include "players/PlayerCatalogue.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <stdexcept>

#include "samples/ProgramStream.h"
#include "samples/SampleMaker.h"
#include "samples/SpuEncoder.h"

namespace braidwell::players {
namespace {

// Every stream has a first, a middle and a last subtitle, so a fault can be placed on any of the
// three. Raising this number would not be enough to add a subtitle to the cases: they name the
// indices 0, 1 and 2 and write out the timestamps 1000, 3500 and 6000 ms by hand.
constexpr int kSubtitles = 3;
// One pack is 2048 bytes, as the fileposes written out below show: subtitle 1 at 0x1000 follows
// two packs, subtitle 2 at 0x2800 follows five. Packs put between others have this same size, so
// the fileposes after them move by exactly kPack.
constexpr std::size_t kPack = samples::kPackSize;
// Two bytes long, which the cases count on when they cut a line: the missing palette adds 2 to
// take the line end along, and the removed stream goes back 2 to take the blank line before it.
const char* const kCrLf = "\r\n";

// Changes one subtitle's picture before it is encoded, or its unit after.
struct Tweaks {
  // May be empty; MakeStream tests for that. It is called for each subtitle with its index, so a
  // case that wants one subtitle changed must test the index itself. What it changes still goes
  // through the encoder, so a moved picture gets an area command that agrees with it.
  std::function<void(int, samples::Subpicture&)> picture;
  // Gets the encoded bytes, so it can make the size word, the offsets and the commands disagree
  // with one another. It runs before the unit is cut into packs and may change the unit's length.
  std::function<void(int, std::vector<std::uint8_t>&)> unit;
};

// One stream's packs and the index text of its section.
struct StreamPart {
  std::string sub;
  // Counted from the start of this part's own `sub`. Whoever puts the part behind other bytes, or
  // inserts packs into it, must raise the starts that come after by the same number of bytes.
  std::vector<std::size_t> starts;  // per subtitle, its first pack in `sub`
};

std::string Bytes(const std::vector<std::uint8_t>& bytes) {
  // The length is passed along because the bytes hold zeros, at which a string built from the
  // pointer alone would end.
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string Filepos(std::size_t filepos) {
  char text[16];
  // At least nine upper-case hex digits with leading zeros: 4096 becomes 000001000. FileposOf and
  // SetFilepos count on a field of exactly nine characters.
  std::snprintf(text, sizeof text, "%09zX", filepos);
  return text;
}

std::string TimeText(std::uint32_t ms) {
  char text[32];
  // The milliseconds follow a colon, not a point: 3500 gives 00:00:03:500. The hours are not
  // wrapped at 24. The cases search the index for exactly this form.
  std::snprintf(text, sizeof text, "%02u:%02u:%02u:%03u", ms / 3600000, ms / 60000 % 60,
                ms / 1000 % 60, ms % 1000);
  return text;
}

// Subtitle 1 is a picture of many short runs, so that it takes three packs.
samples::Subpicture PictureOf(const std::string& code, int index) {
  samples::Subpicture picture = samples::SampleSubpicture(code, index);
  if (index == 1) {
    // Neighbouring pixels in a row differ, since 1 + (x + y) % 3 runs through 1, 2, 3, so each run
    // is one pixel long. That is 360 * 24 = 8640 runs; at four bits for so short a run they take
    // 4320 bytes, more than the 4096 of two packs.
    picture.bitmap = samples::Bitmap(360, 24);
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 360; ++x)
        picture.bitmap.Set(x, y, static_cast<std::uint8_t>(1 + (x + y) % 3));
    }
    // Centres the picture in a frame 720 wide: (720 - 360) / 2 = 180. Its rows 480 to 503 lie
    // inside a frame of 576 lines, so the picture itself adds no fault to a clean pair.
    picture.x = 180;
    picture.y = 480;
  }
  return picture;
}

StreamPart MakeStream(const std::string& code, std::uint8_t substream, const Tweaks& tweaks) {
  StreamPart part;
  for (int i = 0; i < kSubtitles; ++i) {
    samples::Subpicture picture = PictureOf(code, i);
    // The order matters: the picture is changed before it is encoded and the unit before it is
    // packed. The packs then carry the changed unit whole, and a fault in the unit does not
    // disturb the pack layout.
    if (tweaks.picture) tweaks.picture(i, picture);
    std::vector<std::uint8_t> unit = samples::EncodeSubpictureUnit(picture);
    if (tweaks.unit) tweaks.unit(i, unit);
    // Noted before the packs are added, so it is where this subtitle's first pack will stand. For
    // en the starts are 0, 0x1000 and 0x2800.
    part.starts.push_back(part.sub.size());
    // The PTS counts at 90 kHz, so 1000 ms become 90000 ticks. It comes from the same SampleTimeMs
    // as the timestamp line in Section, which keeps the clean pair's index and packs in agreement.
    part.sub +=
        Bytes(samples::PackSubpictureUnit(unit, substream, samples::SampleTimeMs(i) * 90ull));
  }
  return part;
}

// The header of the sample maker's index: every line before the first stream's.
std::string SampleHeader() {
  const std::string idx = samples::MakeSample("en").idx;
  // The cut falls before the comment line that opens the English stream, so Section can write that
  // line again itself. What stays holds the settings the cases edit, from the size and palette to
  // langidx.
  return idx.substr(0, idx.find("# English"));
}

std::string Section(const std::string& code, int index, const std::vector<std::size_t>& fileposes,
                    const std::string& after_id = {}) {
  // `after_id` goes in as it is, between the id line and the cell comment, so it must bring its
  // own line ends. The cases use this place for delay and alt lines, which then stand before the
  // stream's first timestamp.
  std::string text = "# " + samples::SampleLanguageName(code) + kCrLf + "id: " + code +
                     ", index: " + std::to_string(index) + kCrLf + after_id +
                     "# Vob/Cell ID: 1, 1 (PTS: 0)" + kCrLf;
  // The time comes from the position in `fileposes`, not from the pack it leads to, so a list of
  // shifted positions keeps the times 1000, 3500 and 6000 ms. An empty list gives a stream that is
  // declared but has no subtitles.
  for (std::size_t i = 0; i < fileposes.size(); ++i) {
    text += "timestamp: " + TimeText(samples::SampleTimeMs(static_cast<int>(i))) +
            ", filepos: " + Filepos(fileposes[i]) + kCrLf;
  }
  return text;
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
  // Changes the first match and no other. In a pair of two streams that is the en section's line
  // when both have it, so a change meant for the it stream needs a text that is its own or an edit
  // on its section alone.
  const auto at = text.find(from);
  // A text that is not there throws, because the case would otherwise pass for a faulty pair while
  // being the same as the clean one. It also tells when the sample maker's header has changed its
  // wording.
  if (at == std::string::npos) throw std::logic_error("catalogue: no " + from);
  text.replace(at, from.size(), to);
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  // The search goes on after the text just put in. Without that, putting blanks before each line
  // end would find the same CR LF again and again, since the replacement contains it. Unlike
  // Replace, it says nothing when there is no match.
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

CatalogueCase MakeCase(std::string name, std::string idx, std::string sub, int stream) {
  CatalogueCase c;
  // The file names, the shift and the place keep what CatalogueCase starts with. A case sets those
  // it needs afterwards, and the place is filled in by `add`.
  c.name = std::move(name);
  c.idx = std::move(idx);
  c.sub = std::move(sub);
  c.stream = stream;
  return c;
}

CatalogueCase OneStream(std::string name, const Tweaks& tweaks = {},
                        const std::string& after_id = {}) {
  // A pair without tweaks or `after_id` is the clean one, and each call builds it afresh. A case
  // can therefore edit its copy freely, and offsets read from one unedited pair hold for another.
  const StreamPart en = MakeStream("en", 0x20, tweaks);
  return MakeCase(std::move(name), SampleHeader() + Section("en", 0, en.starts, after_id), en.sub,
                  0);
}

// en (substream 0x20) then it (0x21), one after the other.
CatalogueCase TwoStreams(std::string name, int stream, const std::string& en_after_id = {}) {
  const StreamPart en = MakeStream("en", 0x20, {});
  StreamPart it = MakeStream("it", 0x21, {});
  // The it part counts from its own first pack, but its packs follow en's. With en's six packs of
  // 2048 bytes, it's first filepos becomes 0x3000.
  for (std::size_t& start : it.starts) start += en.sub.size();
  return MakeCase(std::move(name),
                  SampleHeader() + Section("en", 0, en.starts, en_after_id) + kCrLf +
                      Section("it", 1, it.starts),
                  en.sub + it.sub, stream);
}

// The byte of the unit where its first control sequence's area command
// (after colours and alpha) begins.
std::size_t AreaCommandAt(const std::vector<std::uint8_t>& unit) {
  // Bytes 2 and 3 hold the offset of the first control sequence. From there 4 bytes are its date
  // and next offset, 3 the colour command and 3 the alpha command, so the area command's own code
  // byte is at +10. This holds as long as both commands are still there.
  const std::size_t first = static_cast<std::size_t>(unit[2] << 8 | unit[3]);
  return first + 4 + 3 + 3;
}

// The 16-bit big-endian value at `at` of a unit, and its change.
int Be16(const std::vector<std::uint8_t>& unit, std::size_t at) {
  return unit[at] << 8 | unit[at + 1];
}
void SetBe16(std::vector<std::uint8_t>& unit, std::size_t at, int value) {
  unit[at] = static_cast<std::uint8_t>(value >> 8 & 0xFF);
  unit[at + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

// Moves the area's bottom row (y2) of a unit's first sequence by `rows`.
void MoveAreaBottom(std::vector<std::uint8_t>& unit, int rows) {
  // Skips the code byte and the three bytes of x1 and x2, which leaves y1 and y2 as two 12-bit
  // numbers in three bytes. With y1 480 and y2 503 these are 1E 01 F7; eight rows more make them
  // 1E 01 FF.
  const std::size_t at = AreaCommandAt(unit) + 4;
  const int y2 = ((unit[at + 1] & 0xF) << 8 | unit[at + 2]) + rows;
  // The upper half of this byte is the low end of y1 and must stay, or the picture's top row would
  // move along with its bottom.
  unit[at + 1] = static_cast<std::uint8_t>((unit[at + 1] & 0xF0) | (y2 >> 8 & 0xF));
  unit[at + 2] = static_cast<std::uint8_t>(y2 & 0xFF);
}

// Rewrites the packet header of the pack at `pack` in MPEG-1's form: the
// MPEG-2 flags and header length become stuffing bytes, the PTS kept.
void MakeMpeg1Packet(std::string& sub, std::size_t pack) {
  // Six bytes into the packet, after start code, stream id and length, come the two MPEG-2 flag
  // bytes and the header length. They are overwritten byte for byte, so neither the payload nor
  // the packet's length field has to change.
  const std::size_t flags = pack + samples::kPackHeaderSize + 6;
  const auto length = static_cast<unsigned char>(sub[flags + 2]);
  if (length == 0) {
    // With no header data there is no PTS to keep: two stuffing bytes, then 0x0F, which in MPEG-1
    // says that no time stamp follows.
    sub.replace(flags, 3, "\xFF\xFF\x0F");
  } else {
    // Three stuffing bytes lead straight to the PTS, which stays where it is: MPEG-1 and MPEG-2
    // write a lone PTS in the same five bytes.
    sub.replace(flags, 3, "\xFF\xFF\xFF");
    for (std::size_t k = 3 + 5; k < 3u + length; ++k) sub[flags + k] = '\xFF';
  }
}

// The pack at `pack` with a 12-byte MPEG-1 pack header; its packet's header
// takes two stuffing bytes more, so that the pack keeps its size.
void MakeMpeg1Pack(std::string& sub, std::size_t pack) {
  const std::size_t pes = pack + samples::kPackHeaderSize;
  // The new length is worked out from the old bytes before anything is rebuilt. The pack header
  // gets two bytes shorter, 12 instead of 14, and the packet two bytes longer, so whatever follows
  // the packet's header keeps its place in the pack.
  const std::size_t length =
      (static_cast<unsigned char>(sub[pes + 4]) << 8 | static_cast<unsigned char>(sub[pes + 5])) +
      2;
  const auto header_length = static_cast<unsigned char>(sub[pes + 8]);
  std::string packet = sub.substr(pes, 9 + header_length);
  packet[4] = static_cast<char>(length >> 8);
  packet[5] = static_cast<char>(length & 0xFF);
  // The header length grows along with the packet length. Otherwise a reader would take the two
  // stuffing bytes for the substream number and the start of the picture's data.
  packet[8] = static_cast<char>(header_length + 2);
  packet += "\xFF\xFF";
  packet +=
      sub.substr(pes + 9 + header_length, kPack - samples::kPackHeaderSize - 9 - header_length);
  // '0010', SCR 0 with its marker bits, mux rate 1 with its markers.
  const std::string header("\x00\x00\x01\xBA\x21\x00\x01\x00\x01\x80\x00\x03", 12);
  // Comes to 2048 bytes again: 12 of pack header, 11 plus the old header length of packet header,
  // and 2025 less that length for the rest. The fileposes after this pack therefore stay right.
  const std::string rebuilt = header + packet;
  sub.replace(pack, kPack, rebuilt.substr(0, kPack));
}

std::string PaddingPack(const std::string& like) {
  // Borrows the first pack header of `like`, clock reference included, so the pack differs from
  // its neighbours in its packet and not in its header's form.
  std::string pack = like.substr(0, samples::kPackHeaderSize);
  // What remains after the pack header and the packet's own six bytes: 2048 - 14 - 6 = 2028,
  // written as 07 EC, high byte first.
  const std::size_t length = kPack - samples::kPackHeaderSize - 6;
  pack += std::string("\x00\x00\x01\xBE", 4);
  pack += static_cast<char>(length >> 8);
  pack += static_cast<char>(length & 0xFF);
  pack += std::string(length, '\xFF');
  return pack;
}

// "line N" of the first line of `text` from `from` on that holds `needle`.
std::string LineWhere(const std::string& text, const std::string& needle, std::size_t from = 0) {
  // Finds the first match from `from` on, so the needle has to be something that does not occur
  // earlier. Both streams have the same times, so the it stream's lines are looked up from its
  // section on.
  const auto at = text.find(needle, from);
  if (at == std::string::npos) throw std::logic_error("catalogue: no " + needle);
  return "line " +
         std::to_string(
             1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// The filepos of the timestamp line that begins with `time`, and its change.
std::size_t FileposOf(const std::string& idx, const std::string& time) {
  // The first line with this time wins. For the it stream the caller passes the index from "id:
  // it" on, since en's line with the same time comes first in the whole text.
  const auto at = idx.find(time + ", filepos: ");
  if (at == std::string::npos) throw std::logic_error("catalogue: no " + time);
  // The 11 is the length of ", filepos: ", after which come the nine hex digits that Filepos
  // writes: 000002800 gives 10240.
  return std::stoul(idx.substr(at + time.size() + 11, 9), nullptr, 16);
}
void SetFilepos(std::string& idx, const std::string& time, std::size_t filepos) {
  const auto at = idx.find(time + ", filepos: ");
  if (at == std::string::npos) throw std::logic_error("catalogue: no " + time);
  // Nine digits take the place of nine, so the rest of the index does not move, and positions in
  // the text found earlier stay good.
  idx.replace(at + time.size() + 11, 9, Filepos(filepos));
}

// One past the last byte of subtitle k's packs.
std::size_t End(const StreamPart& part, std::size_t k) {
  // A subtitle ends where the next one starts, and the last at the end of the part. This holds
  // while `starts` are in order and belong to this `sub`.
  return k + 1 < part.starts.size() ? part.starts[k + 1] : part.sub.size();
}

// One control sequence of a unit: its date and its commands, without the
// next-sequence offset and the end command.
struct Sequence {
  // In the unit's own ticks of 1024/90000 s, counted from the subtitle's start. Half the stop
  // sequence's date therefore falls midway through the display.
  int date = 0;
  std::vector<std::uint8_t> commands;
};

// The sample encoder's two sequences of a unit: the start (colours, alpha,
// area, field offsets, start) and the stop.
std::vector<Sequence> SequencesOf(const std::vector<std::uint8_t>& unit) {
  // Reads the unit as it was encoded: the start sequence points at the stop sequence, and that one
  // ends the unit. It must run before a case breaks these offsets or changes the number of
  // sequences.
  const std::size_t first = static_cast<std::size_t>(Be16(unit, 2));
  const std::size_t stop = static_cast<std::size_t>(Be16(unit, first + 2));
  // The first 4 bytes of a sequence are its date and next offset, and its last byte is the end
  // command 0xFF. Both are left out here because SetSequences writes them anew.
  return {
      {Be16(unit, first),
       {unit.begin() + static_cast<std::ptrdiff_t>(first + 4),
        unit.begin() + static_cast<std::ptrdiff_t>(stop - 1)}},
      {Be16(unit, stop), {unit.begin() + static_cast<std::ptrdiff_t>(stop + 4), unit.end() - 1}}};
}

// The unit's pixels followed by `sequences`, each pointing at the next and
// the last at itself, with the size and control offset set to match.
void SetSequences(std::vector<std::uint8_t>& unit, const std::vector<Sequence>& sequences) {
  // Keeps the size word, the control offset and the pixels. The new sequences begin where the old
  // ones did, so the control offset at byte 2 already fits.
  unit.resize(static_cast<std::size_t>(Be16(unit, 2)));
  for (std::size_t k = 0; k < sequences.size(); ++k) {
    const std::size_t at = unit.size();
    const std::size_t length = 4 + sequences[k].commands.size() + 1;
    // Offsets count from the start of the unit. With the control offset at 100, a start sequence
    // with 19 bytes of commands takes 24, so it points at 124; the stop there takes 6 bytes,
    // points at itself, and the unit ends at 130.
    const std::size_t next = k + 1 < sequences.size() ? at + length : at;
    unit.insert(unit.end(),
                {static_cast<std::uint8_t>(sequences[k].date >> 8),
                 static_cast<std::uint8_t>(sequences[k].date & 0xFF),
                 static_cast<std::uint8_t>(next >> 8), static_cast<std::uint8_t>(next & 0xFF)});
    unit.insert(unit.end(), sequences[k].commands.begin(), sequences[k].commands.end());
    unit.push_back(0xFF);
  }
  // Comes last, when the unit has its final length. The callers add or drop commands, and a size
  // left from before would be a second fault in the pair.
  SetBe16(unit, 0, static_cast<int>(unit.size()));
}

// The start sequence's commands without the one that begins with `command`
// (of `length` bytes).
void DropCommand(std::vector<std::uint8_t>& unit, std::uint8_t command, std::size_t length) {
  std::vector<Sequence> sequences = SequencesOf(unit);
  auto& commands = sequences[0].commands;
  // Looks for the first byte of this value without telling commands from their operands. The
  // command must therefore be present, and its code must not turn up earlier as an operand. The
  // two used here, 0x03 and 0x04, stand at the front of the sequence.
  const auto at = std::find(commands.begin(), commands.end(), command);
  commands.erase(at, at + static_cast<std::ptrdiff_t>(length));
  SetSequences(unit, sequences);
}

// A pack like `like`'s header holding one packet of `stream_id` whose
// payload is `fill` bytes (MPEG-2 header flags when `flags`).
std::string PacketPack(const std::string& like, char stream_id, bool flags, char fill) {
  std::string pack = like.substr(0, samples::kPackHeaderSize);
  // The length covers the flag bytes as well, so it is 2028 with or without them.
  const std::size_t length = kPack - samples::kPackHeaderSize - 6;
  pack += std::string("\x00\x00\x01", 3) + stream_id;
  pack += static_cast<char>(length >> 8);
  pack += static_cast<char>(length & 0xFF);
  if (flags) pack += std::string("\x80\x00\x00", 3);
  // Fills up from the size reached so far: 2028 bytes without flags, 2025 after the three flag
  // bytes 80 00 00, which announce no time stamp and an empty header.
  pack += std::string(kPack - pack.size(), fill);
  return pack;
}

// The 16-bit big-endian value at `at` of a string of bytes, and its change.
int Be16At(const std::string& bytes, std::size_t at) {
  // The casts matter where char is signed: a byte such as 0xEC would otherwise become negative and
  // spoil the high byte when the two are joined.
  return static_cast<unsigned char>(bytes[at]) << 8 | static_cast<unsigned char>(bytes[at + 1]);
}
void SetBe16At(std::string& bytes, std::size_t at, int value) {
  bytes[at] = static_cast<char>(value >> 8 & 0xFF);
  bytes[at + 1] = static_cast<char>(value & 0xFF);
}

// Inserts `count` bytes of `fill` at `at` of the one-packet pack at `pack`
// (a subtitle packet, then a padding packet): the padding packet gives up
// as many bytes, so that the pack keeps its size.
void InsertInPack(std::string& sub, std::size_t pack, std::size_t at, std::size_t count,
                  char fill) {
  const std::size_t pes = pack + samples::kPackHeaderSize;
  // Found from the packet's old length, so it must be worked out before the next line raises that
  // length.
  std::size_t padding = pes + 6 + static_cast<std::size_t>(Be16At(sub, pes + 4));
  // Bytes put in right at the packet's start code belong to the pack header before it, as pack
  // stuffing does, and the packet's length stays. Further in they are part of the packet, which
  // grows by `count`.
  if (at > pes) SetBe16At(sub, pes + 4, Be16At(sub, pes + 4) + static_cast<int>(count));
  // A pack filled to its end by the subtitle has nothing to give up, so the cases pick a
  // subtitle's last pack. The padding must also hold at least `count` bytes, which is not tested
  // here.
  if (sub.compare(padding, 4, std::string("\x00\x00\x01\xBE", 4)) != 0) {
    throw std::logic_error("catalogue: no padding packet to give up bytes");
  }
  SetBe16At(sub, padding + 4, Be16At(sub, padding + 4) - static_cast<int>(count));
  sub.insert(at, count, fill);
  // The insertion has pushed the last `count` padding bytes past the pack's end, and they are cut
  // off there. With 3 bytes put in, the 3 at pack + 2048 go, and the packs that follow are back in
  // their places.
  sub.erase(pack + kPack, count);
}

std::string OffsetWhere(std::size_t offset) {
  char where[32];
  // Lower-case hex without leading zeros: 4096 becomes offset 0x1000. This names a place in the
  // .sub, where LineWhere names one in the index.
  std::snprintf(where, sizeof where, "offset 0x%zx", offset);
  return where;
}

// A fourth round, judged after the model was fixed on the third, and a fifth
// after it was fixed on the fourth.
void AddFourthRound(const std::function<void(CatalogueCase, std::string)>& add);
// The bodies follow after PlayerCatalogue, which calls them. They may stand in a second unnamed
// namespace block, because such blocks in one source file are the same namespace.
void AddFifthRound(const std::function<void(CatalogueCase, std::string)>& add);
void AddSixthRound(const std::function<void(CatalogueCase, std::string)>& add);
void AddSeventhRound(const std::function<void(CatalogueCase, std::string)>& add);
void AddEighthRound(const std::function<void(CatalogueCase, std::string)>& add);
void AddNinthRound(const std::function<void(CatalogueCase, std::string)>& add);

}  // namespace

// Builds the pairs in order and hands each one with the place of its fault to `add`. The place is
// a line of the index, an offset in the .sub, "header" for a line that is gone, "names" for the
// file names, or empty when none is to be named. The later rounds append to the same list.
std::vector<CatalogueCase> PlayerCatalogue() {
  std::vector<CatalogueCase> cases;
  // Takes the case by value, so the single `c` below can be passed and then overwritten by the
  // next case without changing what is already in the list.
  const auto add = [&cases](CatalogueCase c, std::string where) {
    c.where = std::move(where);
    cases.push_back(std::move(c));
  };
  // Must match what TimeText writes for the sample times. If the sample maker's times change, the
  // searches for these texts throw instead of giving cases without a fault.
  const std::string time0 = "timestamp: 00:00:01:000";
  const std::string time1 = "timestamp: 00:00:03:500";
  const std::string time2 = "timestamp: 00:00:06:000";
  // The three unchanged pairs. BaselineOf returns their names as plain text, so a new name here
  // has to be changed there too.
  add(OneStream("clean"), "");
  add(TwoStreams("clean-two-streams", 1), "");
  add(TwoStreams("clean-two-streams-first", 0), "");

  // The header.
  CatalogueCase c = OneStream("palette-missing");
  {
    const auto from = c.idx.find("palette: ");
    // Takes the line together with its line end, so that no blank line is left behind as a second
    // change. As the line is gone, the place is the header as a whole.
    c.idx.erase(from, c.idx.find(kCrLf, from) + 2 - from);
  }
  add(c, "header");
  c = OneStream("palette-short");
  {
    const auto from = c.idx.find("palette: ");
    auto cut = from;
    // Each step moves to the next comma, so after eight steps `cut` is at the comma behind the
    // eighth colour. The erase then leaves 8 of the 16 entries and the line's end.
    for (int entry = 0; entry < 8; ++entry) cut = c.idx.find(", ", cut + 1);
    c.idx.erase(cut, c.idx.find(kCrLf, from) - cut);
  }
  add(c, LineWhere(c.idx, "palette: "));
  c = OneStream("palette-not-hex");
  {
    // Points at the second colour; the next comma after it leads to the third, whose six digits
    // are replaced. The line keeps its length and its number of entries, and one entry is not hex.
    const auto second = c.idx.find(", ", c.idx.find("palette: ")) + 2;
    c.idx.replace(c.idx.find(", ", second) + 2, 6, "82zz82");
  }
  add(c, LineWhere(c.idx, "palette: "));
  c = OneStream("custom-colors-on");
  Replace(c.idx, "custom colors: OFF, tridx: 0000, colors: 000000, 000000, 000000, 000000",
          "custom colors: ON, tridx: 1000, colors: 000000, ff0000, 00ff00, 0000ff");
  add(c, LineWhere(c.idx, "custom colors:"));

  // The index's text.
  c = OneStream("cr-line-ends");
  ReplaceAll(c.idx, kCrLf, "\r");
  // With no line feed left the whole index counts as one line, so the place is given by hand.
  add(c, "line 1");
  c = OneStream("lf-line-ends");
  ReplaceAll(c.idx, kCrLf, "\n");
  add(c, "");
  // The delay stands in en's section, while the case looks at stream 1, whose section comes after
  // it. No shift is set.
  c = TwoStreams("delay-before-next-stream", 1, "delay: 0:00:01:000\r\n");
  add(c, LineWhere(c.idx, "delay:"));
  c = OneStream("delay-twice", {}, "delay: 0:00:01:000\r\ndelay: 0:00:01:000\r\n");
  // Two delays of 1000 ms add up to the 2000 ms by which the stream's times are moved.
  c.shift_ms = 2000;
  add(c, LineWhere(c.idx, "delay:"));
  c = OneStream("delay-once", {}, "delay: 0:00:01:000\r\n");
  c.shift_ms = 1000;
  add(c, LineWhere(c.idx, "delay:"));
  c = OneStream("id-dashes");
  Replace(c.idx, "id: en,", "id: --,");
  add(c, LineWhere(c.idx, "id: --"));
  c = OneStream("id-region");
  Replace(c.idx, "id: en,", "id: zh-TW,");
  add(c, LineWhere(c.idx, "id: zh-TW"));
  c = OneStream("id-without-index");
  Replace(c.idx, "id: en, index: 0", "id: en");
  add(c, LineWhere(c.idx, "id: en"));
  c = TwoStreams("stream-removed", 0);
  // Cuts from the blank line before it's section to the end of the index. it's packs stay in the
  // .sub, where nothing leads to them any more.
  c.idx.erase(c.idx.find("# Italian") - 2);
  add(c, "");
  c = OneStream("ctrl-z-before-a-comment");
  Replace(c.idx, "# Vob/Cell ID", "\x1A# Vob/Cell ID");
  add(c, LineWhere(c.idx, "\x1A"));
  c = OneStream("timestamp-backwards");
  Replace(c.idx, time1, "timestamp: 00:00:00:500");
  add(c, LineWhere(c.idx, "timestamp: 00:00:00:500"));
  c = OneStream("timestamp-short-field");
  Replace(c.idx, time1, "timestamp: 00:00:3:500");
  add(c, LineWhere(c.idx, "timestamp: 00:00:3:500"));
  c = OneStream("timestamp-garbled");
  Replace(c.idx, time1, "timestamp: 00:00:0x:500");
  add(c, LineWhere(c.idx, "timestamp: 00:00:0x:500"));
  c = OneStream("filepos-garbled");
  // Sets the field to a known text first, so that the next line can match it whatever filepos
  // stood there. The g at its end is no hex digit.
  SetFilepos(c.idx, time1, 0);
  Replace(c.idx, time1 + ", filepos: 000000000", time1 + ", filepos: 00000100g");
  add(c, LineWhere(c.idx, time1));
  c = OneStream("timestamp-before-first-id");
  Replace(c.idx, "langidx: 0\r\n", "langidx: 0\r\ntimestamp: 00:00:09:000, filepos: 000000000\r\n");
  add(c, LineWhere(c.idx, "timestamp: 00:00:09:000"));
  c = TwoStreams("index-declared-twice", 1);
  Replace(c.idx, "id: it, index: 1", "id: it, index: 0");
  add(c, LineWhere(c.idx, "id: it"));

  // Where the fileposes lead.
  c = OneStream("filepos-past-end");
  // One whole pack beyond the end: with six packs the file ends at 0x3000 and the filepos becomes
  // 0x3800, still on a pack boundary.
  SetFilepos(c.idx, time2, c.sub.size() + kPack);
  add(c, LineWhere(c.idx, time2));
  // Read from the case just made, of which only subtitle 2's line was changed. It is 0x1000 and
  // holds for the pairs below too, as they are built alike.
  const std::size_t second = FileposOf(c.idx, time1);
  for (const auto& [name, within] :
       {std::pair{"filepos-off-pack", 0x10},
        {"filepos-inside-pack-header", 1},
        {"filepos-at-packet", static_cast<int>(samples::kPackHeaderSize)}}) {
    c = OneStream(name);
    SetFilepos(c.idx, time1, second + static_cast<std::size_t>(within));
    add(c, LineWhere(c.idx, time1));
  }
  // Acts on the case added last, so filepos-at-packet has to remain the final entry of the loop's
  // list.
  cases.back().where.clear();  // players seek to the packet as well as to its pack
  c = OneStream("filepos-shared");
  SetFilepos(c.idx, time2, second);
  add(c, LineWhere(c.idx, time2));

  // Pack and packet layout.
  {
    // it's pictures (0x21) between en's, and only en in the index.
    const StreamPart en = MakeStream("en", 0x20, {});
    const StreamPart it = MakeStream("it", 0x21, {});
    std::string sub;
    std::vector<std::size_t> starts;
    for (int i = 0; i < kSubtitles; ++i) {
      const auto s = static_cast<std::size_t>(i);
      // Noted before en's packs go in, so it points at them. it's packs come right behind each
      // subtitle and push the next one further along, which is why the starts of `en` itself
      // cannot be used.
      starts.push_back(sub.size());
      sub += en.sub.substr(en.starts[s], End(en, s) - en.starts[s]);
      sub += it.sub.substr(it.starts[s], End(it, s) - it.starts[s]);
    }
    add(MakeCase("undeclared-stream-packs", SampleHeader() + Section("en", 0, starts), sub, 0), "");
  }
  {
    StreamPart en = MakeStream("en", 0x20, {});
    en.sub.insert(en.starts[1] + kPack, PaddingPack(en.sub));
    // The new pack lies behind subtitle 1's first one, at 0x1800. Subtitle 1 therefore still
    // begins at 0x1000, and subtitle 2 alone moves, from 0x2800 to 0x3000.
    en.starts[2] += kPack;
    add(MakeCase("padding-pack-inside-subtitle", SampleHeader() + Section("en", 0, en.starts),
                 en.sub, 0),
        "");
  }
  {
    // A pack of it's first picture between the first and second pack of en's second.
    StreamPart en = MakeStream("en", 0x20, {});
    StreamPart it = MakeStream("it", 0x21, {});
    const std::string it0 = it.sub.substr(0, kPack);
    it.sub.erase(0, kPack);
    // The pack that was cut off is to stand at 0x1800, among en's. The other starts move down by
    // the one pack that it's part has lost.
    for (std::size_t& start : it.starts) start = start == 0 ? en.starts[1] + kPack : start - kPack;
    en.sub.insert(en.starts[1] + kPack, it0);
    en.starts[2] += kPack;
    for (std::size_t& start : it.starts) {
      // it's remaining packs follow en's part, whose size now includes the inserted pack. The
      // start at 0x1800 is already a place in the joined file and must not be raised a second
      // time. This needs en.starts[1] unchanged, which the insertion after it leaves alone.
      if (start != en.starts[1] + kPack) start += en.sub.size();
    }
    c = MakeCase("picture-interleaved",
                 SampleHeader() + Section("en", 0, en.starts) + kCrLf + Section("it", 1, it.starts),
                 en.sub + it.sub, 0);
    add(c, LineWhere(c.idx, time1));
  }
  {
    // it's second picture carries en's number in every pack.
    c = TwoStreams("substream-of-another-stream", 1);
    // The text is cut at "id: it" because en has a line with the same time, and its packs would be
    // found first.
    const std::size_t first = FileposOf(c.idx.substr(c.idx.find("id: it")), time1);
    for (std::size_t p = first; p < first + 3 * kPack; p += kPack) {
      const auto length = static_cast<unsigned char>(c.sub[p + samples::kPesHeaderLengthOffset]);
      // The substream number is the first payload byte, right behind the packet header. That
      // header differs in length, with and without a PTS, so the place is worked out anew for each
      // pack.
      c.sub[p + samples::kPesHeaderLengthOffset + 1 + length] = '\x20';
    }
    add(c, LineWhere(c.idx, time1, c.idx.find("id: it")));
  }
  c = OneStream("bytes-after-last-pack");
  // A copy of the file's first 700 bytes, so the tail begins like a pack and breaks off before its
  // end.
  c.sub += c.sub.substr(0, 700);
  add(c, "");

  // Pictures and their commands; subtitle 0 is changed.
  c = OneStream("area-past-frame-bottom", {[](int i, samples::Subpicture& p) {
                                             // Half of the picture lies below a frame of 576
                                             // lines: one 40 rows high would start at 556 and
                                             // reach to row 595.
                                             if (i == 0) p.y = 576 - p.bitmap.height / 2;
                                           },
                                           {}});
  add(c, LineWhere(c.idx, time0));
  c = OneStream("area-past-frame-right", {[](int i, samples::Subpicture& p) {
                                            if (i == 0) p.x = 720 - p.bitmap.width / 2;
                                          },
                                          {}});
  add(c, LineWhere(c.idx, time0));
  c = OneStream("rle-wider-than-area",
                {{}, [](int i, std::vector<std::uint8_t>& unit) {
                   if (i != 0) return;
                   // The area's right column moved left by half its width.
                   const std::size_t at = AreaCommandAt(unit) + 1;
                   const int x1 = unit[at] << 4 | unit[at + 1] >> 4;
                   const int x2 = (unit[at + 1] & 0xF) << 8 | unit[at + 2];
                   // The pixel data stays as wide as before while the area shrinks. With x1 180
                   // and x2 539 the new right column is 359, so rows of 360 pixels meet an area
                   // 180 wide.
                   const int narrower = x1 + (x2 - x1) / 2;
                   unit[at + 1] = static_cast<std::uint8_t>((x1 & 0xF) << 4 | narrower >> 8);
                   unit[at + 2] = static_cast<std::uint8_t>(narrower & 0xFF);
                 }});
  add(c, LineWhere(c.idx, time0));
  // The unit ends with the stop command and the end byte, so size() - 2 is the stop. Overwriting
  // it changes neither the length nor an offset, and the last sequence is left without any
  // command.
  c = OneStream("no-stop-command", {{}, [](int i, std::vector<std::uint8_t>& unit) {
                                      // The last sequence's stop becomes its end.
                                      if (i == 0) unit[unit.size() - 2] = 0xFF;
                                    }});
  add(c, LineWhere(c.idx, time0));

  // Names.
  c = OneStream("sub-upper-case");
  // The bytes are those of the clean pair and the name alone differs, so the place is "names" and
  // no line is given.
  c.sub_name = "P.SUB";
  add(c, "names");

  // Judged after the check's model of the players was written from the cases
  // above: a first measure of how it does on pairs it was not shaped on.
  c = OneStream("palette-fifteen");
  {
    const auto from = c.idx.find("palette: ");
    const auto last = c.idx.rfind(", ", c.idx.find(kCrLf, from));
    c.idx.erase(last, c.idx.find(kCrLf, from) - last);
  }
  add(c, LineWhere(c.idx, "palette: "));
  c = OneStream("one-lone-cr");
  // Spells out the filepos to reach this one line end, which counts on subtitle 0 taking exactly
  // two packs. If the sample picture grew or shrank, Replace would throw.
  Replace(c.idx, time1 + ", filepos: 000001000\r\n", time1 + ", filepos: 000001000\r");
  add(c, LineWhere(c.idx, time1));
  c = OneStream("area-wholly-below-frame", {[](int i, samples::Subpicture& p) {
                                              if (i == 0) p.y = 600;
                                            },
                                            {}});
  add(c, LineWhere(c.idx, time0));
  c = OneStream("rle-wider-than-area-last",
                {{}, [](int i, std::vector<std::uint8_t>& unit) {
                   if (i != 2) return;
                   const std::size_t at = AreaCommandAt(unit) + 1;
                   const int x1 = unit[at] << 4 | unit[at + 1] >> 4;
                   const int x2 = (unit[at + 1] & 0xF) << 8 | unit[at + 2];
                   // Takes off a quarter, not half as in the case above: with x1 180 and x2 539
                   // the right column becomes 450.
                   const int narrower = x2 - (x2 - x1) / 4;
                   unit[at + 1] = static_cast<std::uint8_t>((x1 & 0xF) << 4 | narrower >> 8);
                   unit[at + 2] = static_cast<std::uint8_t>(narrower & 0xFF);
                 }});
  add(c, LineWhere(c.idx, time2));
  c = OneStream("no-stop-command-three-packs", {{}, [](int i, std::vector<std::uint8_t>& unit) {
                                                  if (i == 1) unit[unit.size() - 2] = 0xFF;
                                                }});
  add(c, LineWhere(c.idx, time1));
  {
    StreamPart en = MakeStream("en", 0x20, {});
    en.sub.insert(en.starts[2], PaddingPack(en.sub));
    // The filepos moves along with the picture, past the padding. In filepos-at-padding-pack below
    // it is left as it was, and that is the fault there.
    en.starts[2] += kPack;
    add(MakeCase("padding-pack-between-subtitles", SampleHeader() + Section("en", 0, en.starts),
                 en.sub, 0),
        "");
  }
  c = OneStream("filepos-off-pack-last");
  SetFilepos(c.idx, time2, FileposOf(c.idx, time2) + 0x20);
  add(c, LineWhere(c.idx, time2));
  c = OneStream("sub-mixed-case");
  c.sub_name = "P.Sub";
  add(c, "names");
  c = OneStream("id-empty");
  Replace(c.idx, "id: en,", "id: ,");
  add(c, LineWhere(c.idx, "id: ,"));
  c = OneStream("timestamp-three-digit-hours");
  Replace(c.idx, time1, "timestamp: 000:00:03:500");
  add(c, LineWhere(c.idx, "timestamp: 000:00:03:500"));

  // Kinds the check knew before the catalogue, judged last.
  c = OneStream("pack-zeroed-inside-subtitle");
  // Clears subtitle 1's second pack, 0x1800 to 0x1FFF. Its first pack, where the filepos leads,
  // and its third stay whole.
  std::fill_n(c.sub.begin() + static_cast<std::ptrdiff_t>(FileposOf(c.idx, time1) + kPack), kPack,
              '\0');
  add(c, LineWhere(c.idx, time1));
  {
    // A padding pack where subtitle 2's filepos leads, its picture right after.
    StreamPart en = MakeStream("en", 0x20, {});
    en.sub.insert(en.starts[2], PaddingPack(en.sub));
    c = MakeCase("filepos-at-padding-pack", SampleHeader() + Section("en", 0, en.starts), en.sub,
                 0);
    add(c, LineWhere(c.idx, time2));
  }
  {
    // A copy of subtitle 2's pack after subtitle 0, where no filepos leads.
    StreamPart en = MakeStream("en", 0x20, {});
    // Copied before the insertion, while starts[2] still points at subtitle 2. `en.starts` is left
    // unchanged on purpose: starts[1] is now the place of the stray pack, and the index gets the
    // shifted positions.
    const std::string copy = en.sub.substr(en.starts[2], kPack);
    en.sub.insert(en.starts[1], copy);
    c = MakeCase("stray-pack",
                 SampleHeader() +
                     Section("en", 0, {en.starts[0], en.starts[1] + kPack, en.starts[2] + kPack}),
                 en.sub, 0);
    char where[32];
    std::snprintf(where, sizeof where, "offset 0x%zx", en.starts[1]);
    add(c, where);
  }
  c = OneStream("packet-length-past-pack");
  {
    // Subtitle 2's packet claims 16 bytes more than its pack holds.
    const std::size_t at = FileposOf(c.idx, time2) + samples::kPackHeaderSize + 4;
    const int length =
        (static_cast<unsigned char>(c.sub[at]) << 8 | static_cast<unsigned char>(c.sub[at + 1])) +
        16;
    c.sub[at] = static_cast<char>(length >> 8);
    c.sub[at + 1] = static_cast<char>(length & 0xFF);
    char where[32];
    std::snprintf(where, sizeof where, "offset 0x%zx", FileposOf(c.idx, time2));
    add(c, where);
  }
  c = TwoStreams("index-above-31", 1);
  // The substream number is 0x20 plus the stream's index, so index 40 needs 0x48. DVD subtitles
  // have the numbers 0x20 to 0x3F, which end at index 31.
  Replace(c.idx, "id: it, index: 1", "id: it, index: 40");
  // Starts at half the file, where it's packs begin, because both streams take the same number of
  // packs here. A sample that makes one of them longer would break this.
  for (std::size_t p = c.sub.size() / 2; p < c.sub.size(); p += kPack) {
    const auto length = static_cast<unsigned char>(c.sub[p + samples::kPesHeaderLengthOffset]);
    c.sub[p + samples::kPesHeaderLengthOffset + 1 + length] = '\x48';
  }
  add(c, LineWhere(c.idx, "id: it"));
  // A second round, judged after the model was fixed on every row above:
  // a fresh measure on kinds it had not seen.
  c = OneStream("idx-bom");
  c.idx = "\xEF\xBB\xBF" + c.idx;
  add(c, "line 1");
  c = OneStream("tabs-for-spaces");
  // Skips the 11 characters of "timestamp: " to keep the bare time, which is set again behind a
  // tab.
  Replace(c.idx, time1 + ", filepos: ", "timestamp:\t" + time1.substr(11) + ",\tfilepos:\t");
  add(c, LineWhere(c.idx, "timestamp:\t"));
  c = OneStream("no-trailing-newline");
  c.idx.erase(c.idx.size() - 2);
  add(c, LineWhere(c.idx, time2));
  c = OneStream("alt-very-long", {}, "alt: " + std::string(600, 'E') + "\r\n");
  add(c, LineWhere(c.idx, "alt: "));
  // The text is split after \xA7 because a hex escape takes in all hex digits that follow, and the
  // a of "ais" would be one of them.
  c = OneStream("alt-utf8", {},
                "alt: Fran\xC3\xA7"
                "ais \xE2\x80\x94 \xE6\x97\xA5\xE6\x9C\xAC\r\n");
  add(c, LineWhere(c.idx, "alt: "));
  c = OneStream("timestamp-same-time");
  Replace(c.idx, time2, time1);
  // Two lines now carry this time. Searching from one character past the first match gives the
  // second, which is the one that was changed.
  add(c, LineWhere(c.idx, time1, c.idx.find(time1) + 1));
  c = OneStream("langidx-past-streams");
  Replace(c.idx, "langidx: 0", "langidx: 7");
  // The cases whose langidx names no usable stream put -1 here instead of a stream's number.
  c.stream = -1;
  add(c, LineWhere(c.idx, "langidx: 7"));
  {
    const StreamPart en = MakeStream("en", 0x20, {});
    c = MakeCase("langidx-at-empty-stream",
                 SampleHeader() + Section("en", 0, en.starts) + kCrLf + Section("it", 1, {}),
                 en.sub, 0);
    Replace(c.idx, "langidx: 0", "langidx: 1");
    c.stream = -1;
    add(c, LineWhere(c.idx, "langidx: 1"));
  }
  c = OneStream("filepos-mid-pack");
  SetFilepos(c.idx, time1, FileposOf(c.idx, time1) + kPack / 2);
  add(c, LineWhere(c.idx, time1));
  {
    // A first pack holding a system header and padding, as a DVD's VOB opens.
    StreamPart en = MakeStream("en", 0x20, {});
    std::string pack = en.sub.substr(0, samples::kPackHeaderSize);
    pack +=
        std::string("\x00\x00\x01\xBB\x00\x0C\x80\x00\x01\x04\xE1\xFF\xBD\xE0\x08\xBF\xE0\x08", 18);
    // Worked out before the padding's start code is added: 14 bytes of pack header, 18 of system
    // header and 6 of packet start leave 2048 - 38 = 2010.
    const std::size_t length = kPack - pack.size() - 6;
    pack += std::string("\x00\x00\x01\xBE", 4);
    pack += static_cast<char>(length >> 8);
    pack += static_cast<char>(length & 0xFF);
    pack += std::string(length, '\xFF');
    for (std::size_t& start : en.starts) start += kPack;
    add(MakeCase("system-header-pack", SampleHeader() + Section("en", 0, en.starts), pack + en.sub,
                 0),
        "offset 0x0");
  }
  {
    // A last pack whose subtitle packet holds nothing, zeros after it.
    StreamPart en = MakeStream("en", 0x20, {});
    std::string pack = en.sub.substr(0, samples::kPackHeaderSize);
    pack += std::string("\x00\x00\x01\xBD\x00\x00", 6);
    pack += std::string(kPack - pack.size(), '\0');
    char where[32];
    std::snprintf(where, sizeof where, "offset 0x%zx", en.sub.size());
    add(MakeCase("zero-length-last-pack", SampleHeader() + Section("en", 0, en.starts),
                 en.sub + pack, 0),
        where);
  }
  {
    // Subtitle 1's three packs with MPEG-1 packet headers.
    StreamPart en = MakeStream("en", 0x20, {});
    for (std::size_t p = en.starts[1]; p < en.starts[2]; p += kPack) MakeMpeg1Packet(en.sub, p);
    c = MakeCase("mpeg1-packet-headers", SampleHeader() + Section("en", 0, en.starts), en.sub, 0);
    // The fault is in the packs: the first of them is its place.
    char where[32];
    std::snprintf(where, sizeof where, "offset 0x%zx", en.starts[1]);
    add(c, where);
  }
  // The stop sequence is the unit's last six bytes: date, next offset, stop command, end byte. Its
  // next offset is therefore at size() - 4, and it now names the first sequence, so that a reader
  // who follows the offsets goes round in a circle.
  c = OneStream("ctrl-loops-back", {{}, [](int i, std::vector<std::uint8_t>& unit) {
                                      // The stop sequence leads back to the start.
                                      if (i == 0) SetBe16(unit, unit.size() - 4, Be16(unit, 2));
                                    }});
  add(c, LineWhere(c.idx, time0));
  c = OneStream("ctrl-next-past-end", {{}, [](int i, std::vector<std::uint8_t>& unit) {
                                         if (i == 0)
                                           SetBe16(unit, Be16(unit, 2) + 2,
                                                   static_cast<int>(unit.size()) + 0x40);
                                       }});
  add(c, LineWhere(c.idx, time0));
  c = OneStream("unit-size-larger", {{}, [](int i, std::vector<std::uint8_t>& unit) {
                                       if (i == 0) SetBe16(unit, 0, Be16(unit, 0) + 64);
                                     }});
  add(c, LineWhere(c.idx, time0));
  // Six bytes are just the stop sequence. The size word now ends the unit before it, though the
  // bytes are still there and the first sequence still points at them.
  c = OneStream("unit-size-smaller", {{}, [](int i, std::vector<std::uint8_t>& unit) {
                                        // Cuts off the stop sequence.
                                        if (i == 0) SetBe16(unit, 0, Be16(unit, 0) - 6);
                                      }});
  add(c, LineWhere(c.idx, time0));
  c = OneStream("area-zero-height", {{}, [](int i, std::vector<std::uint8_t>& unit) {
                                       if (i != 0) return;
                                       const std::size_t at = AreaCommandAt(unit) + 4;
                                       const int y1 = unit[at] << 4 | unit[at + 1] >> 4;
                                       const int y2 = (unit[at + 1] & 0xF) << 8 | unit[at + 2];
                                       // Puts y2 one row above y1, a height of y2 - y1 + 1 = 0.
                                       // With y1 480 and y2 503 the bottom moves by -24, to 479.
                                       MoveAreaBottom(unit, y1 - 1 - y2);
                                     }});
  add(c, LineWhere(c.idx, time0));
  c = OneStream("rle-ends-early", {{}, [](int i, std::vector<std::uint8_t>& unit) {
                                     // The area eight rows taller than the picture.
                                     if (i == 0) MoveAreaBottom(unit, 8);
                                   }});
  add(c, LineWhere(c.idx, time0));
  c = OneStream("odd-line-count", {[](int i, samples::Subpicture& p) {
                                     // One transparent row more below the picture.
                                     if (i != 0) return;
                                     samples::Bitmap odd(p.bitmap.width, p.bitmap.height + 1);
                                     for (int y = 0; y < p.bitmap.height; ++y) {
                                       for (int x = 0; x < odd.width; ++x)
                                         odd.Set(x, y, p.bitmap.At(x, y));
                                     }
                                     p.bitmap = odd;
                                   },
                                   {}});
  add(c, LineWhere(c.idx, time0));
  // A third round, judged after the model was fixed on the second.
  c = OneStream("bom-and-lf-line-ends");
  ReplaceAll(c.idx, kCrLf, "\n");
  c.idx = "\xEF\xBB\xBF" + c.idx;
  add(c, "line 1");
  c = OneStream("langidx-garbled");
  Replace(c.idx, "langidx: 0", "langidx: x");
  c.stream = -1;
  add(c, LineWhere(c.idx, "langidx: x"));
  c = OneStream("area-zero-width", {{}, [](int i, std::vector<std::uint8_t>& unit) {
                                      if (i != 0) return;
                                      // x2 one left of x1.
                                      const std::size_t at = AreaCommandAt(unit) + 1;
                                      const int x1 = unit[at] << 4 | unit[at + 1] >> 4;
                                      unit[at + 1] = static_cast<std::uint8_t>(
                                          (x1 & 0xF) << 4 | ((x1 - 1) >> 8 & 0xF));
                                      unit[at + 2] = static_cast<std::uint8_t>((x1 - 1) & 0xFF);
                                    }});
  add(c, LineWhere(c.idx, time0));
  c = OneStream("unit-size-zero", {{}, [](int i, std::vector<std::uint8_t>& unit) {
                                     if (i == 2) SetBe16(unit, 0, 0);
                                   }});
  add(c, LineWhere(c.idx, time2));
  {
    // Subtitle 2's packet without its PTS: the flags say none, the five
    // bytes become stuffing.
    StreamPart en = MakeStream("en", 0x20, {});
    // The second flag byte, whose top bits announce the PTS. The header length after it is left as
    // it is, so the payload is still found in the same place.
    const std::size_t flags = en.starts[2] + samples::kPackHeaderSize + 7;
    en.sub[flags] = '\0';
    std::fill_n(en.sub.begin() + static_cast<std::ptrdiff_t>(flags + 2), 5, '\xFF');
    c = MakeCase("subtitle-without-pts", SampleHeader() + Section("en", 0, en.starts), en.sub, 0);
    char where[32];
    std::snprintf(where, sizeof where, "offset 0x%zx", en.starts[2]);
    add(c, where);
  }
  c = OneStream("filepos-mid-last-pack");
  SetFilepos(c.idx, time2, FileposOf(c.idx, time2) + 0x400);
  add(c, LineWhere(c.idx, time2));
  {
    StreamPart en = MakeStream("en", 0x20, {});
    MakeMpeg1Pack(en.sub, en.starts[2]);
    c = MakeCase("mpeg1-pack-header", SampleHeader() + Section("en", 0, en.starts), en.sub, 0);
    char where[32];
    std::snprintf(where, sizeof where, "offset 0x%zx", en.starts[2]);
    add(c, where);
  }
  AddFourthRound(add);
  AddFifthRound(add);
  AddSixthRound(add);
  AddSeventhRound(add);
  AddEighthRound(add);
  AddNinthRound(add);
  return cases;
}

namespace {

void AddFourthRound(const std::function<void(CatalogueCase, std::string)>& add) {
  const std::string time0 = "timestamp: 00:00:01:000";
  const std::string time1 = "timestamp: 00:00:03:500";
  const std::string time2 = "timestamp: 00:00:06:000";
  // `to` serves twice, as the new text and as the needle for its line, so it must not occur
  // earlier in the index. Where it spans a line end, the line it begins on is the one named.
  const auto header_case = [&add](std::string name, const std::string& from,
                                  const std::string& to) {
    CatalogueCase c = OneStream(std::move(name));
    Replace(c.idx, from, to);
    add(c, LineWhere(c.idx, to));
  };
  // The header's settings.
  {
    CatalogueCase c = OneStream("size-missing");
    Replace(c.idx, "size: 720x576\r\n", "");
    add(c, "header");
  }
  header_case("size-with-blanks", "size: 720x576", "size:  720 x 576 ");
  header_case("org-moved", "org: 0, 0", "org: 40, 24");
  header_case("scale-half", "scale: 100%, 100%", "scale: 50%, 50%");
  header_case("alpha-half", "alpha: 100%", "alpha: 50%");
  header_case("smooth-on", "smooth: OFF", "smooth: ON");
  header_case("fade-in-and-out", "fadein/out: 0, 0", "fadein/out: 500, 500");
  header_case("align-centre-bottom", "align: OFF at LEFT TOP", "align: ON at CENTER BOTTOM");
  header_case("time-offset", "time offset: 0", "time offset: 1000");
  header_case("forced-subs-on", "forced subs: OFF", "forced subs: ON");
  {
    CatalogueCase c = OneStream("palette-upper-case");
    const auto from = c.idx.find("palette: ");
    // Begins behind the nine characters of "palette: ", so the key keeps its small letters, and
    // stops at the line's end.
    for (auto at = from + 9; c.idx[at] != '\r'; ++at) {
      c.idx[at] = static_cast<char>(std::toupper(static_cast<unsigned char>(c.idx[at])));
    }
    add(c, LineWhere(c.idx, "palette: "));
  }
  header_case("palette-three-digits", "ffffff, 202020", "fff, 222");
  header_case("palette-seventeen", "800080, 008080", "800080, 008080, 123456");
  header_case("custom-off-bad-tridx", "tridx: 0000", "tridx: zz");
  {
    CatalogueCase c = OneStream("langidx-negative");
    Replace(c.idx, "langidx: 0", "langidx: -1");
    c.stream = -1;
    add(c, LineWhere(c.idx, "langidx: -1"));
  }

  // The index's text.
  CatalogueCase c = OneStream("comments-and-blanks-between-lines");
  // The line before has already ended, so the first line end here makes a blank line. Then come
  // the comment and a second blank line, all between the timestamps of subtitles 0 and 1.
  Replace(c.idx, time1, "\r\n# a comment\r\n\r\n" + time1);
  add(c, LineWhere(c.idx, "# a comment"));
  c = OneStream("delay-negative", {}, "delay: -0:00:00:500\r\n");
  c.shift_ms = -500;
  add(c, LineWhere(c.idx, "delay:"));
  c = OneStream("timestamp-backwards-last");
  Replace(c.idx, time2, "timestamp: 00:00:00:200");
  add(c, LineWhere(c.idx, "timestamp: 00:00:00:200"));
  c = OneStream("filepos-shared-first");
  SetFilepos(c.idx, time1, FileposOf(c.idx, time0));
  add(c, LineWhere(c.idx, time1));
  c = OneStream("filepos-past-end-first");
  SetFilepos(c.idx, time0, c.sub.size() + 4 * kPack);
  add(c, LineWhere(c.idx, time0));
  c = TwoStreams("second-stream-filepos-off-pack", 1);
  {
    const std::size_t it = c.idx.find("id: it");
    const std::string tail = c.idx.substr(it);
    const std::size_t filepos = FileposOf(tail, time1);
    // The change is made on the part from "id: it" on and then put back, because SetFilepos on the
    // whole index would hit en's line of the same time.
    std::string edited = tail;
    SetFilepos(edited, time1, filepos + 0x10);
    c.idx.replace(it, std::string::npos, edited);
    add(c, LineWhere(c.idx, time1, it));
  }
  c = TwoStreams("one-language-twice", 1);
  Replace(c.idx, "id: it, index: 1", "id: en, index: 1");
  add(c, LineWhere(c.idx, "id: en, index: 1"));
  c = OneStream("tabs-everywhere");
  ReplaceAll(c.idx, ": ", ":\t");
  // mplayer reads the palette only after "palette: " with a blank.
  add(c, LineWhere(c.idx, "palette:"));

  // Subpicture commands and geometry; subtitle 0 is changed unless said.
  c = OneStream("ctrl-first-points-to-itself", {{}, [](int i, std::vector<std::uint8_t>& unit) {
                                                  if (i == 0)
                                                    SetBe16(unit, Be16(unit, 2) + 2, Be16(unit, 2));
                                                }});
  add(c, LineWhere(c.idx, time0));
  c = OneStream("chg-colcon", {{}, [](int i, std::vector<std::uint8_t>& unit) {
                                 if (i != 0) return;
                                 // A colour-and-contrast change holding only its end mark.
                                 std::vector<Sequence> sequences = SequencesOf(unit);
                                 // Command 0x07 is followed by its own size: 6 covers the two size
                                 // bytes and the four bytes of the end mark. It goes in behind the
                                 // start command, and SetSequences moves the stop sequence and the
                                 // unit's size to suit.
                                 sequences[0].commands.insert(
                                     sequences[0].commands.end(),
                                     {0x07, 0x00, 0x06, 0x0F, 0xFF, 0xFF, 0xFF});
                                 SetSequences(unit, sequences);
                               }});
  add(c, LineWhere(c.idx, time0));
  c = OneStream("colours-again-mid-display", {{}, [](int i, std::vector<std::uint8_t>& unit) {
                                                if (i != 0) return;
                                                // A sequence halfway that sets the same colours and
                                                // alpha again.
                                                std::vector<Sequence> sequences = SequencesOf(unit);
                                                // The first six command bytes are the colour and the
                                                // alpha command, three bytes each. The new sequence
                                                // goes between start and stop at half the stop's
                                                // date, which keeps the dates in order.
                                                Sequence again{sequences[1].date / 2,
                                                               {sequences[0].commands.begin(),
                                                                sequences[0].commands.begin() + 6}};
                                                sequences.insert(sequences.begin() + 1, again);
                                                SetSequences(unit, sequences);
                                              }});
  add(c, LineWhere(c.idx, time0));
  c = OneStream("no-set-colour", {{}, [](int i, std::vector<std::uint8_t>& unit) {
                                    if (i == 0) DropCommand(unit, 0x03, 3);
                                  }});
  add(c, LineWhere(c.idx, time0));
  c = OneStream("no-set-contrast", {{}, [](int i, std::vector<std::uint8_t>& unit) {
                                      if (i == 0) DropCommand(unit, 0x04, 3);
                                    }});
  add(c, LineWhere(c.idx, time0));
  c = OneStream("forced-start-everywhere", {{}, [](int, std::vector<std::uint8_t>& unit) {
                                              std::vector<Sequence> sequences = SequencesOf(unit);
                                              // The last command of the start sequence is the one
                                              // that shows the picture; 0x00 is its forced form.
                                              // No index is tested, so all three subtitles are
                                              // changed, and the place is the first of them.
                                              sequences[0].commands.back() = 0x00;
                                              SetSequences(unit, sequences);
                                            }});
  add(c, LineWhere(c.idx, time0));
  c = OneStream("area-columns-swapped", {{}, [](int i, std::vector<std::uint8_t>& unit) {
                                           if (i != 0) return;
                                           const std::size_t at = AreaCommandAt(unit) + 1;
                                           const int x1 = unit[at] << 4 | unit[at + 1] >> 4;
                                           const int x2 = (unit[at + 1] & 0xF) << 8 | unit[at + 2];
                                           // x1 and x2 trade places within the same three bytes.
                                           // With 180 and 539 these go from 0B 42 1B to 21 B0 B4,
                                           // and the right column is then left of the left one.
                                           unit[at] = static_cast<std::uint8_t>(x2 >> 4);
                                           unit[at + 1] =
                                               static_cast<std::uint8_t>((x2 & 0xF) << 4 | x1 >> 8);
                                           unit[at + 2] = static_cast<std::uint8_t>(x1 & 0xFF);
                                         }});
  add(c, LineWhere(c.idx, time0));
  c = OneStream("stop-delay-huge", {[](int i, samples::Subpicture& p) {
                                      // The largest date that two bytes hold: 65535 ticks of
                                      // 1024/90000 s are about 745 seconds.
                                      if (i == 0) p.stop_delay = 0xFFFF;
                                    },
                                    {}});
  add(c, LineWhere(c.idx, time0));
  c = OneStream("no-stop-command-last", {{}, [](int i, std::vector<std::uint8_t>& unit) {
                                           if (i == 2) unit[unit.size() - 2] = 0xFF;
                                         }});
  add(c, LineWhere(c.idx, time2));
  c = OneStream("area-past-frame-right-last", {[](int i, samples::Subpicture& p) {
                                                 if (i == 2) p.x = 720 - p.bitmap.width / 2;
                                               },
                                               {}});
  add(c, LineWhere(c.idx, time2));

  // Packs and packets.
  {
    // Subtitle 1's second pack without its pack start code.
    StreamPart en = MakeStream("en", 0x20, {});
    // The third byte of the start code 00 00 01 BA. Nothing else in the pack changes, and its
    // packet is still whole.
    en.sub[en.starts[1] + kPack + 2] = '\x02';
    c = MakeCase("pack-start-broken-inside-subtitle", SampleHeader() + Section("en", 0, en.starts),
                 en.sub, 0);
    add(c, LineWhere(c.idx, time1));
  }
  {
    // Subtitle 2's pack with a clock reference of 0, before its neighbours'.
    StreamPart en = MakeStream("en", 0x20, {});
    en.sub.replace(en.starts[2] + 4, 6, std::string("\x44\x00\x04\x00\x04\x01", 6));
    add(MakeCase("scr-backwards", SampleHeader() + Section("en", 0, en.starts), en.sub, 0),
        OffsetWhere(en.starts[2]));
  }
  {
    // Subtitle 0's second pack with three stuffing bytes after its header.
    StreamPart en = MakeStream("en", 0x20, {});
    const std::size_t pack = en.starts[0] + kPack;
    // The low three bits of the pack header's last byte tell how many stuffing bytes follow. The
    // bytes then go in right at the packet's start, so InsertInPack leaves the packet's length
    // alone.
    en.sub[pack + 13] = static_cast<char>(en.sub[pack + 13] | 3);
    InsertInPack(en.sub, pack, pack + samples::kPackHeaderSize, 3, '\xFF');
    add(MakeCase("pack-stuffing", SampleHeader() + Section("en", 0, en.starts), en.sub, 0),
        OffsetWhere(pack));
  }
  {
    // Subtitle 0's second packet with four stuffing bytes in its header.
    StreamPart en = MakeStream("en", 0x20, {});
    const std::size_t pack = en.starts[0] + kPack;
    const std::size_t length_at = pack + samples::kPesHeaderLengthOffset;
    const auto length = static_cast<unsigned char>(en.sub[length_at]);
    InsertInPack(en.sub, pack, length_at + 1 + length, 4, '\xFF');
    // InsertInPack has raised the packet's length, but the header's own length is set here.
    // Without it the four bytes would be read as payload.
    en.sub[length_at] = static_cast<char>(length + 4);
    add(MakeCase("packet-header-stuffing", SampleHeader() + Section("en", 0, en.starts), en.sub, 0),
        OffsetWhere(pack));
  }
  {
    // A private stream 2 pack between subtitles 0 and 1.
    StreamPart en = MakeStream("en", 0x20, {});
    en.sub.insert(en.starts[1], PacketPack(en.sub, '\xBF', false, '\0'));
    for (std::size_t k = 1; k < en.starts.size(); ++k) en.starts[k] += kPack;
    add(MakeCase("private-stream-2-between-subtitles", SampleHeader() + Section("en", 0, en.starts),
                 en.sub, 0),
        OffsetWhere(en.starts[1] - kPack));
  }
  {
    // A video packet between subtitle 1's first and second packs.
    StreamPart en = MakeStream("en", 0x20, {});
    en.sub.insert(en.starts[1] + kPack, PacketPack(en.sub, '\xE0', true, '\0'));
    en.starts[2] += kPack;
    c = MakeCase("video-packet-inside-subtitle", SampleHeader() + Section("en", 0, en.starts),
                 en.sub, 0);
    add(c, LineWhere(c.idx, time1));
  }
  {
    // A pack of an end code and zeros between subtitles 0 and 1.
    StreamPart en = MakeStream("en", 0x20, {});
    std::string end("\x00\x00\x01\xB9", 4);
    // The four bytes of the end code and zeros up to a full pack. There is no pack header, yet the
    // packs after it stay on boundaries of 2048 bytes.
    end.resize(kPack, '\0');
    en.sub.insert(en.starts[1], end);
    for (std::size_t k = 1; k < en.starts.size(); ++k) en.starts[k] += kPack;
    add(MakeCase("program-end-between-subtitles", SampleHeader() + Section("en", 0, en.starts),
                 en.sub, 0),
        OffsetWhere(en.starts[1] - kPack));
  }

  // Names.
  c = OneStream("idx-upper-case");
  c.idx_name = "P.IDX";
  add(c, "names");
  c = OneStream("both-names-upper-case");
  c.idx_name = "P.IDX";
  c.sub_name = "P.SUB";
  add(c, "names");
  c = OneStream("names-with-blanks");
  c.idx_name = "My Film 2.idx";
  c.sub_name = "My Film 2.sub";
  add(c, "");
  c = OneStream("names-not-ascii");
  c.idx_name = "Caf\xC3\xA9 \xC3\xBC.idx";
  c.sub_name = "Caf\xC3\xA9 \xC3\xBC.sub";
  add(c, "");
}

void AddFifthRound(const std::function<void(CatalogueCase, std::string)>& add) {
  const std::string time0 = "timestamp: 00:00:01:000";
  const std::string time1 = "timestamp: 00:00:03:500";
  const std::string time2 = "timestamp: 00:00:06:000";
  const auto text_case = [&add](std::string name, const std::string& from, const std::string& to) {
    CatalogueCase c = OneStream(std::move(name));
    Replace(c.idx, from, to);
    add(c, LineWhere(c.idx, to));
  };
  text_case("palette-no-blanks-after-commas", "000000, ffffff, 202020", "000000,ffffff,202020");
  text_case("palette-no-blank-after-colon", "palette: 000000", "palette:000000");
  text_case("size-no-blank", "size: 720x576", "size:720x576");
  text_case("id-no-blank", "id: en, index: 0", "id:en, index: 0");
  text_case("custom-colors-on-lower-case",
            "custom colors: OFF, tridx: 0000, colors: 000000, 000000, 000000, 000000",
            "custom colors: on, tridx: 1000, colors: 000000, ff0000, 00ff00, 0000ff");
  {
    CatalogueCase c = OneStream("delay-with-plus", {}, "delay: +0:00:01:000\r\n");
    c.shift_ms = 1000;
    add(c, LineWhere(c.idx, "delay:"));
  }
  {
    CatalogueCase c = OneStream("delay-in-header");
    Replace(c.idx, "langidx: 0\r\n", "langidx: 0\r\ndelay: 0:00:01:000\r\n");
    c.shift_ms = 1000;
    add(c, LineWhere(c.idx, "delay:"));
  }
  {
    // A private stream 2 pack after the last subtitle: nothing follows it.
    StreamPart en = MakeStream("en", 0x20, {});
    // Taken before the pack is added, when the end of the file is still the place where that pack
    // will begin.
    const std::size_t at = en.sub.size();
    en.sub += PacketPack(en.sub, '\xBF', false, '\0');
    add(MakeCase("private-stream-2-after-last", SampleHeader() + Section("en", 0, en.starts),
                 en.sub, 0),
        OffsetWhere(at));
  }
  {
    // An audio packet between subtitles 0 and 1.
    StreamPart en = MakeStream("en", 0x20, {});
    en.sub.insert(en.starts[1], PacketPack(en.sub, '\xC0', true, '\0'));
    for (std::size_t k = 1; k < en.starts.size(); ++k) en.starts[k] += kPack;
    add(MakeCase("audio-packet-between-subtitles", SampleHeader() + Section("en", 0, en.starts),
                 en.sub, 0),
        OffsetWhere(en.starts[1] - kPack));
  }
  {
    // An audio packet between subtitle 1's second and third packs.
    StreamPart en = MakeStream("en", 0x20, {});
    en.sub.insert(en.starts[1] + 2 * kPack, PacketPack(en.sub, '\xC0', true, '\0'));
    en.starts[2] += kPack;
    CatalogueCase c = MakeCase("audio-packet-inside-subtitle",
                               SampleHeader() + Section("en", 0, en.starts), en.sub, 0);
    add(c, LineWhere(c.idx, time1));
  }
  {
    CatalogueCase c =
        OneStream("no-set-colour-last", {{}, [](int i, std::vector<std::uint8_t>& unit) {
                                           if (i == 2) DropCommand(unit, 0x03, 3);
                                         }});
    add(c, LineWhere(c.idx, time2));
  }
  {
    // Subtitle 2's only pack, where its filepos leads, without its start code.
    StreamPart en = MakeStream("en", 0x20, {});
    en.sub[en.starts[2] + 2] = '\x02';
    CatalogueCase c = MakeCase("pack-start-broken-at-filepos",
                               SampleHeader() + Section("en", 0, en.starts), en.sub, 0);
    add(c, LineWhere(c.idx, time2));
  }
  {
    CatalogueCase c = OneStream("idx-mixed-case-sub-upper");
    c.idx_name = "P.Idx";
    c.sub_name = "P.SUB";
    add(c, "names");
  }
}

// A sixth round, judged after the model was fixed on the fifth: the index's
// text as other tools write it, faults in the second stream or the last
// subtitle, a PTS in a later pack, colour changes, two faults in one pair.
void AddSixthRound(const std::function<void(CatalogueCase, std::string)>& add) {
  const std::string time0 = "timestamp: 00:00:01:000";
  const std::string time1 = "timestamp: 00:00:03:500";
  const std::string time2 = "timestamp: 00:00:06:000";
  const auto text_case = [&add](std::string name, const std::string& from, const std::string& to) {
    CatalogueCase c = OneStream(std::move(name));
    Replace(c.idx, from, to);
    add(c, LineWhere(c.idx, to));
  };
  // The header's keys and values as other tools spell them.
  text_case("size-key-capitalised", "size: 720x576", "Size: 720x576");
  text_case("palette-key-capitalised", "palette: ", "Palette: ");
  text_case("palette-trailing-comma", "800080, 008080\r\n", "800080, 008080,\r\n");
  text_case("index-version-six", "v7 (do not modify this line!)", "v6");
  text_case("langidx-blanks", "langidx: 0", "langidx:   0  ");
  // The stream's and subtitles' lines.
  text_case("id-upper-case-code", "id: en, index: 0", "id: EN, index: 0");
  text_case("id-three-letter-code", "id: en, index: 0", "id: eng, index: 0");
  text_case("id-extra-field", "id: en, index: 0", "id: en, index: 0, forced: 0");
  text_case("timestamp-key-capitalised", time1, "Timestamp: 00:00:03:500");
  text_case("timestamp-extra-blanks",
            time1 + ", filepos: ", "timestamp:  00:00:03:500 ,  filepos:  ");
  {
    CatalogueCase c = OneStream("filepos-hex-prefix");
    // Puts the prefix before the nine digits, so the value is the same and the field two
    // characters longer. The line is then looked up by its time, which has not changed.
    Replace(c.idx, time2 + ", filepos: 0", time2 + ", filepos: 0x0");
    add(c, LineWhere(c.idx, time2));
  }
  {
    CatalogueCase c = OneStream("trailing-blanks-everywhere");
    // Also touches blank lines and comments. The palette's line stands for the place, though the
    // change is on all lines.
    ReplaceAll(c.idx, kCrLf, std::string(" \t") + kCrLf);
    add(c, LineWhere(c.idx, "palette: "));
  }
  {
    CatalogueCase c = OneStream("timestamp-line-with-extra-field");
    const auto at = c.idx.find(time2);
    c.idx.insert(c.idx.find(kCrLf, at), ", forced: 0");
    add(c, LineWhere(c.idx, time2));
  }

  // Faults in the second stream, with their pairs shown at that stream.
  const auto second_stream = [&add](std::string name, const Tweaks& tweaks,
                                    const std::function<void(std::string&)>& edit_it) {
    const StreamPart en = MakeStream("en", 0x20, {});
    StreamPart it = MakeStream("it", 0x21, tweaks);
    for (std::size_t& start : it.starts) start += en.sub.size();
    std::string it_section = Section("it", 1, it.starts);
    if (edit_it) edit_it(it_section);
    const std::string before = SampleHeader() + Section("en", 0, en.starts) + kCrLf;
    CatalogueCase c = MakeCase(std::move(name), before + it_section, en.sub + it.sub, 1);
    return std::pair{c, before.size()};
  };
  {
    auto [c, it] = second_stream("second-stream-timestamp-backwards", {}, [&](std::string& s) {
      Replace(s, time2, "timestamp: 00:00:02:000");
    });
    add(c, LineWhere(c.idx, "timestamp: 00:00:02:000", it));
  }
  {
    auto [c, it] = second_stream("second-stream-no-set-colour",
                                 {{},
                                  [](int i, std::vector<std::uint8_t>& unit) {
                                    if (i == 0) DropCommand(unit, 0x03, 3);
                                  }},
                                 {});
    add(c, LineWhere(c.idx, time0, it));
  }
  {
    auto [c, it] = second_stream("second-stream-no-stop-command-last",
                                 {{},
                                  [](int i, std::vector<std::uint8_t>& unit) {
                                    if (i == 2) unit[unit.size() - 2] = 0xFF;
                                  }},
                                 {});
    add(c, LineWhere(c.idx, time2, it));
  }
  {
    auto [c, it] = second_stream("second-stream-area-past-frame-bottom-last",
                                 {[](int i, samples::Subpicture& p) {
                                    if (i == 2) p.y = 576 - p.bitmap.height / 2;
                                  },
                                  {}},
                                 {});
    add(c, LineWhere(c.idx, time2, it));
  }
  {
    auto [c, it] = second_stream("second-stream-filepos-past-end-last", {},
                                 [&](std::string& s) { SetFilepos(s, time2, 0x100000); });
    add(c, LineWhere(c.idx, time2, it));
  }

  // The PES layout.
  {
    // Subtitle 1's PTS moved from its first pack to its last: the first
    // keeps the five bytes as header stuffing.
    StreamPart en = MakeStream("en", 0x20, {});
    const std::size_t first = en.starts[1] + samples::kPackHeaderSize;
    // Copied before the two lines below wipe it. The first packet's header keeps its length, so
    // its payload does not move.
    const std::string pts = en.sub.substr(first + 9, 5);
    en.sub[first + 7] = '\x00';
    en.sub.replace(first + 9, 5, std::string(5, '\xFF'));
    const std::size_t last = en.starts[1] + 2 * kPack;
    const std::size_t pes = last + samples::kPackHeaderSize;
    // Makes room for the PTS in subtitle 1's last pack, taking five bytes from its padding. The
    // flag, the header length and the PTS itself follow; the three must agree, or the substream
    // number would be looked for in the wrong place.
    InsertInPack(en.sub, last, pes + 9, 5, '\0');
    en.sub[pes + 7] = '\x80';
    en.sub[pes + 8] = static_cast<char>(static_cast<unsigned char>(en.sub[pes + 8]) + 5);
    en.sub.replace(pes + 9, 5, pts);
    CatalogueCase c =
        MakeCase("pts-only-in-last-pack", SampleHeader() + Section("en", 0, en.starts), en.sub, 0);
    add(c, LineWhere(c.idx, time1));
  }
  {
    // The last subtitle's PTS moved into header stuffing: no PTS at all.
    StreamPart en = MakeStream("en", 0x20, {});
    const std::size_t pes = en.starts[2] + samples::kPackHeaderSize;
    // Makes the same bytes as subtitle-without-pts, but names the subtitle's line in the index as
    // the place instead of the pack's offset.
    en.sub[pes + 7] = '\x00';
    en.sub.replace(pes + 9, 5, std::string(5, '\xFF'));
    CatalogueCase c =
        MakeCase("no-pts-last", SampleHeader() + Section("en", 0, en.starts), en.sub, 0);
    add(c, LineWhere(c.idx, time2));
  }

  // Colours and contrast changed while a picture shows.
  {
    CatalogueCase c =
        OneStream("chg-colcon-real", {{}, [](int i, std::vector<std::uint8_t>& unit) {
                                        if (i != 0) return;
                                        // Rows 0-575 from column 0 on: colours 1234, contrast
                                        // all opaque.
                                        std::vector<Sequence> sequences = SequencesOf(unit);
                                        // The size 0x0010 is 16: two bytes of its own, four for
                                        // rows 0 to 0x23F, which is 575, six for the column with
                                        // its colours and contrast, and four for the end mark.
                                        // With the command byte that makes 17.
                                        sequences[0].commands.insert(
                                            sequences[0].commands.end(),
                                            {0x07, 0x00, 0x10, 0x00, 0x00, 0x12, 0x3F, 0x00, 0x00,
                                             0x12, 0x34, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF, 0xFF});
                                        SetSequences(unit, sequences);
                                      }});
    add(c, LineWhere(c.idx, time0));
  }
  {
    CatalogueCase c =
        OneStream("contrast-zero-mid-display",
                  {{}, [](int i, std::vector<std::uint8_t>& unit) {
                     if (i != 2) return;
                     // Halfway, every colour made transparent.
                     std::vector<Sequence> sequences = SequencesOf(unit);
                     sequences.insert(sequences.begin() + 1,
                                      Sequence{sequences[1].date / 2, {0x04, 0x00, 0x00}});
                     SetSequences(unit, sequences);
                   }});
    add(c, LineWhere(c.idx, time2));
  }

  // Two faults in one pair: both places are told.
  {
    CatalogueCase c = OneStream("two-faults-palette-and-filepos");
    Replace(c.idx, "ffffff, 202020", "fff, 222");
    SetFilepos(c.idx, time2, c.sub.size() + kPack);
    // The two places are joined by a plus sign, with the palette's line first, as it comes first
    // in the index.
    add(c, LineWhere(c.idx, "palette: ") + "+" + LineWhere(c.idx, time2));
  }
  {
    CatalogueCase c = OneStream("two-faults-no-colour-and-backwards",
                                {{}, [](int i, std::vector<std::uint8_t>& unit) {
                                   if (i == 0) DropCommand(unit, 0x03, 3);
                                 }});
    Replace(c.idx, time2, "timestamp: 00:00:00:200");
    add(c, LineWhere(c.idx, time0) + "+" + LineWhere(c.idx, "timestamp: 00:00:00:200"));
  }
}

// A seventh round, judged after the model was fixed on the sixth: more keys
// in other cases and blanks, in both streams.
void AddSeventhRound(const std::function<void(CatalogueCase, std::string)>& add) {
  const std::string time0 = "timestamp: 00:00:01:000";
  const std::string time1 = "timestamp: 00:00:03:500";
  const std::string time2 = "timestamp: 00:00:06:000";
  const auto text_case = [&add](std::string name, const std::string& from, const std::string& to) {
    CatalogueCase c = OneStream(std::move(name));
    Replace(c.idx, from, to);
    add(c, LineWhere(c.idx, to));
  };
  text_case("id-key-capitalised", "id: en, index: 0", "Id: en, index: 0");
  text_case("timestamp-blank-before-colon", time1, "timestamp : 00:00:03:500");
  text_case("palette-blank-before-colon", "palette: ", "palette : ");
  text_case("filepos-hex-prefix-upper", time1 + ", filepos: 0", time1 + ", filepos: 0X0");
  text_case("timestamp-tab-before-comma",
            time2 + ", filepos: ", "timestamp: 00:00:06:000\t, filepos: ");
  text_case("timestamp-no-blanks-at-all", time2 + ", filepos: ", "timestamp:00:00:06:000,filepos:");
  text_case("first-line-with-extra-field", time0 + ", filepos: 000000000",
            time0 + ", filepos: 000000000, forced: 1");
  {
    CatalogueCase c = OneStream("delay-key-capitalised", {}, "Delay: 0:00:01:000\r\n");
    c.shift_ms = 1000;
    add(c, LineWhere(c.idx, "Delay:"));
  }
  {
    CatalogueCase c = OneStream("palette-fifteen-trailing-comma");
    const auto from = c.idx.find("palette: ");
    const auto last = c.idx.rfind(", ", c.idx.find(kCrLf, from));
    // Takes the last entry with the comma and blank before it and puts back a comma, so fifteen
    // colours remain and the line ends in a comma.
    c.idx.replace(last, c.idx.find(kCrLf, from) - last, ",");
    add(c, LineWhere(c.idx, "palette: "));
  }
  {
    CatalogueCase c = TwoStreams("second-stream-timestamp-key-capitalised", 1);
    const std::size_t it = c.idx.find("id: it");
    // Changes one letter at a position found from "id: it" on, so en's line with the same time
    // keeps its small t.
    c.idx.replace(c.idx.find(time1, it), 1, "T");
    add(c, LineWhere(c.idx, "Timestamp:", it));
  }
}

// An eighth round, judged after the model was fixed on the seventh.
void AddEighthRound(const std::function<void(CatalogueCase, std::string)>& add) {
  const std::string time1 = "timestamp: 00:00:03:500";
  const std::string time2 = "timestamp: 00:00:06:000";
  const auto text_case = [&add](std::string name, const std::string& from, const std::string& to) {
    CatalogueCase c = OneStream(std::move(name));
    Replace(c.idx, from, to);
    add(c, LineWhere(c.idx, to));
  };
  text_case("custom-colors-key-capitalised",
            "custom colors: OFF, tridx: 0000, colors: 000000, 000000, 000000, 000000",
            "Custom colors: ON, tridx: 1000, colors: 000000, ff0000, 00ff00, 0000ff");
  text_case("size-key-blank-before-colon", "size: 720x576", "size : 720x576");
  text_case("filepos-key-capitalised", time1 + ", filepos: ", time1 + ", Filepos: ");
  text_case("id-key-blank-before-colon", "id: en, index: 0", "id : en, index: 0");
  text_case("index-key-capitalised", "id: en, index: 0", "id: en, Index: 0");
  text_case("alt-key-capitalised", "# Vob/Cell ID", "Alt: English\r\n# Vob/Cell ID");
  // Writes out subtitle 2's filepos, five packs of 2048 bytes, so it too depends on the size of
  // the sample pictures and throws if that changes.
  text_case("timestamp-trailing-blanks-last", time2 + ", filepos: 000002800",
            time2 + ", filepos: 000002800   ");
  text_case("palette-hex-prefix", "palette: 000000, ffffff", "palette: 0x000000, 0xffffff");
  {
    CatalogueCase c = OneStream("delay-key-blank-before-colon", {}, "delay : 0:00:01:000\r\n");
    c.shift_ms = 1000;
    add(c, LineWhere(c.idx, "delay :"));
  }
  {
    CatalogueCase c = TwoStreams("second-stream-id-key-capitalised", 1);
    Replace(c.idx, "id: it, index: 1", "Id: it, index: 1");
    add(c, LineWhere(c.idx, "Id: it"));
  }
}

// A ninth round, judged after the model was fixed on the eighth: fields of
// other widths.
void AddNinthRound(const std::function<void(CatalogueCase, std::string)>& add) {
  const std::string time1 = "timestamp: 00:00:03:500";
  const auto text_case = [&add](std::string name, const std::string& from, const std::string& to) {
    CatalogueCase c = OneStream(std::move(name));
    Replace(c.idx, from, to);
    add(c, LineWhere(c.idx, to));
  };
  text_case("timestamp-hours-one-digit", time1, "timestamp: 0:00:03:500");
  text_case("timestamp-ms-two-digits", time1 + ", filepos: ", "timestamp: 00:00:03:50, filepos: ");
  // One more leading zero: the value stays 0x1000 and only the field's width differs. The ninth
  // round changes widths in this way, along with one language code that holds a digit.
  text_case("filepos-ten-digits", time1 + ", filepos: 0", time1 + ", filepos: 00");
  text_case("id-code-with-digit", "id: en, index: 0", "id: e1, index: 0");
  text_case("filepos-after-tabs", time1 + ", filepos: ", time1 + ", filepos:\t\t");
}

}  // namespace

std::string BaselineOf(const CatalogueCase& c) {
  // Goes by the index's text, not by the case's name. A pair without an "id: it" line, such as
  // stream-removed, is matched with the one-stream pair. With that line, stream 1 gets
  // clean-two-streams, and other values, -1 among them, get the pair shown at its first stream.
  if (c.idx.find("id: it") == std::string::npos) return "clean";
  return c.stream == 1 ? "clean-two-streams" : "clean-two-streams-first";
}

}  // namespace braidwell::players
