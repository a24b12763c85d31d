/*
 * Encodes an RGBA picture as PNG in memory, then writes the bytes through a replacing file.
 * WritePng first tries EncodeIndexed, which builds the PNG chunk by chunk and takes only the
 * deflate step from stb_image_write. A picture of more than 256 different pixels goes to the stb
 * encoder instead, as four channels, with Append collecting its output. No file is opened until
 * the encoding is done, so a picture that cannot be encoded leaves the path as it was.
 */
#include "picture/PngFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "io/File.h"
#include "io/IoError.h"
#include "io/ReplacingFile.h"

// The encoder is header-only; its file functions stay out, as every file is
// written through the file layer.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace braidwell::picture {
namespace {

// Subtitle pictures are small and flat: one row filter and a short search make
// files a little larger, several times faster. Set once, before any picture.
[[maybe_unused]] const bool kEncoderSet = [] {
  // Both settings act on the stb fallback only: EncodeIndexed passes its own level and gives its
  // rows filter byte 0.
  stbi_write_png_compression_level = 2;
  stbi_write_force_png_filter = 1;  // each pixel less the one on its left
  return true;
}();

// The encoder may call this several times for one picture, so it adds to the bytes and never
// replaces them.
void Append(void* context, void* data, int size) {
  auto& bytes = *static_cast<std::vector<std::uint8_t>*>(context);
  const auto* begin = static_cast<const std::uint8_t*>(data);
  bytes.insert(bytes.end(), begin, begin + size);
}

// The reflected CRC-32 that PNG uses, one table step per byte; over the four letters IEND it gives
// 0xAE426082.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0) {
  static const auto kTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    return table;
  }();
  // Inverted here and again on return, so that a result passed back in as `crc` carries on over
  // further bytes.
  crc = ~crc;
  for (const std::uint8_t byte : bytes) crc = kTable[(crc ^ byte) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void AppendChunk(std::vector<std::uint8_t>& png, const char (&type)[5],
                 std::span<const std::uint8_t> data) {
  // Most significant byte first, as PNG stores numbers: 13 becomes 00 00 00 0D.
  const auto put32 = [&png](std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
      png.push_back(static_cast<std::uint8_t>(value >> shift));
  };
  put32(static_cast<std::uint32_t>(data.size()));
  // The CRC covers type and data but not the length, so its start is noted after the length is
  // written.
  const std::size_t type_at = png.size();
  // Four of the five characters: the literal's closing NUL is not part of the chunk.
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  put32(Crc32(std::span(png).subspan(type_at)));
}

// A picture of at most 256 different pixels as an indexed PNG, a quarter of
// the data to compress; false for one of more.
bool EncodeIndexed(const RgbaImage& image, std::vector<std::uint8_t>& png) {
  std::vector<std::uint32_t> colours;  // RGBA, in order of first use
  // Each row starts with its filter byte: 100 x 40 pixels make 101 x 40 = 4040 bytes.
  const std::size_t row_bytes = static_cast<std::size_t>(image.width) + 1;
  std::vector<std::uint8_t> rows(row_bytes * static_cast<std::size_t>(image.height));
  std::uint32_t last = 0;
  std::uint8_t last_index = 0;
  for (int y = 0; y < image.height; ++y) {
    rows[static_cast<std::size_t>(y) * row_bytes] = 0;  // no filter
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* p =
          &image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                       static_cast<std::size_t>(x)) *
                      4];
      // p[0] is widened first, since a byte of 128 or more shifted by 24 would not fit an int.
      const std::uint32_t rgba = (std::uint32_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
      // A run of equal pixels skips the search. The empty() test lets a first pixel of 0, equal to
      // the initial `last`, still enter the table.
      if (colours.empty() || rgba != last) {
        const auto found = std::find(colours.begin(), colours.end(), rgba);
        if (found == colours.end()) {
          // The 257th colour gives up before `png` is touched; up to here an index fits one byte.
          if (colours.size() == 256) return false;
          colours.push_back(rgba);
        }
        last = rgba;
        // Searched again because push_back may have invalidated `found`.
        last_index = static_cast<std::uint8_t>(std::find(colours.begin(), colours.end(), rgba) -
                                               colours.begin());
      }
      rows[static_cast<std::size_t>(y) * row_bytes + 1 + static_cast<std::size_t>(x)] = last_index;
    }
  }
  // A picture without pixels still needs an entry, as PLTE may not be empty.
  if (colours.empty()) colours.push_back(0);
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  png.assign(std::begin(kSignature), std::end(kSignature));
  std::vector<std::uint8_t> header;
  for (const int value : {image.width, image.height}) {
    for (int shift = 24; shift >= 0; shift -= 8)
      header.push_back(static_cast<std::uint8_t>(value >> shift));
  }
  header.insert(header.end(),
                {8, 3, 0, 0, 0});  // 8 bits, indexed, deflate, no filter, no interlace
  AppendChunk(png, "IHDR", header);
  std::vector<std::uint8_t> palette;
  std::vector<std::uint8_t> alpha;
  // 0x11223380 puts 11 22 33 in PLTE and 80 in tRNS at the same index; one colour with two alphas
  // takes two entries. Both chunks must come before IDAT.
  for (const std::uint32_t rgba : colours) {
    palette.insert(palette.end(),
                   {static_cast<std::uint8_t>(rgba >> 24), static_cast<std::uint8_t>(rgba >> 16),
                    static_cast<std::uint8_t>(rgba >> 8)});
    alpha.push_back(static_cast<std::uint8_t>(rgba));
  }
  AppendChunk(png, "PLTE", palette);
  AppendChunk(png, "tRNS", alpha);
  int compressed_size = 0;
  // The buffer comes from stb's allocator, so it is released with STBIW_FREE and not delete.
  const std::unique_ptr<unsigned char, void (*)(void*)> compressed(
      stbi_zlib_compress(rows.data(), static_cast<int>(rows.size()), &compressed_size, 2),
      [](void* data) { STBIW_FREE(data); });
  if (!compressed) return false;
  AppendChunk(png, "IDAT", std::span(compressed.get(), static_cast<std::size_t>(compressed_size)));
  AppendChunk(png, "IEND", {});
  return true;
}

}  // namespace

void WritePng(const std::string& path, const RgbaImage& image) {
  std::vector<std::uint8_t> bytes;
  if (!EncodeIndexed(image, bytes) &&
      stbi_write_png_to_func(Append, &bytes, image.width, image.height, 4, image.rgba.data(),
                             image.width * 4) == 0) {
    throw IoError("Cannot encode the picture as PNG", path);
  }
  OnFile(path, [&] {
    ReplacingFile png(path);
    // When this throws, Commit() is not reached and nothing is moved to `path`.
    png.file().WriteAll(bytes);
    png.Commit();
  });
}

}  // namespace braidwell::picture
