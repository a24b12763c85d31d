// A strict reader of DVD subpicture units.
#include "SpuDecoder.h"

#include <optional>
#include <string>

#include "SampleError.h"

namespace braidwell::samples {
namespace {

// Turns a subpicture unit back into a bitmap with position, colours, alpha and delays. The control
// sequences are walked first, since they hold the area and field offsets without which the
// run-length data can't be interpreted. Only when these are complete and consistent is the bitmap
// allocated and filled, even rows from one field and odd rows from the other. Errors surface as
// SampleError instead of a partial result.
constexpr std::size_t kMostSequences = 64;

// Hands out half-bytes, high half first, from a byte range of the unit. The caller must keep end
// within the data, because Next checks only against that limit.
class NibbleReader {
 public:
  NibbleReader(std::span<const std::uint8_t> data, std::size_t start, std::size_t end)
      : data_(data), position_(start * 2), end_(end * 2) {}

  unsigned Next() {
    if (position_ >= end_) throw SampleError("Run-length data runs past its field");
    const std::uint8_t byte = data_[position_ / 2];
    const unsigned nibble = (position_ % 2 == 0) ? (byte >> 4) : (byte & 0xF);
    ++position_;
    return nibble;
  }
  // Skips the unused low half when a row ends in mid-byte; at a byte boundary it does nothing.
  void AlignToByte() { position_ += position_ % 2; }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t position_;  // in nibbles
  std::size_t end_;
};

// Reads one row of the field; codes grow a nibble at a time until the value is large enough
// for its length class.
void DecodeRow(NibbleReader& in, Bitmap& bitmap, int y) {
  int x = 0;
  while (x < bitmap.width) {
    unsigned code = in.Next();
    // A code below 4, 0x10 or 0x40 after one, two or three nibbles has no length bits yet for its
    // class, so another nibble is needed. For example, 2 then A gives 0x2A: a run of 10 pixels of
    // value 2.
    if (code < 0x4) {
      code = (code << 4) | in.Next();
      if (code < 0x10) {
        code = (code << 4) | in.Next();
        if (code < 0x40) code = (code << 4) | in.Next();
      }
    }
    const auto value = static_cast<std::uint8_t>(code & 3);
    int length = static_cast<int>(code >> 2);
    // Length 0 is left only after four nibbles, as in 0001, and means the rest of the row. As x is
    // below the width here, the run is at least one pixel and the loop advances.
    if (length == 0) length = bitmap.width - x;
    if (length > bitmap.width - x) {
      throw SampleError("Run of " + std::to_string(length) + " pixels passes the end of row " +
                        std::to_string(y));
    }
    for (int n = 0; n < length; ++n) bitmap.Set(x + n, y, value);
    x += length;
  }
  in.AlignToByte();
}

}  // namespace

Subpicture DecodeSubpictureUnit(std::span<const std::uint8_t> data) {
  // Captures data by reference, so once data is cut to the declared size, later checks use that
  // limit and not the caller's buffer.
  auto need = [&data](std::size_t offset, std::size_t count) {
    if (offset + count > data.size()) throw SampleError("Subpicture unit is truncated");
  };
  auto be16 = [&](std::size_t offset) {
    need(offset, 2);
    return static_cast<std::size_t>((data[offset] << 8) | data[offset + 1]);
  };
  const std::size_t size = be16(0);
  if (size > data.size()) throw SampleError("Subpicture unit is truncated");
  data = data.first(size);
  const std::size_t first_sequence = be16(2);

  Subpicture result;
  std::optional<std::size_t> top_field;
  std::optional<std::size_t> bottom_field;
  std::optional<int> right;
  std::optional<int> bottom;
  bool started = false;
  std::size_t sequence = first_sequence;
  for (std::size_t count = 0;; ++count) {
    // Offsets may point backwards, so a chain could circle without ever pointing at itself; at
    // most 64 sequences are read.
    if (count == kMostSequences) throw SampleError("Control sequences form a loop");
    const auto delay = static_cast<std::uint16_t>(be16(sequence));
    const std::size_t next = be16(sequence + 2);
    std::size_t pos = sequence + 4;
    for (bool done = false; !done;) {
      need(pos, 1);
      const std::uint8_t command = data[pos++];
      switch (command) {
        case 0x00:  // forced start
        case 0x01:
          result.start_delay = delay;
          started = true;
          break;
        case 0x02:
          result.stop_delay = delay;
          break;
        case 0x03:
        case 0x04: {
          need(pos, 2);
          auto& target = command == 0x03 ? result.colors : result.alpha;
          // Nibbles are stored from pixel value 3 down to 0, whereas the arrays are indexed by
          // pixel value.
          target[3] = data[pos] >> 4;
          target[2] = data[pos] & 0xF;
          target[1] = data[pos + 1] >> 4;
          target[0] = data[pos + 1] & 0xF;
          pos += 2;
          break;
        }
        case 0x05:
          need(pos, 6);
          // Each three bytes hold two 12-bit numbers: 13 61 99 means x = 0x136 = 310 and right =
          // 0x199 = 409.
          result.x = (data[pos] << 4) | (data[pos + 1] >> 4);
          right = ((data[pos + 1] & 0xF) << 8) | data[pos + 2];
          result.y = (data[pos + 3] << 4) | (data[pos + 4] >> 4);
          bottom = ((data[pos + 4] & 0xF) << 8) | data[pos + 5];
          pos += 6;
          break;
        case 0x06:
          top_field = be16(pos);
          bottom_field = be16(pos + 2);
          pos += 4;
          break;
        case 0xFF:
          done = true;
          break;
        default:
          throw SampleError("Unknown subpicture command " + std::to_string(command));
      }
    }
    // Tested after the commands have run, so those of the last sequence count too.
    if (next == sequence) break;
    sequence = next;
  }
  if (!right || !bottom || !top_field || !bottom_field || !started) {
    throw SampleError("Subpicture unit lacks area, field offsets or start command");
  }
  // Both edges are inclusive: x = 310 with right = 409 is 100 pixels wide.
  const int width = *right - result.x + 1;
  const int height = *bottom - result.y + 1;
  if (width <= 0 || height <= 0) throw SampleError("Subpicture area is empty");
  // A one-row picture has an empty bottom field, which may start where the sequences do.
  if (*top_field > first_sequence || *bottom_field > first_sequence) {
    throw SampleError("Field offset points past the picture data");
  }

  result.bitmap = Bitmap(width, height);
  // Both readers stop where the control sequences begin. That limit lies within the data, because
  // be16 has already read from first_sequence.
  NibbleReader top(data, *top_field, first_sequence);
  for (int y = 0; y < height; y += 2) DecodeRow(top, result.bitmap, y);
  NibbleReader bottom_rows(data, *bottom_field, first_sequence);
  for (int y = 1; y < height; y += 2) DecodeRow(bottom_rows, result.bitmap, y);
  return result;
}

}  // namespace braidwell::samples
