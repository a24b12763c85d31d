// braidwell-samples: writes one-language VobSub sample pairs for testing.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "samples/SampleError.h"
#include "samples/SampleMaker.h"

namespace {

// Command-line front end that writes subtitle sample pairs into a folder or dumps one drawn bitmap
// to a PGM file. In pair mode each language argument is split into a code and a look, which go to
// WriteSample, and the returned .idx path is printed. Bad arguments and failed writes are thrown
// as SampleError from the helpers and end in the one handler in main, which turns them into a
// message and a failure exit code.
constexpr std::string_view kUsage =
    "usage: braidwell-samples OUTDIR [LANG[@WxH][:TEXT,OUTLINE,SHADOW]...]\n"
    "       braidwell-samples --dump-bitmap LANG INDEX FILE.pgm\n"
    "Writes OUTDIR/Sample.<LANG>.idx and .sub for each two-letter LANG (default: en it el).\n"
    "Three RRGGBB colours after a LANG replace its palette entries 1 to 3, in which\n"
    "its text, outline and shadow are drawn (de:ffff00,000080,ff0000). A frame size\n"
    "after @ replaces 720x576 (en@720x480).\n"
    "--dump-bitmap writes the pixel values (0 to 3) drawn for subtitle INDEX (from 0) as PGM.\n";

int DumpBitmap(std::string_view code, const std::string& index_text, const std::string& path) {
  std::size_t used = 0;
  // Stays -1 when the conversion throws. An empty text passes the length check below (0 equals 0),
  // and SampleSubpicture then rejects -1 as out of range.
  int index = -1;
  try {
    // Both exceptions stoi throws, for no digits and for overflow, derive from logic_error.
    index = std::stoi(index_text, &used);
  } catch (const std::logic_error&) {
    used = 0;
  }
  // stoi stops at the first character it cannot use, so "3x" gives used 1 against size 2 and is
  // refused.
  if (used != index_text.size()) {
    throw braidwell::samples::SampleError("Subtitle index is not a number: " + index_text);
  }
  // Drawn before the file is opened, so a bad code or index throws without truncating an existing
  // file.
  const std::string pgm =
      braidwell::samples::BitmapToPgm(braidwell::samples::SampleSubpicture(code, index).bitmap);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(pgm.data(), static_cast<std::streamsize>(pgm.size()));
  // Closing flushes the buffer, so a write error that shows only then is still caught by the check
  // below.
  if (out) out.close();
  if (!out) throw braidwell::samples::SampleError("Cannot write " + path);
  return EXIT_SUCCESS;
}

// "720x480" into the look's frame.
void ParseFrame(const std::string& argument, std::string_view frame,
                braidwell::samples::SampleLook& look) {
  const std::size_t x = frame.find('x');
  std::size_t width_used = 0;
  std::size_t height_used = 0;
  try {
    if (x != std::string_view::npos) {
      look.width = std::stoi(std::string(frame.substr(0, x)), &width_used);
      look.height = std::stoi(std::string(frame.substr(x + 1)), &height_used);
    }
  } catch (const std::logic_error&) {
    // For "720x" the width has already set width_used to 3, and height_used 0 matches the empty
    // height. Only this reset makes the check below fail.
    width_used = 0;
  }
  if (x == std::string_view::npos || width_used != x || height_used != frame.size() - x - 1 ||
      look.width <= 0 || look.height <= 0 || look.width > 4096 || look.height > 4096) {
    throw braidwell::samples::SampleError("Not a frame size WxH: " + argument);
  }
}

// "de", "de@720x480", "de:ffff00,000080,ff0000" or both.
std::pair<std::string, braidwell::samples::SampleLook> ParseLook(const std::string& argument) {
  braidwell::samples::SampleLook look = braidwell::samples::DefaultLook();
  const std::size_t colon = argument.find(':');
  const std::size_t at = argument.find('@');
  // npos is the largest size_t, so this also holds when there is no colon. An @ after the colon
  // does not start a frame.
  if (at != std::string::npos && at < colon) {
    const std::size_t end = colon == std::string::npos ? argument.size() : colon;
    // For "de@720x480:..." at is 2 and end is 10, which passes the 7 characters "720x480".
    ParseFrame(argument, std::string_view(argument).substr(at + 1, end - at - 1), look);
  }
  const std::string code = argument.substr(0, std::min(at, colon));
  if (colon == std::string::npos) return {code, look};
  std::string_view colours = std::string_view(argument).substr(colon + 1);
  // Entry 0 keeps its default colour.
  for (std::size_t slot = 1; slot <= 3; ++slot) {
    const std::string_view entry = colours.substr(0, colours.find(','));
    std::size_t used = 0;
    try {
      look.palette[slot] = static_cast<std::uint32_t>(std::stoul(std::string(entry), &used, 16));
    } catch (const std::logic_error&) {
      used = 0;
    }
    // With fewer than three colours the next entry is empty and used is 0, which equals its size,
    // hence the separate zero test. Six digits at most keep the value within 0xRRGGBB.
    if (used == 0 || used != entry.size() || entry.size() > 6) {
      throw braidwell::samples::SampleError("Not three RRGGBB colours: " + argument);
    }
    // Drops the colour and its comma; the last colour has no comma, so min keeps the count within
    // the view.
    colours.remove_prefix(std::min(colours.size(), entry.size() + 1));
  }
  return {code, look};
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (!args.empty() && args[0] == "--dump-bitmap") {
      if (args.size() != 4) {
        std::cerr << kUsage;
        // Usage errors exit with 2, apart from EXIT_FAILURE for work that failed.
        return 2;
      }
      return DumpBitmap(args[1], args[2], args[3]);
    }
    if (args.empty() || args[0].starts_with("-")) {
      std::cerr << kUsage;
      return 2;
    }
    const std::filesystem::path folder = args[0];
    std::vector<std::string> languages(args.begin() + 1, args.end());
    if (languages.empty()) {
      languages.assign(braidwell::samples::kDefaultLanguages.begin(),
                       braidwell::samples::kDefaultLanguages.end());
    }
    std::error_code error;
    // A folder that already exists is not an error here.
    std::filesystem::create_directories(folder, error);
    if (error) {
      throw braidwell::samples::SampleError("Cannot create " + folder.string() + ": " +
                                            error.message());
    }
    for (const std::string& language : languages) {
      // Each argument is parsed just before its pair is written, so pairs written ahead of a bad
      // argument stay on disk.
      const auto [code, look] = ParseLook(language);
      std::cout << braidwell::samples::WriteSample(folder, code, look).string() << '\n';
    }
    return EXIT_SUCCESS;
  } catch (const std::exception& failure) {
    std::cerr << "braidwell-samples: " << failure.what() << '\n';
    return EXIT_FAILURE;
  }
}
