// Run-length encoding of 2-bit bitmaps into DVD subpicture units.
#include "SpuEncoder.h"

#include <algorithm>
#include <string>

#include "SampleError.h"

namespace braidwell::samples {
namespace {

// Compresses a bitmap into two interlaced run-length fields and wraps them, with control
// sequences, into one unit. The layout is a four-byte header, the even rows, the odd rows, a
// sequence that sets everything up and starts display, and a sequence that stops it. Offsets known
// only later are written as zero and patched once their targets exist, so the order of appends
// decides what each saved position means.
constexpr int kLongestRun = 255;
constexpr std::size_t kLargestUnit = 0xFFFF;
constexpr int kLargestCoordinate = 0xFFF;

enum Command : std::uint8_t {
  kStartDisplay = 0x01,
  kStopDisplay = 0x02,
  kSetColors = 0x03,
  kSetAlpha = 0x04,
  kSetArea = 0x05,
  kSetFieldOffsets = 0x06,
  kEndOfSequence = 0xFF,
};

// Packs half-bytes into bytes, high half first. While high_ is true the next nibble opens a new
// byte; otherwise it completes the last one, which therefore exists.
class NibbleWriter {
 public:
  void Put(unsigned nibble) {
    if (high_) {
      bytes_.push_back(static_cast<std::uint8_t>((nibble & 0xF) << 4));
    } else {
      bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | (nibble & 0xF));
    }
    high_ = !high_;
  }
  void PutCode(unsigned code, int nibbles) {
    // Sends the most significant nibble first, including leading zeros, since these tell a reader
    // how long the code is. Put masks off the higher bits.
    for (int shift = (nibbles - 1) * 4; shift >= 0; shift -= 4) Put(code >> shift);
  }
  void AlignToByte() {
    if (!high_) Put(0);
  }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
  bool high_ = true;
};

// The shortest code that holds the run: 1-3 in one nibble, 4-15 in two, 16-63 in three,
// 64-255 in four; a run length of 0 in four nibbles means "to the end of the row".
void PutRun(NibbleWriter& out, int length, std::uint8_t value) {
  // The value must be 0 to 3, or it would spill into the length bits. Ten pixels of value 2 give
  // 0x2A in two nibbles; 64 pixels of value 0 give 0x100, written as 0100.
  const unsigned code = (static_cast<unsigned>(length) << 2) | value;
  if (length == 0 || length >= 64) {
    out.PutCode(code, 4);
  } else if (length >= 16) {
    out.PutCode(code, 3);
  } else if (length >= 4) {
    out.PutCode(code, 2);
  } else {
    out.PutCode(code, 1);
  }
}

void PutBe16(std::vector<std::uint8_t>& out, std::size_t value) {
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

// Overwrites two bytes that must already exist; it patches placeholders and never grows the
// vector.
void SetBe16(std::vector<std::uint8_t>& out, std::size_t offset, std::size_t value) {
  out[offset] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
  out[offset + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

std::uint8_t Nibbles(std::uint8_t high, std::uint8_t low) {
  return static_cast<std::uint8_t>(((high & 0xF) << 4) | (low & 0xF));
}

}  // namespace

// Encodes every second row from first_row on, so 0 gives the top field and 1 the bottom field. A
// first_row at or beyond the height gives an empty result.
std::vector<std::uint8_t> EncodeRleField(const Bitmap& bitmap, int first_row) {
  NibbleWriter out;
  for (int y = first_row; y < bitmap.height; y += 2) {
    int x = 0;
    while (x < bitmap.width) {
      const std::uint8_t value = bitmap.At(x, y);
      int end = x + 1;
      while (end < bitmap.width && bitmap.At(end, y) == value) ++end;
      int length = end - x;
      // A run too long for one code but reaching the row's end needs just the single rest-of-row
      // code. The same run in mid-row is split: 300 pixels become 255 + 45.
      if (end == bitmap.width && length > kLongestRun) {
        PutRun(out, 0, value);
      } else {
        // Stops at 255 or less, so the remainder is never 0, which PutRun would encode as "to the
        // end of the row".
        while (length > kLongestRun) {
          PutRun(out, kLongestRun, value);
          length -= kLongestRun;
        }
        PutRun(out, length, value);
      }
      x = end;
    }
    // Each row starts on a byte boundary, matching the reader's alignment after every row.
    out.AlignToByte();
  }
  return out.Take();
}

std::vector<std::uint8_t> EncodeSubpictureUnit(const Subpicture& subpicture) {
  const Bitmap& bitmap = subpicture.bitmap;
  if (bitmap.width <= 0 || bitmap.height <= 0) {
    throw SampleError("Cannot encode an empty subpicture");
  }
  // Inclusive edges, as the area command stores them; each must fit in 12 bits.
  const int right = subpicture.x + bitmap.width - 1;
  const int bottom = subpicture.y + bitmap.height - 1;
  if (subpicture.x < 0 || subpicture.y < 0 || right > kLargestCoordinate ||
      bottom > kLargestCoordinate) {
    throw SampleError("Subpicture lies outside the screen coordinates");
  }

  std::vector<std::uint8_t> unit(4, 0);  // size and control offset, filled in at the end
  const std::size_t top_field = unit.size();
  const std::vector<std::uint8_t> top = EncodeRleField(bitmap, 0);
  unit.insert(unit.end(), top.begin(), top.end());
  // For a one-row bitmap the bottom field is empty and this offset equals first_sequence.
  const std::size_t bottom_field = unit.size();
  const std::vector<std::uint8_t> bottom_rows = EncodeRleField(bitmap, 1);
  unit.insert(unit.end(), bottom_rows.begin(), bottom_rows.end());

  const std::size_t first_sequence = unit.size();
  PutBe16(unit, subpicture.start_delay);
  // Remembers where the link to the stop sequence belongs. That sequence starts 24 bytes after
  // first_sequence, once all set-up commands are written.
  const std::size_t next_offset_at = unit.size();
  PutBe16(unit, 0);  // offset of the stop sequence, filled in below
  const auto& c = subpicture.colors;
  const auto& a = subpicture.alpha;
  unit.insert(unit.end(), {kSetColors, Nibbles(c[3], c[2]), Nibbles(c[1], c[0])});
  unit.insert(unit.end(), {kSetAlpha, Nibbles(a[3], a[2]), Nibbles(a[1], a[0])});
  unit.push_back(kSetArea);
  unit.push_back(static_cast<std::uint8_t>(subpicture.x >> 4));
  // The middle byte is shared: low four bits of x, then high four bits of right. x = 310 and right
  // = 409 give 13 61 99.
  unit.push_back(static_cast<std::uint8_t>(((subpicture.x & 0xF) << 4) | (right >> 8)));
  unit.push_back(static_cast<std::uint8_t>(right & 0xFF));
  unit.push_back(static_cast<std::uint8_t>(subpicture.y >> 4));
  unit.push_back(static_cast<std::uint8_t>(((subpicture.y & 0xF) << 4) | (bottom >> 8)));
  unit.push_back(static_cast<std::uint8_t>(bottom & 0xFF));
  unit.push_back(kSetFieldOffsets);
  PutBe16(unit, top_field);
  PutBe16(unit, bottom_field);
  unit.insert(unit.end(), {kStartDisplay, kEndOfSequence});

  // The last sequence points at itself, which is how readers know it is the last.
  const std::size_t stop_sequence = unit.size();
  SetBe16(unit, next_offset_at, stop_sequence);
  PutBe16(unit, subpicture.stop_delay);
  PutBe16(unit, stop_sequence);
  unit.insert(unit.end(), {kStopDisplay, kEndOfSequence});

  // Every offset stored in the unit is smaller than its size, so this one test also shows that
  // none of the 16-bit fields written above was cut short.
  if (unit.size() > kLargestUnit) {
    throw SampleError("Subpicture unit of " + std::to_string(unit.size()) +
                      " bytes exceeds 65535 bytes");
  }
  SetBe16(unit, 0, unit.size());
  SetBe16(unit, 2, first_sequence);
  return unit;
}

}  // namespace braidwell::samples
