// Every subtitle of a pair as a picture, as players show it: one PNG file per
// subtitle and display state, and one overview sheet per stream.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace braidwell::check {

struct StreamPictures {
  std::string folder;                  // "<stream>-<language>", under the pictures' folder
  int pictures = 0;                    // PNG files written for its subtitles
  int unreadable = 0;                  // subtitles whose picture cannot be read
  std::vector<std::uint32_t> colours;  // 0xRRGGBB, each once, as first shown
};

// Writes into the folder `dir` (made when missing; its parent must exist):
// for the stream counted s from 0 whose language is <lang> (as written when it
// is 1 to 8 letters and digits, "und" otherwise), its subtitle n (counted in
// line order from 1) as <s>-<lang>/<nnnn>.png, each later display state as
// <nnnn>_2.png and on, and the sheet <s>-<lang>.png of its first subtitles
// over a checkerboard, each labelled with its time. Each file is complete
// under its name or not there (WritePng); regular files of those names are
// replaced, other entries (links, named pipes) never written through: they
// fail, as does a stream's folder that is a link. Throws IoError.
//
// `dir` itself may be a link when the user named it (kNamedByUser); a folder
// the program names inside the user's (kNamedHere) must be a folder of its
// own, as a stream's folder must.
enum class PicturesFolder { kNamedByUser, kNamedHere };
std::vector<StreamPictures> WritePairPictures(const std::string& idx_path, const std::string& dir,
                                              PicturesFolder folder = PicturesFolder::kNamedByUser);

}  // namespace braidwell::check
