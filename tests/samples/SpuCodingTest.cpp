// Run-length coding of subpicture bitmaps: exact codes, round trips, and a reader that refuses
// broken units.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "samples/SampleError.h"
#include "samples/SpuDecoder.h"
#include "samples/SpuEncoder.h"

namespace braidwell::samples {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The width follows from the number of values, which keeps the bitmap's size and its pixels in
// step.
Bitmap RowOf(const std::vector<std::uint8_t>& pixels) {
  Bitmap bitmap(static_cast<int>(pixels.size()), 1);
  bitmap.pixels = pixels;
  return bitmap;
}

// The round brackets matter: braces would make a vector of the two values instead of a run.
Bitmap RowRun(int length, std::uint8_t value) { return RowOf(Bytes(length, value)); }

// Meant for bitmaps of one row. The result is a single row whatever the heights of the inputs.
Bitmap Concat(const Bitmap& left, const Bitmap& right) {
  Bytes pixels = left.pixels;
  pixels.insert(pixels.end(), right.pixels.begin(), right.pixels.end());
  return RowOf(pixels);
}

// A code is the run length times 4 plus the pixel value, in one to four nibbles. A run of 4 of
// value 3 is 19, or 0x13; a run of 16 of value 1 is 65, written 0x041 and padded to 04 10. The
// split run gives 03FD for 255 pixels, 5 for the one left over and 0B0 for the 44 zeros, which
// pack into 03 FD 50 B0.
TEST(RleField, WritesTheShortestCodeForEachRunLength) {
  struct Case {
    const char* name;
    Bitmap row;     // one row
    Bytes encoded;  // the expected field, byte aligned
  };
  const Case cases[] = {
      // One nibble: runs of 1 to 3, then a pad nibble.
      {"run 1 of 2", RowRun(1, 2), {0x60}},
      {"run 3 of 1", RowRun(3, 1), {0xD0}},
      // Two nibbles: 4 to 15.
      {"run 4 of 3", RowRun(4, 3), {0x13}},
      {"run 15 of 0", RowRun(15, 0), {0x3C}},
      // Three nibbles: 16 to 63.
      {"run 16 of 1", RowRun(16, 1), {0x04, 0x10}},
      {"run 63 of 2", RowRun(63, 2), {0x0F, 0xE0}},
      // Four nibbles: 64 to 255.
      {"run 64 of 3", RowRun(64, 3), {0x01, 0x03}},
      {"run 255 of 0", RowRun(255, 0), {0x03, 0xFC}},
      // A longer run that ends the row uses the rest-of-line code.
      {"run 256 of 1 to row end", RowRun(256, 1), {0x00, 0x01}},
      // A longer run inside the row is split at 255.
      {"run 256 of 1 then 44 of 0",
       Concat(RowRun(256, 1), RowRun(44, 0)),
       {0x03, 0xFD, 0x50, 0xB0}},
      // Several runs share bytes; the row still ends byte aligned.
      {"1 1 2 0 0 0 0", RowOf({1, 1, 2, 0, 0, 0, 0}), {0x96, 0x10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EncodeRleField(c.row, 0), c.encoded);
  }
}

// Field 0 takes rows 0 and 2, field 1 takes row 1. Each row here is one nibble, so without the
// alignment field 0 would be the single byte 0x56.
TEST(RleField, TakesEveryOtherRowAndAlignsEachRow) {
  Bitmap bitmap(1, 3);
  bitmap.pixels = {1, 3, 2};
  EXPECT_EQ(EncodeRleField(bitmap, 0), (Bytes{0x50, 0x60}));
  EXPECT_EQ(EncodeRleField(bitmap, 1), (Bytes{0x70}));
}

// The values differ from one another and from zero where they can, so a field that is dropped or
// swapped in coding shows up when the whole subpicture is compared.
Subpicture MakeSubpicture(Bitmap bitmap) {
  Subpicture subpicture;
  subpicture.bitmap = std::move(bitmap);
  subpicture.x = 37;
  subpicture.y = 501;
  subpicture.colors = {0, 15, 4, 9};
  subpicture.alpha = {0, 15, 12, 7};
  subpicture.start_delay = 3;
  subpicture.stop_delay = 176;
  return subpicture;
}

// The callback gets column and row, and must return 0 to 3, since a code has two bits for the
// value.
Bitmap Pattern(int width, int height, const std::function<std::uint8_t(int, int)>& pixel) {
  Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) bitmap.Set(x, y, pixel(x, y));
  }
  return bitmap;
}

TEST(SubpictureUnit, DecodesBackToWhatWasEncoded) {
  struct Case {
    const char* name;
    Bitmap bitmap;
  };
  const Case cases[] = {
      {"one pixel", Pattern(1, 1, [](int, int) { return std::uint8_t{3}; })},
      {"one row, odd width", Pattern(7, 1, [](int x, int) { return std::uint8_t(x % 4); })},
      {"odd height, bottom field shorter",
       Pattern(5, 5, [](int x, int y) { return std::uint8_t((x + y) % 4); })},
      {"checkerboard of single-pixel runs",
       Pattern(33, 8, [](int x, int y) { return std::uint8_t((x + y) % 2 == 0 ? 3 : 0); })},
      {"wide rows of long runs",
       Pattern(720, 6,
               [](int x, int y) { return std::uint8_t(x < 300 ? y % 4 : (x < 650 ? 1 : 2)); })},
      {"runs of every length class", Pattern(400, 4,
                                             [](int x, int y) {
                                               // Row 0 changes value at each of these columns,
                                               // giving runs of 1, 2, 1, 11, 1, 47, 1, 191, 1 and
                                               // 144, which need codes of one to four nibbles. Each
                                               // further row shifts the changes right by one pixel.
                                               const int edges[] = {1,  3,  4,   15, 16,
                                                                    63, 64, 255, 256};
                                               int value = 0;
                                               for (int edge : edges)
                                                 value += x >= edge + y ? 1 : 0;
                                               // Passing an edge adds one, so neighbouring runs
                                               // differ: column 20 of row 0 has passed five edges
                                               // and gets 5 % 4 = 1.
                                               return std::uint8_t(value % 4);
                                             })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Subpicture original = MakeSubpicture(c.bitmap);
    const Bytes unit = EncodeSubpictureUnit(original);
    ASSERT_GE(unit.size(), 4u);
    // The first two bytes hold the size of the whole unit, themselves included.
    EXPECT_EQ((unit[0] << 8) | unit[1], static_cast<int>(unit.size()));
    EXPECT_EQ(DecodeSubpictureUnit(unit), original);
  }
}

TEST(SubpictureUnit, EncoderRefusesWhatCannotBeEncoded) {
  struct Case {
    const char* name;
    Subpicture subpicture;
    const char* message;
  };
  Subpicture off_screen = MakeSubpicture(Bitmap(10, 2));
  // The last column would be 4090 + 10 - 1 = 4099.
  off_screen.x = 4090;
  // Neighbouring pixels differ, so each takes a nibble of its own: 1000 bytes a row and 300000 for
  // the picture. The other 34 bytes are header and control data.
  Subpicture huge =
      MakeSubpicture(Pattern(2000, 300, [](int x, int y) { return std::uint8_t((x + y) % 2); }));
  // At the origin the position cannot be what is refused, only the size.
  huge.x = 0;
  huge.y = 0;
  const Case cases[] = {
      {"empty bitmap", MakeSubpicture(Bitmap()), "Cannot encode an empty subpicture"},
      {"right edge beyond 4095", off_screen, "Subpicture lies outside the screen coordinates"},
      {"more than 65535 bytes", huge, "Subpicture unit of 300034 bytes exceeds 65535 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      (void)EncodeSubpictureUnit(c.subpicture);
      ADD_FAILURE() << "no error";
    } catch (const SampleError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

TEST(SubpictureUnit, DecoderRefusesBrokenUnits) {
  // 4 x 2 pixels: header 4, fields 1 + 1 byte, first sequence at 6.
  const Bytes good =
      EncodeSubpictureUnit(MakeSubpicture(Pattern(4, 2, [](int, int) { return std::uint8_t{1}; })));
  // The damage below writes to fixed offsets, so the layout is asserted first. The sequence at 6
  // has its delay at 6, the offset of the next sequence at 8 and its first command at 10.
  ASSERT_EQ((good[2] << 8) | good[3], 6);
  ASSERT_EQ(good[10], 0x03);  // first command after delay and next offset
  struct Case {
    const char* name;
    // Changes a copy of the good unit in place, so each case breaks one thing and the cases do not
    // affect each other.
    std::function<void(Bytes&)> damage;
    const char* message;
  };
  const Case cases[] = {
      {"size field beyond the data", [](Bytes& u) { u[1] = static_cast<std::uint8_t>(u[1] + 1); },
       "Subpicture unit is truncated"},
      {"unknown command", [](Bytes& u) { u[10] = 0x07; }, "Unknown subpicture command 7"},
      {"run longer than the row", [](Bytes& u) { u[4] = 0x15; },
       "Run of 5 pixels passes the end of row 0"},
      {"sequences point at each other",
       [](Bytes& u) {
         // The first sequence names the second. Setting that one's next offset to 6 leads back to
         // the first, so following the offsets would not end.
         const std::size_t last = (u[8] << 8) | u[9];
         u[last + 2] = 0;
         u[last + 3] = 6;
       },
       "Control sequences form a loop"},
      {"no start command",
       [](Bytes& u) {
         for (std::size_t i = 10; i + 1 < u.size(); ++i) {
           // Finds the start command, 0x01, directly before the end command, 0xFF, and turns it
           // into an end command. The sequence still reads cleanly, but no start is seen.
           if (u[i] == 0x01 && u[i + 1] == 0xFF) {
             u[i] = 0xFF;
             break;
           }
         }
       },
       "Subpicture unit lacks area, field offsets or start command"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes unit = good;
    c.damage(unit);
    try {
      (void)DecodeSubpictureUnit(unit);
      ADD_FAILURE() << "no error";
    } catch (const SampleError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace braidwell::samples
