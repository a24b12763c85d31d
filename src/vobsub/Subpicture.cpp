/*
 * Joins the payloads of a subtitle stream's packs into pictures and reads each picture's control
 * part. Packs enter through UnitGatherer::Take in file order, and each substream number has its
 * own open unit, so interleaved streams gather side by side. End hands a unit to the receiver, and
 * Finish must follow the last pack to flush what is still open. A unit gathered without its pixel
 * data has a gap, which Placed restores as room. ReadUnitLayout needs that placed form, since
 * control offsets count from the unit's start, but it never reads the gap itself.
 */
#include "vobsub/Subpicture.h"

#include <algorithm>

namespace braidwell::vobsub {
namespace {

// High byte first: 01 2C gives 300. The caller must have checked that at + 1 lies inside `bytes`.
std::uint16_t Read16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

// The bytes after the code of a command of fixed length; nothing for the
// change of colour and contrast, whose length is in its bytes, and for codes
// no decoder knows.
std::optional<std::uint32_t> FixedLength(std::uint8_t code) {
  switch (static_cast<Command>(code)) {
    case Command::kForcedStart:
    case Command::kStart:
    case Command::kStop:
    case Command::kEnd:
      return 0;
    case Command::kSetColour:
    case Command::kSetContrast:
      return 2;
    case Command::kSetArea:
      return 6;
    case Command::kSetFieldOffsets:
      return 4;
    case Command::kChangeColourContrast:
      break;
  }
  return std::nullopt;
}

}  // namespace

// Each three bytes pack two 12-bit numbers: 12 34 56 gives 0x123 and 0x456.
DisplayArea ReadDisplayArea(std::span<const std::uint8_t, kAreaBytes> bytes) {
  return {(bytes[0] << 4) | (bytes[1] >> 4), ((bytes[1] & 0x0F) << 8) | bytes[2],
          (bytes[3] << 4) | (bytes[4] >> 4), ((bytes[4] & 0x0F) << 8) | bytes[5]};
}

// The inverse of ReadDisplayArea. Only the low 12 bits of each edge survive, so 4096 would be
// written as 0.
AreaBytes DisplayAreaBytes(const DisplayArea& area) {
  const auto high = [](int value) { return static_cast<std::uint8_t>((value >> 4) & 0xFF); };
  const auto middle = [](int first, int second) {
    return static_cast<std::uint8_t>(((first & 0x0F) << 4) | ((second >> 8) & 0x0F));
  };
  const auto low = [](int value) { return static_cast<std::uint8_t>(value & 0xFF); };
  return {high(area.x1), middle(area.x1, area.x2), low(area.x2),
          high(area.y1), middle(area.y1, area.y2), low(area.y2)};
}

// With 1000 bytes gathered and a gap from 100 to 900, `bytes` holds 200: the first 100 stay at 0,
// the others move to 900. What lies in the gap is left over from earlier use until
// LaidOutSub::ReadGap fills it. The result views `scratch`, or `bytes` itself when there is no
// gap.
std::span<const std::uint8_t> GatheredUnit::Placed(std::vector<std::uint8_t>& scratch) const {
  if (gap_end == gap_begin) return bytes;
  // Grows only, so one scratch serves many units; the returned span is therefore cut to this
  // unit's length.
  scratch.resize(std::max<std::size_t>(scratch.size(), gathered));
  std::copy_n(bytes.begin(), gap_begin, scratch.begin());
  std::copy(bytes.begin() + gap_begin, bytes.end(), scratch.begin() + gap_end);
  return std::span(scratch).first(gathered);
}

// Skipped pixel bytes are found too, since the pieces cover them. An offset that was never
// gathered gives nothing.
std::optional<std::int64_t> GatheredUnit::FileOffsetOf(std::uint32_t unit_offset) const {
  for (const UnitPiece& piece : pieces) {
    if (unit_offset >= piece.unit_offset && unit_offset - piece.unit_offset < piece.length) {
      return piece.file_offset + (unit_offset - piece.unit_offset);
    }
  }
  return std::nullopt;
}

void UnitGatherer::Take(std::int64_t offset, std::span<const std::uint8_t> pack,
                        const PackFields& fields, std::optional<int> starts,
                        std::optional<std::uint8_t> number_there) {
  const std::uint8_t number = number_there.value_or(pack[fields.substream_at]);
  auto& open = open_[number];
  if (starts) {
    // A new start on the same number means the earlier picture never reached its size.
    if (open) End(number, true);
    open.emplace();
    // The memory of a unit ended earlier, when its receiver left it.
    std::swap(open->unit, spare_);
    open->tag = *starts;
    open->unit.substream = number;
    open->unit.first_pack = offset;
  } else if (!open) {
    // Packs that follow a completed picture without a new start end up here as well, because End
    // has emptied the slot.
    stray_(offset, number);
    return;
  }
  GatheredUnit& unit = open->unit;
  unit.packs.push_back(offset);
  // A pack cut short at the file's end may stop inside its time stamp, which is then not recorded.
  if (fields.pts && fields.pts_at + kTimeStampSize <= pack.size()) {
    PackStamp& stamp = unit.stamps.emplace_back();
    stamp.file_offset = offset + static_cast<std::int64_t>(fields.pts_at);
    std::copy_n(pack.begin() + static_cast<std::ptrdiff_t>(fields.pts_at), kTimeStampSize,
                stamp.bytes.begin());
  }
  const std::size_t payload_at = fields.substream_at + 1;
  std::span<const std::uint8_t> payload = pack.subspan(payload_at, fields.payload_end - payload_at);
  // The size field may itself be cut in two by a pack's end.
  while (!payload.empty()) {
    std::size_t take = payload.size();
    // The size is unknown until both its bytes are in, so they are taken alone; the branches below
    // may then rely on `unit.size`.
    if (unit.gathered < 2) {
      take = std::min<std::size_t>(take, 2 - unit.gathered);
    } else if (kept_ == UnitBytes::kHeadAndControls && unit.gathered < kUnitHead) {
      // Stopping exactly at the head's end keeps the head whole and lets the gap begin at
      // kUnitHead.
      take = std::min<std::size_t>({take, kUnitHead - unit.gathered, *unit.size - unit.gathered});
      if (take == 0) unit.overlong = true;
    } else if (take > *unit.size - unit.gathered) {
      // With a size of 1000, 990 gathered and 50 on offer, 10 are taken; the next turn takes 0 and
      // leaves the loop.
      take = *unit.size - unit.gathered;
      unit.overlong = true;
    }
    if (take == 0) break;
    const std::uint32_t unit_offset = unit.gathered;
    const std::int64_t file_offset =
        offset + static_cast<std::int64_t>(payload.data() - pack.data());
    // Stretches split only by the loop's own steps adjoin in the file and make one piece; a new
    // pack's header breaks the run.
    if (!unit.pieces.empty() &&
        unit.pieces.back().file_offset + unit.pieces.back().length == file_offset) {
      unit.pieces.back().length += static_cast<std::uint32_t>(take);
    } else {
      unit.pieces.push_back({file_offset, unit_offset, static_cast<std::uint32_t>(take)});
    }
    std::size_t skipped = 0;
    if (kept_ == UnitBytes::kHeadAndControls && unit_offset >= kUnitHead) {
      // The pixel data between the head and the first control sequence.
      const std::uint32_t controls_at = std::max<std::uint32_t>(Read16(unit.bytes, 2), kUnitHead);
      if (unit_offset < controls_at) {
        // For controls at 3000, a stretch of 2000 bytes from 2000 skips 1000 and keeps 1000. Later
        // packs only move `gap_end` on, so there is a single gap.
        skipped = std::min<std::size_t>(take, controls_at - unit_offset);
        unit.gap_begin = kUnitHead;
        unit.gap_end = unit_offset + static_cast<std::uint32_t>(skipped);
      }
    }
    unit.bytes.insert(unit.bytes.end(), payload.begin() + static_cast<std::ptrdiff_t>(skipped),
                      payload.begin() + static_cast<std::ptrdiff_t>(take));
    // Counts the skipped bytes too, so it is a position in the unit and can exceed bytes.size().
    unit.gathered += static_cast<std::uint32_t>(take);
    payload = payload.subspan(take);
    if (unit.gathered == 2 && !unit.size) unit.size = Read16(unit.bytes, 0);
  }
  // A size below 2 is less than its own field takes up, so waiting for more packs would be
  // pointless. This comes last because End empties the slot that `unit` refers to.
  if (unit.complete() || (unit.size && *unit.size < 2)) End(number, false);
}

bool UnitGatherer::AnyOpen() const {
  return std::any_of(open_.begin(), open_.end(), [](const auto& open) { return open.has_value(); });
}

void UnitGatherer::Finish() {
  // Units left open are handed over by ascending number, not in file order.
  for (std::size_t number = 0; number < open_.size(); ++number) {
    if (open_[number]) End(static_cast<std::uint8_t>(number), true);
  }
}

void UnitGatherer::End(std::uint8_t number, bool cut_short) {
  // The slot is emptied before the receiver is called, so the unit no longer counts as open there.
  // The slot must hold a unit.
  Open open = std::move(*open_[number]);
  open_[number].reset();
  open.unit.cut_short = cut_short;
  done_(std::move(open.unit), open.tag);
  // Kept for the next unit, emptied but with its room.
  spare_ = GatheredUnit{};
  spare_.packs = std::move(open.unit.packs);
  spare_.bytes = std::move(open.unit.bytes);
  spare_.pieces = std::move(open.unit.pieces);
  spare_.stamps = std::move(open.unit.stamps);
  // The receiver may have moved the vectors away, which leaves their content unspecified; clearing
  // makes them surely empty.
  spare_.packs.clear();
  spare_.stamps.clear();
  spare_.bytes.clear();
  spare_.pieces.clear();
}

bool IsForced(const UnitLayout& layout) {
  return std::any_of(layout.commands.begin(), layout.commands.end(), [](const ControlCommand& c) {
    return c.code == static_cast<std::uint8_t>(Command::kForcedStart);
  });
}

// The delay is that of the first sequence in reading order with a stop command, as the raw number
// stored there.
std::optional<std::uint16_t> StopDelay(const UnitLayout& layout) {
  for (const ControlSequence& sequence : layout.sequences) {
    for (const ControlCommand& command : layout.CommandsOf(sequence)) {
      if (command.code == static_cast<std::uint8_t>(Command::kStop)) return sequence.delay;
    }
  }
  return std::nullopt;
}

UnitLayout ReadUnitLayout(std::span<const std::uint8_t> unit) {
  UnitLayout layout;
  ReadUnitLayout(unit, layout);
  return layout;
}

// Every field is reset first, so a caller can reuse one layout and its vectors' room. The declared
// size is only recorded: the bounds are checked against the bytes present. After a fault, the
// sequences read before it stay in the layout.
void ReadUnitLayout(std::span<const std::uint8_t> unit, UnitLayout& layout) {
  layout.size = 0;
  layout.control_offset = 0;
  layout.sequences.clear();
  layout.commands.clear();
  layout.fault = UnitFault::kNone;
  layout.fault_at = 0;
  if (unit.size() < 4) {
    layout.fault = UnitFault::kTooShort;
    return;
  }
  layout.size = Read16(unit, 0);
  layout.control_offset = Read16(unit, 2);
  const auto fail = [&layout](UnitFault fault, std::size_t at) {
    layout.fault = fault;
    layout.fault_at = static_cast<std::uint32_t>(at);
  };
  std::size_t at = layout.control_offset;
  // An offset below 4 would point into the two header fields; the four bytes needed at `at` are
  // the delay and the next offset.
  if (at < 4 || at + 4 > unit.size()) return fail(UnitFault::kControlOutside, at);
  while (true) {
    ControlSequence& sequence = layout.sequences.emplace_back();
    sequence.at = static_cast<std::uint32_t>(at);
    sequence.delay = Read16(unit, at);
    sequence.next = Read16(unit, at + 2);
    sequence.first_command = layout.commands.size();
    std::size_t pos = at + 4;
    bool ended = false;
    // A sequence whose commands cannot all be read is not one of the layout's.
    const auto fail_within = [&](UnitFault fault) {
      // `sequence` refers to the element that pop_back destroys, so its first command is used
      // before that.
      layout.commands.resize(sequence.first_command);
      layout.sequences.pop_back();
      fail(fault, pos);
    };
    while (pos < unit.size() && !ended) {
      const std::uint8_t code = unit[pos];
      std::optional<std::uint32_t> length = FixedLength(code);
      if (!length && code == static_cast<std::uint8_t>(Command::kChangeColourContrast)) {
        if (pos + 3 > unit.size()) return fail_within(UnitFault::kCommandOutside);
        const std::uint16_t size = Read16(unit, pos + 1);
        // The size counts its own two bytes but not the code: with size 8 at 50, the next command
        // is at 59.
        if (size < 2) return fail_within(UnitFault::kCommandOutside);
        length = size;
      }
      if (!length) return fail_within(UnitFault::kUnknownCommand);
      if (pos + 1 + *length > unit.size()) return fail_within(UnitFault::kCommandOutside);
      layout.commands.push_back({code, static_cast<std::uint32_t>(pos), *length});
      ended = code == static_cast<std::uint8_t>(Command::kEnd);
      pos += 1 + *length;
    }
    sequence.command_count = layout.commands.size() - sequence.first_command;
    // Unlike a failure inside a command, running out of bytes before the end command keeps this
    // sequence and its commands.
    if (!ended) return fail(UnitFault::kNoEnd, pos);
    const std::size_t next = sequence.next;
    // A sequence that points to itself is the last. Any other must point forward, so `at` grows
    // with each turn and the loop ends.
    if (next == at) return;
    if (next < at) return fail(UnitFault::kSequenceBackwards, at);
    if (next + 4 > unit.size()) return fail(UnitFault::kSequenceOutside, next);
    at = next;
  }
}

}  // namespace braidwell::vobsub
