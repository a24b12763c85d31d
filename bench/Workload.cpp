/*
 * Builds VobSub pairs by repeating one sample's subtitle data up to the wanted size and writing an
 * index that points into it. The sample is made once, and its fileposes are read back from its
 * index text and shifted for each repeat. All pairs of a call share that data and differ in file
 * name and language code. Each file is closed before its stream is checked, so a failed write ends
 * the call with an exception and leaves the files written so far.
 */
#include "Workload.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string_view>

#include "samples/SampleMaker.h"

namespace braidwell::bench {
namespace {

constexpr std::size_t kMiB = 1024 * 1024;
// Distinct languages, so that a merged index names its streams apart.
constexpr std::array<std::string_view, 33> kCodes = {
    "en", "it", "el", "de", "fr", "es", "pt", "nl", "sv", "da", "no",
    "fi", "pl", "cs", "sk", "hu", "ro", "bg", "ru", "uk", "tr", "ar",
    "he", "hi", "th", "ja", "ko", "zh", "id", "ms", "vi", "hr", "sl"};

// The fileposes of the sample's subtitles, read back from its index text.
std::vector<std::size_t> SampleFileposes(const std::string& idx) {
  // Both nines count characters: the label "filepos: " and the hex digits after it. "filepos:
  // 000001000" gives 4096.
  std::vector<std::size_t> fileposes;
  std::size_t at = 0;
  while ((at = idx.find("filepos: ", at)) != std::string::npos) {
    at += 9;
    fileposes.push_back(std::stoul(idx.substr(at, 9), nullptr, 16));
  }
  return fileposes;
}

// Subtitle 0 starts at 00:00:01:000 and subtitle 59 at 00:01:00:000. The filepos takes nine hex
// digits, the width SampleFileposes reads.
std::string TimestampLine(std::size_t subtitle, std::size_t filepos) {
  // One subtitle a second; 200,000 of them still fit two-digit hours.
  const std::size_t ms = 1000 + subtitle * 1000;
  char line[64];
  std::snprintf(line, sizeof line, "timestamp: %02zu:%02zu:%02zu:%03zu, filepos: %09zx\r\n",
                ms / 3'600'000, ms / 60'000 % 60, ms / 1000 % 60, ms % 1000, filepos);
  return line;
}

// Call this after close(), which flushes the buffer: a failed open, write or last flush has then
// left its mark on the stream.
void Check(const std::ofstream& out, const std::filesystem::path& path) {
  if (!out) throw std::runtime_error("Cannot write " + path.string());
}

}  // namespace

std::vector<std::string> WriteWorkload(const std::filesystem::path& folder,
                                       const WorkloadSpec& wanted) {
  std::filesystem::create_directories(folder);
  const samples::SamplePair sample = samples::MakeSample("en");
  const std::vector<std::size_t> sample_fileposes = SampleFileposes(sample.idx);
  // The sample's header runs up to and including its language index line.
  const std::size_t langidx = sample.idx.find("langidx:");
  const std::string header = sample.idx.substr(0, sample.idx.find("\r\n", langidx) + 2);

  const std::size_t sub_size = static_cast<std::size_t>(wanted.sub_mib) * kMiB;
  const std::size_t repeats = sub_size / sample.sub.size();
  const std::size_t tail = sub_size % sample.sub.size();
  // Subtitles wholly inside the file (the tail holds whole subtitles too, as
  // every sample subtitle takes two packs and a MiB is a multiple of both).
  std::vector<std::size_t> fileposes;
  // The pass with r equal to repeats covers the tail. If the sample had 12,288 bytes, 1 MiB would
  // hold 85 repeats and a tail of 4096, and the last pass would keep only fileposes below 4096 in
  // the sample.
  for (std::size_t r = 0; r <= repeats; ++r) {
    for (std::size_t at : sample_fileposes) {
      const std::size_t filepos = r * sample.sub.size() + at;
      if (filepos < sub_size) fileposes.push_back(filepos);
    }
  }
  const std::size_t lines = wanted.timestamp_lines > 0
                                ? static_cast<std::size_t>(wanted.timestamp_lines)
                                : fileposes.size();

  std::vector<std::string> idx_paths;
  for (int i = 1; i <= wanted.inputs; ++i) {
    char stem[16];
    std::snprintf(stem, sizeof stem, "in%02d", i);
    const auto sub_path = folder / (std::string(stem) + ".sub");
    const auto idx_path = folder / (std::string(stem) + ".idx");

    std::ofstream sub(sub_path, std::ios::binary | std::ios::trunc);
    for (std::size_t r = 0; r < repeats; ++r) {
      sub.write(reinterpret_cast<const char*>(sample.sub.data()),
                static_cast<std::streamsize>(sample.sub.size()));
    }
    sub.write(reinterpret_cast<const char*>(sample.sub.data()), static_cast<std::streamsize>(tail));
    sub.close();
    Check(sub, sub_path);

    // The codes start again after 33 inputs, so input 34 is "en" like input 1.
    const std::string_view code = kCodes[static_cast<std::size_t>(i - 1) % kCodes.size()];
    std::string text = header;
    text += "\r\n# Stream " + std::string(code) + "\r\n";
    text += "id: " + std::string(code) + ", index: 0\r\n";
    text +=
        "# Decomment next line to activate alternative name in DirectVobSub / Windows Media "
        "Player 6.x\r\n";
    text += "# alt: " + std::string(code) + "\r\n";
    text += "# Vob/Cell ID: 1, 1 (PTS: 0)\r\n";
    std::ofstream idx(idx_path, std::ios::binary | std::ios::trunc);
    idx << text;
    for (std::size_t n = 0; n < lines; ++n) {
      // With sub_mib 0 there are no fileposes, and the test avoids a remainder by zero: lines
      // asked for then all point at 0.
      idx << TimestampLine(n, fileposes.empty() ? 0 : fileposes[n % fileposes.size()]);
    }
    idx.close();
    Check(idx, idx_path);
    idx_paths.push_back(idx_path.string());
  }
  return idx_paths;
}

}  // namespace braidwell::bench
