// PNG files of RGBA pictures.
#pragma once

#include <string>

#include "picture/RgbaImage.h"

namespace braidwell::picture {

// Writes `image` to `path` as an 8-bit RGBA PNG, replacing what is there.
// Throws IoError.
void WritePng(const std::string& path, const RgbaImage& image);

}  // namespace braidwell::picture
