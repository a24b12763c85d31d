// Makes one-language VobSub pairs the way a subtitle converter writes them.
#include "SampleMaker.h"

#include <cstdio>
#include <fstream>

#include "GlyphFont.h"
#include "ProgramStream.h"
#include "SampleError.h"
#include "SpuEncoder.h"

namespace braidwell::samples {
namespace {

// Builds a complete subtitle pair in memory from nothing but a language code and a look, then
// optionally writes it to disk. For each subtitle, text is derived from the code and index, drawn
// as a bitmap, placed on the screen, encoded as a unit and split into packs. The index text grows
// in step with the pack data, each timestamp line recording where its packs begin. No clock,
// random source or stored state is involved, so equal arguments lead through the same steps.
constexpr std::uint32_t kFirstTimeMs = 1000;
// With a show time of 2000 ms this leaves 500 ms between subtitles, so they don't overlap. The
// 24th starts at 1000 + 23 * 2500 = 58500 ms.
constexpr std::uint32_t kTimeStepMs = 2500;
constexpr std::uint32_t kShowTimeMs = 2000;
constexpr int kBottomDistance = 48;
constexpr std::uint64_t kTicksPerMs = 90;

struct Language {
  std::string_view code;
  std::string_view name;
};

constexpr Language kLanguages[] = {
    {"ar", "Arabic"},   {"cs", "Czech"},      {"da", "Danish"},    {"de", "German"},
    {"el", "Greek"},    {"en", "English"},    {"es", "Spanish"},   {"fi", "Finnish"},
    {"fr", "French"},   {"he", "Hebrew"},     {"hu", "Hungarian"}, {"it", "Italian"},
    {"ja", "Japanese"}, {"ko", "Korean"},     {"nl", "Dutch"},     {"no", "Norwegian"},
    {"pl", "Polish"},   {"pt", "Portuguese"}, {"ru", "Russian"},   {"sv", "Swedish"},
    {"tr", "Turkish"},  {"zh", "Chinese"},
};

constexpr std::string_view kCrLf = "\r\n";

// The last separator is a colon, not a decimal point: 58500 ms becomes "00:00:58:500".
std::string TimeText(std::uint32_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u:%03u", ms / 3600000, ms / 60000 % 60,
                ms / 1000 % 60, ms % 1000);
  return text;
}

// Nine hexadecimal digits, zero-padded and without a prefix; the second pack of a file, at byte
// 2048, is "000000800".
std::string FileposText(std::size_t filepos) {
  char text[16];
  std::snprintf(text, sizeof text, "%09zx", filepos);
  return text;
}

std::string HeaderText(const SampleLook& look) {
  std::string palette;
  for (std::uint32_t colour : look.palette) {
    char entry[8];
    std::snprintf(entry, sizeof entry, "%06x", static_cast<unsigned>(colour));
    if (!palette.empty()) palette += ", ";
    palette += entry;
  }
  const std::string_view lines[] = {
      "# VobSub index file, v7 (do not modify this line!)",
      "#",
      "# Sample subtitles for testing, made by braidwell-samples.",
      "#",
      "# Settings",
      "",
      "# Original frame size",
      "size: {size}",
      "",
      "# Origin, relative to the upper-left corner, can be overloaded by alignment",
      "org: 0, 0",
      "",
      "# Image scaling (hor,ver), origin is at the upper-left corner or at the alignment coord "
      "(x, y)",
      "scale: 100%, 100%",
      "",
      "# Alpha blending",
      "alpha: 100%",
      "",
      "# Smoothing for very blocky images (use OLD for no filtering)",
      "smooth: OFF",
      "",
      "# In millisecs",
      "fadein/out: 0, 0",
      "",
      "# Force subpicture placement and/or justification",
      "align: OFF at LEFT TOP",
      "",
      "# For correcting non-progressive desync. (in millisecs or hh:mm:ss:ms)",
      "time offset: 0",
      "",
      "# ON: displays only forced subtitles, OFF: shows everything",
      "forced subs: OFF",
      "",
      "# The original palette of the DVD",
  };
  std::string text;
  for (std::string_view line : lines) {
    if (line == "size: {size}") {
      text += "size: " + std::to_string(look.width) + "x" + std::to_string(look.height);
    } else {
      text += line;
    }
    text += kCrLf;
  }
  text += "palette: " + palette;
  text += kCrLf;
  text += kCrLf;
  text += "# Custom colors (transp idxs and the four colors)";
  text += kCrLf;
  text += "custom colors: OFF, tridx: 0000, colors: 000000, 000000, 000000, 000000";
  text += kCrLf;
  text += kCrLf;
  text += "# Language index in use";
  text += kCrLf;
  text += "langidx: 0";
  text += kCrLf;
  return text;
}

// Binary mode keeps the CR LF ends and the pack bytes from being translated on Windows. An
// existing file is replaced.
void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a failure that only appears then, such as a full disk, is still
  // caught by the test that follows.
  if (out) out.close();
  if (!out) throw SampleError("Cannot write " + path.string());
}

}  // namespace

SampleLook DefaultLook() { return {SamplePalette(), {0, 1, 2, 3}}; }

// The array has static storage, so the returned reference stays valid after the call.
const std::array<std::uint32_t, 16>& SamplePalette() {
  static constexpr std::array<std::uint32_t, 16> kPalette = {
      0x000000, 0xffffff, 0x202020, 0x808080, 0xff0000, 0x00ff00, 0x0000ff, 0xffff00,
      0xff00ff, 0x00ffff, 0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080,
  };
  return kPalette;
}

std::string SampleLanguageName(std::string_view code) {
  // The length test must come first, as it is what makes code[0] and code[1] readable for an empty
  // or one-letter code. The code also ends up in the id line and the file names.
  if (code.size() != 2 || code[0] < 'a' || code[0] > 'z' || code[1] < 'a' || code[1] > 'z') {
    throw SampleError("Language code must be two lower-case letters: " + std::string(code));
  }
  for (const Language& language : kLanguages) {
    if (language.code == code) return std::string(language.name);
  }
  return "Language " + std::string(code);
}

std::string SampleText(std::string_view code, int index) {
  return SampleLanguageName(code) + " subtitle " + std::to_string(index + 1);
}

// The index is not checked here; a negative one would wrap in the unsigned conversion. MakeSample
// passes only 0 to 23.
std::uint32_t SampleTimeMs(int index) {
  return kFirstTimeMs + kTimeStepMs * static_cast<std::uint32_t>(index);
}

Subpicture SampleSubpicture(std::string_view code, int index, const SampleLook& look) {
  if (index < 0 || index >= kSubtitlesPerLanguage) {
    throw SampleError("Subtitle index must be 0 to " + std::to_string(kSubtitlesPerLanguage - 1) +
                      ": " + std::to_string(index));
  }
  Subpicture subpicture;
  subpicture.bitmap = RenderText(SampleText(code, index));
  subpicture.x = (look.width - subpicture.bitmap.width) / 2;
  subpicture.y = look.height - kBottomDistance - subpicture.bitmap.height;
  // By default pixel value n shows palette entry n: transparent black, white text, dark
  // outline, grey half-transparent shadow.
  subpicture.colors = look.colors;
  subpicture.alpha = {0, 15, 15, 8};
  subpicture.start_delay = 0;
  subpicture.stop_delay = static_cast<std::uint16_t>((kShowTimeMs * kTicksPerMs + 512) / 1024);
  return subpicture;
}

SamplePair MakeSample(std::string_view code, const SampleLook& look) {
  const std::string name = SampleLanguageName(code);
  SamplePair pair;
  pair.idx = HeaderText(look);
  pair.idx += kCrLf;
  pair.idx += "# " + name;
  pair.idx += kCrLf;
  pair.idx += "id: " + std::string(code) + ", index: 0";
  pair.idx += kCrLf;
  pair.idx +=
      "# Decomment next line to activate alternative name in DirectVobSub / Windows Media "
      "Player 6.x";
  pair.idx += kCrLf;
  pair.idx += "# alt: " + name;
  pair.idx += kCrLf;
  pair.idx += "# Vob/Cell ID: 1, 1 (PTS: 0)";
  pair.idx += kCrLf;
  for (int index = 0; index < kSubtitlesPerLanguage; ++index) {
    const std::size_t filepos = pair.sub.size();
    const std::uint32_t time_ms = SampleTimeMs(index);
    const std::vector<std::uint8_t> unit =
        EncodeSubpictureUnit(SampleSubpicture(code, index, look));
    const std::vector<std::uint8_t> packs =
        PackSubpictureUnit(unit, kFirstSubstream, time_ms * kTicksPerMs);
    pair.sub.insert(pair.sub.end(), packs.begin(), packs.end());
    pair.idx += "timestamp: " + TimeText(time_ms) + ", filepos: " + FileposText(filepos);
    pair.idx += kCrLf;
  }
  return pair;
}

std::filesystem::path WriteSample(const std::filesystem::path& folder, std::string_view code,
                                  const SampleLook& look) {
  // Building the whole pair first means that a bad code or an encoding error throws before either
  // file is touched.
  const SamplePair pair = MakeSample(code, look);
  const std::string base = "Sample." + std::string(code);
  const std::filesystem::path idx_path = folder / (base + ".idx");
  // The .sub goes first, so if it fails, no index is written that refers to it. The folder must
  // already exist, because opening a file does not create one.
  WriteFile(folder / (base + ".sub"),
            std::string_view(reinterpret_cast<const char*>(pair.sub.data()), pair.sub.size()));
  WriteFile(idx_path, pair.idx);
  return idx_path;
}

// The pixel bytes follow the header's last line end directly, one byte each. They include zero
// bytes, so use the string's size rather than treating it as C text.
std::string BitmapToPgm(const Bitmap& bitmap) {
  std::string text =
      "P5\n" + std::to_string(bitmap.width) + " " + std::to_string(bitmap.height) + "\n3\n";
  text.append(bitmap.pixels.begin(), bitmap.pixels.end());
  return text;
}

}  // namespace braidwell::samples
