#include "vobsub/SubpictureImage.h"

#include <algorithm>

namespace braidwell::vobsub {
namespace {

// The nibbles of a SET_COLOR or SET_CONTRAST argument: pixel values 3 and 2 in
// the first byte, 1 and 0 in the second.
ColourNibbles ReadNibbles(std::uint8_t first, std::uint8_t second) {
  // The result is indexed by pixel value, the reverse of the order in the bytes: 0x32 0x10 gives
  // {0, 1, 2, 3}.
  return {static_cast<std::uint8_t>(second & 0x0F), static_cast<std::uint8_t>(second >> 4),
          static_cast<std::uint8_t>(first & 0x0F), static_cast<std::uint8_t>(first >> 4)};
}

int Read12Low(std::uint8_t high, std::uint8_t low) { return ((high & 0x0F) << 8) | low; }

// Reads the changes of a CHG_COLCON whose bytes after its size run from `at`
// to `end`, and notes where their colour bytes lie: those of every change,
// also past the ones that are kept for painting, as a merge rewrites them all.
void ReadColourChanges(std::span<const std::uint8_t> unit, std::uint32_t at, std::uint32_t end,
                       std::vector<ColourChange>& changes,
                       std::vector<std::uint32_t>& colour_bytes) {
  changes.clear();
  while (at + 4 <= end) {
    const std::uint8_t* line = &unit[at];
    if (line[0] == 0x0F && line[1] == 0xFF && line[2] == 0xFF && line[3] == 0xFF) return;
    const int first_row = Read12Low(line[0], line[1]);
    const int count = line[2] >> 4;
    const int last_row = Read12Low(line[2], line[3]);
    at += 4;
    for (int i = 0; i < count && at + 6 <= end; ++i, at += 6) {
      const std::uint8_t* change = &unit[at];
      if (changes.size() < kMostColourChanges) {
        changes.push_back({first_row, last_row, Read12Low(change[0], change[1]),
                           ReadNibbles(change[2], change[3]), ReadNibbles(change[4], change[5])});
      }
      colour_bytes.push_back(at + 2);
      colour_bytes.push_back(at + 3);
    }
  }
}

// Reads nibbles from the unit, as ffmpeg does: past the end it gives nothing.
class NibbleReader {
 public:
  NibbleReader(std::span<const std::uint8_t> unit, std::size_t at) : unit_(unit), at_(at * 2) {}
  [[nodiscard]] std::optional<int> Next() {
    if (at_ / 2 >= unit_.size()) return std::nullopt;
    const std::uint8_t byte = unit_[at_ / 2];
    const int nibble = at_ % 2 == 0 ? byte >> 4 : byte & 0x0F;
    ++at_;
    return nibble;
  }
  void AlignToByte() { at_ += at_ % 2; }
  // One past the last byte read from.
  [[nodiscard]] std::size_t ByteEnd() const { return (at_ + 1) / 2; }

 private:
  std::span<const std::uint8_t> unit_;
  std::size_t at_;  // in nibbles
};

// Decodes the rows first_row, first_row + 2, ... of the picture from one field,
// into its pixels when it has them; notes which values it holds, and stops
// early once all four are held when `held_is_enough`. Returns one past the
// last byte it read: past the unit's end when the data ran out, 0 when it
// stopped early.
std::size_t DecodeField(std::span<const std::uint8_t> unit, std::size_t at, int first_row,
                        bool held_is_enough, SubpictureImage& image) {
  const bool painting = !image.pixels.empty();
  const auto all_held = [&image] {
    return std::all_of(image.held.begin(), image.held.end(), [](bool held) { return held; });
  };
  NibbleReader reader(unit, at);
  for (int row = first_row; row < image.height; row += 2) {
    std::uint8_t* out =
        painting ? &image.pixels[static_cast<std::size_t>(row) * image.width] : nullptr;
    int x = 0;
    while (x < image.width) {
      // 4, 8, 12 or 16 bits: the run length, then the pixel value in two bits.
      std::optional<int> code = reader.Next();
      for (int bound : {0x4, 0x10, 0x40}) {
        if (!code || *code >= bound) break;
        const std::optional<int> nibble = reader.Next();
        code = nibble ? std::optional<int>((*code << 4) | *nibble) : std::nullopt;
      }
      if (!code) {
        image.held[0] = true;  // the rest stays transparent: pixel value 0
        return unit.size() + 1;
      }
      int length = *code >> 2;
      if (length > image.width - x) image.runs_past_area = true;
      if (length == 0 || length > image.width - x) length = image.width - x;
      const auto value = static_cast<std::uint8_t>(*code & 3);
      if (painting) std::fill(out + x, out + x + length, value);
      image.held[value] = true;
      x += length;
    }
    reader.AlignToByte();
    if (held_is_enough && all_held()) return 0;
  }
  return reader.ByteEnd();
}

// One past the last byte of the field that begins at `start`: where the next
// field or the control sequences begin after it, else the unit's end.
std::size_t FieldEnd(std::size_t start, std::size_t other_field, std::size_t control,
                     std::size_t unit_size) {
  std::size_t end = unit_size;
  for (const std::size_t next : {other_field, control}) {
    if (next > start) end = std::min(end, next);
  }
  return end;
}

// The slots of the pixel values in `values` that have a contrast above 0 in `state`.
std::array<bool, 16> SlotsOf(const std::array<bool, 4>& values, const DisplayState& state) {
  std::array<bool, 16> shown{};
  const auto take = [&](const ColourNibbles& colours, const ColourNibbles& contrasts) {
    // Pixel positions are not looked at: a value held anywhere in the picture counts for each
    // change, wherever the change lies.
    for (int value = 0; value < 4; ++value) {
      if (values[value] && contrasts[value] > 0) shown[colours[value]] = true;
    }
  };
  take(state.colours, state.contrasts);
  for (const ColourChange& change : state.changes) take(change.colours, change.contrasts);
  return shown;
}

std::array<bool, 16> SlotsOfAnyState(const std::array<bool, 4>& values,
                                     const SubpictureImage& image) {
  std::array<bool, 16> shown{};
  for (const DisplayState& state : image.states) {
    const std::array<bool, 16> slots = SlotsOf(values, state);
    for (std::size_t slot = 0; slot < shown.size(); ++slot)
      shown[slot] = shown[slot] || slots[slot];
  }
  return shown;
}

}  // namespace

std::optional<SubpictureImage> ReadSubpictureImage(std::span<const std::uint8_t> unit,
                                                   const UnitLayout& layout, PixelDetail detail) {
  SubpictureImage image;
  if (!ReadSubpictureImage(unit, layout, detail, image)) return std::nullopt;
  return image;
}

bool ReadSubpictureImage(std::span<const std::uint8_t> unit, const UnitLayout& layout,
                         PixelDetail detail, SubpictureImage& image) {
  image.x = image.y = image.width = image.height = 0;
  image.pixels.clear();
  image.held = {};
  image.runs_past_area = false;
  image.rows_past_fields = false;
  image.states.clear();
  image.colour_bytes.clear();
  image.field_offsets = {};
  ColourNibbles colours{};
  ColourNibbles contrasts{};
  std::vector<ColourChange> changes;
  std::optional<std::array<int, 4>> area;  // x1, x2, y1, y2
  std::optional<std::array<std::size_t, 2>> fields;
  bool started = false;
  bool stopped = false;
  for (const ControlSequence& sequence : layout.sequences) {
    bool starts = false;
    bool looks_change = false;
    for (const ControlCommand& command : layout.CommandsOf(sequence)) {
      const std::uint8_t* args = &unit[command.at + 1];
      switch (static_cast<Command>(command.code)) {
        case Command::kForcedStart:
        case Command::kStart:
          starts = true;
          break;
        case Command::kStop:
          if (started) stopped = true;
          break;
        case Command::kSetColour:
          colours = ReadNibbles(args[0], args[1]);
          image.colour_bytes.push_back(command.at + 1);
          image.colour_bytes.push_back(command.at + 2);
          looks_change = true;
          break;
        case Command::kSetContrast:
          contrasts = ReadNibbles(args[0], args[1]);
          looks_change = true;
          break;
        case Command::kSetArea: {
          const DisplayArea read =
              ReadDisplayArea(unit.subspan(command.at + 1).first<kAreaBytes>());
          area = {read.x1, read.x2, read.y1, read.y2};
          break;
        }
        case Command::kSetFieldOffsets:
          fields = {static_cast<std::size_t>((args[0] << 8) | args[1]),
                    static_cast<std::size_t>((args[2] << 8) | args[3])};
          break;
        case Command::kChangeColourContrast:
          ReadColourChanges(unit, command.at + 3, command.at + 1 + command.length, changes,
                            image.colour_bytes);
          looks_change = true;
          break;
        case Command::kEnd:
          break;
      }
    }
    if ((starts && !started) || (started && !stopped && looks_change)) {
      image.states.push_back({sequence.delay, colours, contrasts, changes});
    }
    started = started || starts;
  }
  if (!area || !fields) return false;
  image.x = (*area)[0];
  image.y = (*area)[2];
  image.width = (*area)[1] - (*area)[0] + 1;
  image.height = (*area)[3] - (*area)[2] + 1;
  if (image.width <= 0 || image.height <= 0) return false;
  image.field_offsets = *fields;
  if (detail == PixelDetail::kNone) return true;
  if (detail == PixelDetail::kPixels) {
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 0);
  }
  const bool held_is_enough = detail == PixelDetail::kHeldValues;
  const std::size_t top_end = DecodeField(unit, image.field_offsets[0], 0, held_is_enough, image);
  const std::size_t bottom_end =
      DecodeField(unit, image.field_offsets[1], 1, held_is_enough, image);
  if (!held_is_enough) {
    const auto& [top, bottom] = image.field_offsets;
    image.rows_past_fields = top_end > FieldEnd(top, bottom, layout.control_offset, unit.size()) ||
                             bottom_end > FieldEnd(bottom, top, layout.control_offset, unit.size());
  }
  return true;
}

void ReadHeldValues(std::span<const std::uint8_t> unit, SubpictureImage& image) {
  const bool painting = !image.pixels.empty();
  DecodeField(unit, image.field_offsets[0], 0, !painting, image);
  DecodeField(unit, image.field_offsets[1], 1, !painting, image);
}

std::array<bool, 16> SlotsShown(const SubpictureImage& image, const DisplayState& state) {
  return SlotsOf(image.held, state);
}

std::array<bool, 16> SlotsShownInAnyState(const SubpictureImage& image) {
  return SlotsOfAnyState(image.held, image);
}

std::array<bool, 16> SlotsVisibleInAnyState(const SubpictureImage& image) {
  // Treating all four values as held makes this work for an image read with PixelDetail::kNone.
  return SlotsOfAnyState({true, true, true, true}, image);
}

PixelLook LookAt(const SubpictureImage& image, const DisplayState& state, int column, int row) {
  // Column and row count from the area's corner and must lie inside it, and the image must have
  // been read with PixelDetail::kPixels.
  const std::uint8_t value = image.pixels[static_cast<std::size_t>(row) * image.width + column];
  PixelLook look{state.colours[value], state.contrasts[value]};
  const int screen_row = image.y + row;
  const int screen_column = image.x + column;
  // Columns are 0 or more, so the first change that covers the pixel beats -1. With changes at 100
  // and 300, screen column 350 takes the one at 300; the >= lets the later of two equal columns
  // win.
  int from = -1;
  for (const ColourChange& change : state.changes) {
    if (screen_row >= change.first_row && screen_row <= change.last_row &&
        screen_column >= change.first_column && change.first_column >= from) {
      look = {change.colours[value], change.contrasts[value]};
      from = change.first_column;
    }
  }
  return look;
}

std::vector<const ColourChange*> ChangesOfRow(const DisplayState& state, int screen_row) {
  std::vector<const ColourChange*> changes;
  for (const ColourChange& change : state.changes) {
    // The pointers lead into state.changes and hold only while that vector is left alone.
    if (screen_row >= change.first_row && screen_row <= change.last_row) changes.push_back(&change);
  }
  // The sort must be stable: list order decides between equal columns, as in LookAt().
  std::stable_sort(changes.begin(), changes.end(),
                   [](const ColourChange* a, const ColourChange* b) {
                     return a->first_column < b->first_column;
                   });
  return changes;
}

}  // namespace braidwell::vobsub
