// A subtitle's picture as the .sub carries it: one subpicture unit (its size,
// pixel data and control sequences) cut into the payloads of private stream 1
// packets that carry the subtitle's substream number. Other streams' packs may
// lie between them, as on a DVD.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "vobsub/PackLayout.h"

namespace braidwell::vobsub {

// Where a run of a unit's bytes lies in the .sub, so that a byte of the unit
// can be changed in the file.
struct UnitPiece {
  std::int64_t file_offset = 0;
  std::uint32_t unit_offset = 0;
  std::uint32_t length = 0;
};

// The time stamp of one of a unit's packs, where it lies in the .sub.
struct PackStamp {
  std::int64_t file_offset = 0;  // of its first byte
  TimeStampBytes bytes{};
};

// A unit's size field and the offset of its first control sequence.
inline constexpr std::uint32_t kUnitHead = 4;

// Which bytes of a unit a gatherer keeps: all of them, or only those that its
// size, its control sequences and their commands are read from (the head and
// everything from its first control sequence on), which is all that a unit's
// colours need unless its pixel values are asked for.
enum class UnitBytes { kAll, kHeadAndControls };

// One subpicture unit gathered from its packs.
struct GatheredUnit {
  std::uint8_t substream = 0;
  std::int64_t first_pack = 0;      // where its first pack begins
  std::vector<std::int64_t> packs;  // where each of its packs begins, in file order
  std::vector<PackStamp> stamps;    // of those of its packs that carry one, in file order
  std::vector<std::uint8_t> bytes;  // as gathered and kept, at most its size
  std::vector<UnitPiece> pieces;    // where the gathered bytes lie
  std::uint32_t gathered = 0;       // how many bytes were gathered, kept or not
  // Gathered but not kept (UnitBytes::kHeadAndControls): its bytes from
  // gap_begin to gap_end, which `bytes` leaves out.
  std::uint32_t gap_begin = 0;
  std::uint32_t gap_end = 0;
  std::optional<std::uint16_t> size;  // its size field, once two bytes are in
  // It ended before its size was gathered: the .sub ended, or another unit of
  // the same number began.
  bool cut_short = false;
  // The last packet of a pack carried more bytes than the unit's size wanted.
  bool overlong = false;

  [[nodiscard]] bool complete() const { return size && gathered == *size; }
  // The gathered bytes at their places in the unit: `bytes` itself when all
  // were kept, else a copy in `scratch` whose gap holds whatever it held.
  [[nodiscard]] std::span<const std::uint8_t> Placed(std::vector<std::uint8_t>& scratch) const;
  // Where byte `unit_offset` of the unit lies in the .sub.
  [[nodiscard]] std::optional<std::int64_t> FileOffsetOf(std::uint32_t unit_offset) const;
};

// Gathers units from packs handed to it in file order: a unit begins at a pack
// that a subtitle's filepos names, and takes the payloads of the packs of the
// same substream number after it until its size is reached. Packs of a number
// whose unit is complete, and that no filepos names, are strays.
class UnitGatherer {
 public:
  // `done` receives every unit as it ends, with `tag` as given to Begin().
  using Done = std::function<void(GatheredUnit&& unit, int tag)>;
  using Stray = std::function<void(std::int64_t pack_offset, std::uint8_t substream)>;
  UnitGatherer(Done done, Stray stray, UnitBytes kept = UnitBytes::kAll)
      : done_(std::move(done)), stray_(std::move(stray)), kept_(kept) {}

  // The pack at `offset` holds `fields`. `starts` is set when a subtitle's
  // filepos names it (its tag given); a unit of the same number still open
  // then ends cut short. `number_there` is the substream number the pack
  // carries where it is read, when not the one it holds (a mux's input, read
  // before it is renumbered).
  void Take(std::int64_t offset, std::span<const std::uint8_t> pack, const PackFields& fields,
            std::optional<int> starts, std::optional<std::uint8_t> number_there = std::nullopt);
  // The end of the .sub: the units still open end cut short.
  void Finish();
  // True while a unit is still being gathered.
  [[nodiscard]] bool AnyOpen() const;

 private:
  struct Open {
    GatheredUnit unit;
    int tag = 0;
  };
  void End(std::uint8_t number, bool cut_short);

  Done done_;
  Stray stray_;
  UnitBytes kept_;
  GatheredUnit spare_;
  std::vector<std::optional<Open>> open_ = std::vector<std::optional<Open>>(256);
};

// ---- The unit's own layout ----

// The display control commands.
enum class Command : std::uint8_t {
  kForcedStart = 0x00,
  kStart = 0x01,
  kStop = 0x02,
  kSetColour = 0x03,             // two bytes: colour nibbles of pixel values 3, 2, 1, 0
  kSetContrast = 0x04,           // two bytes: contrast nibbles of pixel values 3, 2, 1, 0
  kSetArea = 0x05,               // six bytes: x1, x2, y1, y2 in 12 bits each
  kSetFieldOffsets = 0x06,       // four bytes: top and bottom field offsets
  kChangeColourContrast = 0x07,  // a two-byte size, then that many bytes less two
  kEnd = 0xFF,
};

struct ControlCommand {
  std::uint8_t code = 0;
  std::uint32_t at = 0;      // where its code byte lies in the unit
  std::uint32_t length = 0;  // its bytes after the code
};

struct ControlSequence {
  std::uint32_t at = 0;     // where it begins in the unit
  std::uint16_t delay = 0;  // in ticks of 1024/90000 s after the unit's time stamp
  std::uint16_t next = 0;   // where the next sequence begins; its own offset for the last
  // Its commands: these of its layout's (UnitLayout::CommandsOf).
  std::size_t first_command = 0;
  std::size_t command_count = 0;
};

// What is wrong with a unit's layout, as the players' decoders meet it.
enum class UnitFault {
  kNone,
  kTooShort,           // fewer than four bytes: no size and no control offset
  kControlOutside,     // the first control sequence lies outside the unit
  kSequenceOutside,    // a later sequence lies outside the unit
  kSequenceBackwards,  // a sequence points back to an earlier one
  kCommandOutside,     // a command's bytes run past the unit's end
  kUnknownCommand,     // a command code no decoder knows
  kNoEnd,              // a sequence's commands run to the unit's end without 0xFF
};

struct UnitLayout {
  std::uint16_t size = 0;
  std::uint16_t control_offset = 0;
  std::vector<ControlSequence> sequences;
  std::vector<ControlCommand> commands;  // of every sequence, in order
  UnitFault fault = UnitFault::kNone;
  std::uint32_t fault_at = 0;  // where in the unit the fault lies

  [[nodiscard]] std::span<const ControlCommand> CommandsOf(const ControlSequence& sequence) const {
    return std::span(commands).subspan(sequence.first_command, sequence.command_count);
  }
};

// The area a picture fills on the screen (SET_DAREA): its first and last
// column and row, both ends included, 0 to 4095 each.
struct DisplayArea {
  int x1 = 0;
  int x2 = 0;
  int y1 = 0;
  int y2 = 0;

  bool operator==(const DisplayArea&) const = default;
};

// The bytes of a SET_DAREA after its code.
inline constexpr std::size_t kAreaBytes = 6;
using AreaBytes = std::array<std::uint8_t, kAreaBytes>;

// The area those bytes hold: x1, x2, y1, y2 in 12 bits each.
[[nodiscard]] DisplayArea ReadDisplayArea(std::span<const std::uint8_t, kAreaBytes> bytes);
// The bytes that hold `area`; each of its values is taken modulo 4096.
[[nodiscard]] AreaBytes DisplayAreaBytes(const DisplayArea& area);

// True when a control sequence of `layout` starts the picture with the forced
// start command (0x00): players show it even with subtitles switched off.
[[nodiscard]] bool IsForced(const UnitLayout& layout);

// The delay of the first control sequence of `layout` that stops the display
// (0x02), in ticks of 1024/90000 s after the unit's time stamp: how long the
// picture is shown. Nothing when no sequence stops it.
[[nodiscard]] std::optional<std::uint16_t> StopDelay(const UnitLayout& layout);

// Reads the size and walks the control sequences of a whole unit.
[[nodiscard]] UnitLayout ReadUnitLayout(std::span<const std::uint8_t> unit);
// The same into `layout`, whose room is used again: for a reader of many units.
void ReadUnitLayout(std::span<const std::uint8_t> unit, UnitLayout& layout);

}  // namespace braidwell::vobsub
