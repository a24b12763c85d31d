// The pictures of an arbitrary pair (an .idx and a .sub) as the check's
// --pictures and the preview draw them: drawing never fails on content, and
// no subtitle costs more than the drawing layer's bound, whatever its unit
// claims: at most kMostDrawnStates display states and kMostDrawnPixels
// pixels in all, each state's part inside the frame; the preview's picture is
// no larger than the frame and its margin.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "FuzzSupport.h"
#include "check/PairPictures.h"
#include "core/ReportText.h"
#include "io/IoError.h"
#include "picture/Drawing.h"
#include "picture/PairPreview.h"

using namespace braidwell;

namespace {

constexpr std::string_view kSeparator = "\n==\n";
// The preview's margin around a picture, on each side.
constexpr int kPreviewMargin = 8;

std::uint32_t Be32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  }
  return value;
}

// Only a file's failure (IoError) with a message of the error report's table
// may end a drawing; anything else is a finding.
template <typename Draw>
bool Drawn(const char* what, Draw&& draw) {
  try {
    draw();
    return true;
  } catch (const IoError& error) {
    fuzz::Check(fuzz::IsDocumentedFailure(ReportText(error.what())),
                std::string(what) + " failed with an undocumented message: " + error.what());
  } catch (const std::exception& error) {
    fuzz::Fail(std::string(what) + " failed on content: " + error.what());
  }
  return false;
}

// Every subtitle of the preview, drawn as the preview and as PaintUnit draws it.
void CheckPreview(const picture::PairPreview& pair) {
  const picture::Frame frame = picture::FrameOf(pair.frame_size);
  for (std::size_t s = 0; s < pair.streams.size(); ++s) {
    const auto& subtitles = pair.streams[s].subtitles;
    for (std::size_t n = 0; n < subtitles.size(); ++n) {
      std::int64_t pixels = 0;
      std::size_t states = 0;
      const auto drawn = picture::PaintUnit(
          subtitles[n].unit, pair.palette, frame, [&](const picture::RgbaImage& painted) {
            ++states;
            pixels += std::int64_t{painted.width} * painted.height;
            fuzz::Check(painted.width <= frame.width && painted.height <= frame.height,
                        "a state is larger than the frame");
            fuzz::Check(painted.rgba.size() == static_cast<std::size_t>(painted.width) *
                                                   static_cast<std::size_t>(painted.height) * 4,
                        "a state's pixels do not match its size");
          });
      fuzz::Check(states <= picture::kMostDrawnStates, "more states drawn than the bound");
      fuzz::Check(pixels <= picture::kMostDrawnPixels, "more pixels drawn than the bound");
      if (drawn) {
        fuzz::Check(drawn->part.states == states, "the states drawn differ from those said");
        fuzz::Check(drawn->part.x >= 0 && drawn->part.y >= 0 &&
                        drawn->part.x + drawn->part.width <= frame.width &&
                        drawn->part.y + drawn->part.height <= frame.height,
                    "the part drawn reaches past the frame");
      } else {
        fuzz::Check(states == 0, "states drawn of a unit said not drawn");
      }
      const picture::RgbaImage shown = picture::PreviewPicture(pair, s, n);
      fuzz::Check(shown.width > 0 && shown.height > 0, "the preview shows an empty picture");
      // A picture no larger than the frame, or the "no picture" board.
      const bool within = shown.width <= frame.width + 2 * kPreviewMargin &&
                          shown.height <= frame.height + 2 * kPreviewMargin;
      const bool board = shown.width == picture::LabelWidth("no picture") + 2 * kPreviewMargin &&
                         shown.height == picture::LabelHeight() + 2 * kPreviewMargin;
      fuzz::Check(within || board, "the preview's picture is larger than the frame");
      static_cast<void>(picture::SubtitleCaption(pair, s, n));
    }
    static_cast<void>(picture::StreamSummary(pair, s));
  }
}

// The files --pictures wrote: per subtitle (<nnnn>.png and its <nnnn>_k.png)
// no more states and pixels than the bound.
void CheckPictureFiles(const std::string& dir) {
  namespace fs = std::filesystem;
  for (const fs::directory_entry& folder : fs::directory_iterator(dir)) {
    if (!folder.is_directory()) continue;
    struct Cost {
      std::size_t states = 0;
      std::int64_t pixels = 0;
    };
    std::map<std::string, Cost> costs;
    for (const fs::directory_entry& file : fs::directory_iterator(folder.path())) {
      const std::string name = file.path().filename().string();
      const std::string png = testing::ReadFile(file.path().string());
      fuzz::Check(png.size() >= 24, "a picture file without a header: " + name);
      Cost& cost = costs[name.substr(0, name.find_first_of("_."))];
      ++cost.states;
      cost.pixels += std::int64_t{Be32(png, 16)} * Be32(png, 20);
    }
    for (const auto& [number, cost] : costs) {
      fuzz::Check(cost.states <= picture::kMostDrawnStates,
                  "subtitle " + number + " has more picture files than the bound");
      fuzz::Check(cost.pixels <= picture::kMostDrawnPixels,
                  "subtitle " + number + "'s pictures hold more pixels than the bound");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const testing::TempDir& scratch = fuzz::Scratch();
  scratch.Clear();
  fuzz::Reader reader(data, size);
  const std::string idx = scratch.File("P.idx");
  testing::WriteFile(idx, reader.Part(kSeparator));
  testing::WriteFile(scratch.File("P.sub"), reader.Rest());

  picture::PairPreview pair;
  if (Drawn("the preview", [&] { pair = picture::ReadPairPreview(idx); })) CheckPreview(pair);

  const std::string dir = scratch.File("pictures");
  if (Drawn("the pictures", [&] { static_cast<void>(check::WritePairPictures(idx, dir)); })) {
    CheckPictureFiles(dir);
  }
  return 0;
}
