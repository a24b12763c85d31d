// A picture of 2-bit subpicture pixels: each byte holds a pixel value 0 to 3.
#pragma once

#include <cstdint>
#include <vector>

namespace braidwell::samples {

struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // row after row, width * height values 0 to 3

  Bitmap() = default;
  Bitmap(int w, int h, std::uint8_t fill = 0)
      : width(w),
        height(h),
        pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}

  [[nodiscard]] std::uint8_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
  void Set(int x, int y, std::uint8_t value) {
    pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(x)] = value;
  }
  bool operator==(const Bitmap&) const = default;
};

}  // namespace braidwell::samples
