// PNG files of RGBA pictures.
#pragma once

#include <string>

#include "picture/RgbaImage.h"

namespace braidwell::picture {

// Writes `image` to `path` as an 8-bit PNG (indexed where it can be): under a
// hidden temporary name, moved to `path` once complete, so that `path` never
// holds a part of a picture. A regular file there is replaced; any other entry
// (a link, a named pipe, a folder) is left alone, never written through, and
// fails. Throws IoError on `path`.
void WritePng(const std::string& path, const RgbaImage& image);

}  // namespace braidwell::picture
