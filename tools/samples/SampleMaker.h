// Makes one-language VobSub pairs (Sample.<lang>.idx and .sub) the way a subtitle converter
// writes them, deterministically, so tests can know every picture in them.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Bitmap.h"
#include "Subpicture.h"

namespace braidwell::samples {

inline constexpr int kSubtitlesPerLanguage = 24;
inline constexpr std::array<std::string_view, 3> kDefaultLanguages = {"en", "it", "el"};
inline constexpr int kScreenWidth = 720;
inline constexpr int kScreenHeight = 576;

// The 16 palette colours of every sample index, as 0xRRGGBB.
[[nodiscard]] const std::array<std::uint32_t, 16>& SamplePalette();

// How a pair's pictures look: its palette, the palette entry each pixel
// value 0 to 3 shows, and the frame (its size: line) they sit in, centred
// near its bottom.
struct SampleLook {
  std::array<std::uint32_t, 16> palette{};
  std::array<std::uint8_t, 4> colors{};
  int width = kScreenWidth;
  int height = kScreenHeight;
};
// The look of every sample pair unless asked otherwise: SamplePalette(), colours 0 to 3,
// a 720x576 frame.
[[nodiscard]] SampleLook DefaultLook();

// English name of a language code ("English" for "en"); a code outside the maker's small
// table is named "Language <code>". Throws SampleError unless the code is two lower-case
// letters.
[[nodiscard]] std::string SampleLanguageName(std::string_view code);

// The text of subtitle index (counted from 0) of a language: "English subtitle 1" for en, 0.
[[nodiscard]] std::string SampleText(std::string_view code, int index);

// Time of subtitle index in milliseconds from the start; each is shown for two seconds.
[[nodiscard]] std::uint32_t SampleTimeMs(int index);

// The subpicture the maker draws for subtitle index of a language: the bitmap of pixel values
// 0 to 3 (0 transparent), its position on the look's screen, colours, alpha and delays.
// Throws SampleError for a bad code or an index outside 0 to kSubtitlesPerLanguage - 1.
[[nodiscard]] Subpicture SampleSubpicture(std::string_view code, int index,
                                          const SampleLook& look = DefaultLook());

struct SamplePair {
  std::string idx;                // the index text, CR LF line ends
  std::vector<std::uint8_t> sub;  // the packs
};

// Builds the pair of one language in memory; substream 0x20, the only stream of the pair.
[[nodiscard]] SamplePair MakeSample(std::string_view code, const SampleLook& look = DefaultLook());

// Writes folder/Sample.<code>.idx and folder/Sample.<code>.sub and returns the .idx path.
// Throws SampleError with the path when a file cannot be written.
std::filesystem::path WriteSample(const std::filesystem::path& folder, std::string_view code,
                                  const SampleLook& look = DefaultLook());

// A binary greyscale picture (P5, maxval 3) whose grey levels are the pixel values.
[[nodiscard]] std::string BitmapToPgm(const Bitmap& bitmap);

}  // namespace braidwell::samples
