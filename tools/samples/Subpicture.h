// One DVD subpicture as it is shown: bitmap, screen position, colours, alpha and display times.
#pragma once

#include <array>
#include <cstdint>

#include "Bitmap.h"

namespace braidwell::samples {

struct Subpicture {
  Bitmap bitmap;
  int x = 0;                             // left column on screen
  int y = 0;                             // top row on screen
  std::array<std::uint8_t, 4> colors{};  // palette entry (0 to 15) of pixel value 0 to 3
  std::array<std::uint8_t, 4> alpha{};   // 0 transparent to 15 opaque, of pixel value 0 to 3
  // Delays after the unit's time stamp, in ticks of 1024/90000 s.
  std::uint16_t start_delay = 0;
  std::uint16_t stop_delay = 0;

  bool operator==(const Subpicture&) const = default;
};

}  // namespace braidwell::samples
