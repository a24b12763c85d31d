/*
 * Paints the subtitles of a pair, writes each display state as a PNG file and draws one labelled
 * sheet per stream. WritePairPictures reads the index, makes the folders and numbers the timestamp
 * lines before ForEachPairUnit hands over the units of the .sub. Its callback paints, writes and
 * counts, and keeps the first picture of some subtitles for the sheets, which are drawn after the
 * last unit. `streams` and `sheets` go by stream number, `numbers` and `found` by timestamp line.
 */
#include "check/PairPictures.h"

#include <algorithm>
#include <cstdio>

#include "io/IoError.h"
#include "io/Sys.h"
#include "picture/Drawing.h"
#include "picture/PairPreview.h"
#include "picture/PngFile.h"
#include "vobsub/PairIndex.h"
#include "vobsub/PairUnits.h"
#include "vobsub/SubFileLookup.h"

namespace braidwell::check {
namespace {

constexpr std::size_t kSheetSubtitles = 12;
constexpr int kSheetMargin = 8;

void MakeFolder(const std::string& path) {
  if (sys::MakeFolder(path.c_str()) != 0) throw IoError::FromOutputError(sys::LastError(), path);
}

// A folder of the pictures' folder, which must be one itself: a link there
// would lead the pictures elsewhere.
void MakeOwnFolder(const std::string& path) {
  MakeFolder(path);
  // The look comes after the making, because the name may have been taken before; only the entry
  // itself shows whether it is a folder.
  const auto entry = sys::StatEntry(path.c_str());
  if (!entry || !entry->folder) throw IoError::AccessDenied(path);
}

// Stream 2 in "it" gives 2-it; a language such as "pt-br" has a hyphen and gives 2-und. The test
// keeps path separators from the index out of file names, and the number in front keeps two
// streams of one language apart.
std::string FolderName(int stream, const std::string& language) {
  const bool plain =
      !language.empty() && language.size() <= 8 &&
      std::all_of(language.begin(), language.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
      });
  return std::to_string(stream) + "-" + (plain ? language : std::string("und"));
}

struct SheetEntry {
  std::string label;
  picture::RgbaImage image;
};

// Measures in a first loop and draws in a second. Both must step by the same amounts, or pictures
// would run off the sheet: with labels 10 high, one picture 50 high needs 8 + 10 + 4 + 50 + 8 =
// 80.
void WriteSheet(const std::string& path, const std::vector<SheetEntry>& entries) {
  // Starts from the width of this text, so that the sheet of a stream without pictures has room
  // for it.
  int width = picture::LabelWidth("no subtitle") + 2 * kSheetMargin;
  int height = kSheetMargin;
  for (const SheetEntry& entry : entries) {
    width = std::max({width, entry.image.width + 2 * kSheetMargin,
                      picture::LabelWidth(entry.label) + 2 * kSheetMargin});
    height += picture::LabelHeight() + 4 + entry.image.height + kSheetMargin;
  }
  if (entries.empty()) height += picture::LabelHeight() + kSheetMargin;
  picture::RgbaImage sheet = picture::Checkerboard(width, height);
  int y = kSheetMargin;
  if (entries.empty()) picture::DrawLabel(sheet, kSheetMargin, y, "no subtitle");
  for (const SheetEntry& entry : entries) {
    picture::DrawLabel(sheet, kSheetMargin, y, entry.label);
    y += picture::LabelHeight() + 4;
    picture::DrawOver(sheet, entry.image, kSheetMargin, y);
    y += entry.image.height + kSheetMargin;
  }
  picture::WritePng(path, sheet);
}

}  // namespace

std::vector<StreamPictures> WritePairPictures(const std::string& idx_path, const std::string& dir,
                                              PicturesFolder folder) {
  const vobsub::PairIndex index = vobsub::ReadPairIndex(idx_path);
  const auto& entries = index.header.palette;
  // A palette that is missing or does not parse falls back to a default Palette, so pictures are
  // still written.
  const vobsub::Palette palette =
      (entries ? vobsub::ParsePalette(*entries) : std::nullopt).value_or(vobsub::Palette{});
  if (folder == PicturesFolder::kNamedHere) {
    MakeOwnFolder(dir);
  } else {
    MakeFolder(dir);
  }
  std::vector<StreamPictures> streams;
  for (std::size_t s = 0; s < index.streams.size(); ++s) {
    // Every stream gets its entry and folder here, even one without subtitles, so the callback can
    // index `streams` and write at once.
    streams.push_back({FolderName(static_cast<int>(s), index.streams[s].language), 0, 0, {}});
    MakeOwnFolder(dir + "/" + streams.back().folder);
  }
  // Each line's number in its stream, counted from 1 in line order.
  std::vector<int> numbers;
  // Lines of streams 0, 1, 0 get the numbers 1, 1, 2.
  std::vector<int> counted(index.streams.size(), 0);
  for (const vobsub::TimestampRef& ref : index.timestamps) {
    numbers.push_back(++counted[static_cast<std::size_t>(ref.stream)]);
  }
  const picture::Frame frame = picture::FrameOf(index.header.frame_size);
  std::vector<std::vector<std::pair<int, SheetEntry>>> sheets(index.streams.size());
  std::vector<bool> found(index.timestamps.size(), false);
  vobsub::ForEachPairUnit(
      vobsub::FindSubPath(idx_path), index.timestamps,
      [&](const vobsub::GatheredUnit& unit, std::size_t r) {
        // Marked before anything can fail, so that a unit counted as unreadable below is not
        // counted again after the walk.
        found[r] = true;
        const vobsub::TimestampRef& ref = index.timestamps[r];
        StreamPictures& stream = streams[static_cast<std::size_t>(ref.stream)];
        // Each state is written as it is painted: one picture in memory at a time.
        std::size_t state = 0;
        picture::RgbaImage first;
        // Called by PaintUnit for each state. Subtitle 7 gives 0007.png, then 0007_2.png; the
        // first state is also copied for the sheet.
        const auto write = [&](const picture::RgbaImage& painted) {
          char name[32];
          if (state == 0) {
            std::snprintf(name, sizeof name, "/%04d.png", numbers[r]);
            first = painted;
          } else {
            std::snprintf(name, sizeof name, "/%04d_%zu.png", numbers[r], state + 1);
          }
          ++state;
          picture::WritePng(dir + "/" + stream.folder + name, painted);
          ++stream.pictures;
        };
        // An incomplete unit is not painted at all. Leaving here also keeps the subtitle off the
        // sheet and its colours out of the list.
        if (!unit.complete() || !picture::PaintUnit(unit.bytes, palette, frame, write)) {
          ++stream.unreadable;
          return;
        }
        for (const std::uint32_t colour : picture::ColoursShown(unit.bytes, palette)) {
          if (std::find(stream.colours.begin(), stream.colours.end(), colour) ==
              stream.colours.end()) {
            stream.colours.push_back(colour);
          }
        }
        // The sheet shows the stream's first subtitles in line order, as many
        // as fit in the pixels one subtitle may be drawn in.
        auto& sheet = sheets[static_cast<std::size_t>(ref.stream)];
        sheet.push_back({numbers[r], {picture::TimeText(ref.time), std::move(first)}});
        // Sorting by line number makes the sheet independent of the order in which the units
        // arrive.
        std::sort(sheet.begin(), sheet.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        std::int64_t pixels = 0;
        for (std::size_t i = 0; i < sheet.size(); ++i) {
          pixels += std::int64_t{sheet[i].second.image.width} * sheet[i].second.image.height;
          // The cut falls before the first picture that takes the sum over the limit. The one at
          // index 0 stays whatever its size, so a stream with a readable subtitle has one on its
          // sheet.
          if (i > 0 && pixels > picture::kMostDrawnPixels) {
            sheet.resize(i);
            break;
          }
        }
        // One entry was added in this call, so dropping the last, which has the highest number, is
        // enough to restore the limit.
        if (sheet.size() > kSheetSubtitles) sheet.pop_back();
      });
  // Timestamp lines for which no unit was handed over count as unreadable too.
  for (std::size_t r = 0; r < found.size(); ++r) {
    if (!found[r]) ++streams[static_cast<std::size_t>(index.timestamps[r].stream)].unreadable;
  }
  for (std::size_t s = 0; s < streams.size(); ++s) {
    std::vector<SheetEntry> entries_of_sheet;
    for (auto& [number, entry] : sheets[s]) entries_of_sheet.push_back(std::move(entry));
    WriteSheet(dir + "/" + streams[s].folder + ".png", entries_of_sheet);
  }
  return streams;
}

}  // namespace braidwell::check
