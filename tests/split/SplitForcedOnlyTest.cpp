// braidwell-split --forced-only: each pair holds exactly its stream's forced
// subtitles, their lines and their packs; a stream without one gets no pair;
// nothing is left behind when the split cannot finish.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <sstream>

#include "cli/PairPrograms.h"
#include "io/IoError.h"
#include "split/SplitPair.h"
#include "support/ExpectThrow.h"
#include "support/PictureFixtures.h"

namespace braidwell::split {
namespace {

using testing::kPack;
using testing::PictureStream;
using testing::PlainPicture;
using testing::ReadFile;
using testing::TempDir;

SplitRequest ForcedOnly(const std::string& idx_path) {
  SplitRequest request;
  request.idx_path = idx_path;
  request.sub_path = idx_path.substr(0, idx_path.size() - 4) + ".sub";
  request.forced_only = true;
  return request;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 2;
  }
  return lines;
}

// The timestamp lines of an index, per stream.
std::vector<std::vector<std::string>> TimestampLines(const std::string& idx_text) {
  std::vector<std::vector<std::string>> streams;
  for (const std::string& line : Lines(idx_text)) {
    if (line.starts_with("id:")) streams.emplace_back();
    if (line.starts_with("timestamp:")) streams.back().push_back(line);
  }
  return streams;
}

// Every line of an index but its timestamp lines.
std::vector<std::string> OtherLines(const std::string& idx_text) {
  std::vector<std::string> lines = Lines(idx_text);
  std::erase_if(lines, [](const std::string& line) { return line.starts_with("timestamp:"); });
  return lines;
}

std::uint32_t FileposOf(const std::string& timestamp_line) {
  return static_cast<std::uint32_t>(
      std::stoul(timestamp_line.substr(timestamp_line.find("filepos: ") + 9), nullptr, 16));
}

std::string WithFilepos(const std::string& timestamp_line, std::size_t filepos) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%09zx", filepos);
  return timestamp_line.substr(0, timestamp_line.find("filepos: ") + 9) + digits;
}

// What the pair of stream `s` of the input must be, built from the input's
// bytes: each forced picture's packs (from its filepos to the next subtitle's
// in the file), their substream number 0x20, and the picture's timestamp
// line with the filepos where its packs now begin.
struct Reference {
  std::string sub;
  std::vector<std::string> timestamps;
};

Reference ForcedReference(const std::string& idx_text, const std::string& sub,
                          const std::vector<PictureStream>& streams, std::size_t s) {
  const std::vector<std::vector<std::string>> lines = TimestampLines(idx_text);
  std::vector<std::uint32_t> starts;
  for (const auto& stream : lines) {
    for (const std::string& line : stream) starts.push_back(FileposOf(line));
  }
  std::sort(starts.begin(), starts.end());
  Reference reference;
  for (std::size_t n = 0; n < streams[s].pictures.size(); ++n) {
    if (!streams[s].pictures[n].forced) continue;
    const std::uint32_t begin = FileposOf(lines[s][n]);
    const auto next = std::upper_bound(starts.begin(), starts.end(), begin);
    const std::size_t end = next == starts.end() ? sub.size() : *next;
    reference.timestamps.push_back(WithFilepos(lines[s][n], reference.sub.size()));
    for (std::size_t at = begin; at < end; at += kPack) {
      std::string pack = sub.substr(at, kPack);
      pack[23 + static_cast<unsigned char>(pack[22])] = '\x20';
      reference.sub += pack;
    }
  }
  return reference;
}

TEST(SplitForcedOnly, EachPairHoldsExactlyItsForcedSubtitles) {
  PlainPicture forced;
  forced.forced = true;
  PlainPicture forced_tall = forced;  // its unit runs into a second pack
  forced_tall.y2 = 1988;
  const PlainPicture plain;
  PlainPicture tall;
  tall.y2 = 1988;
  struct Case {
    const char* name;
    std::vector<PictureStream> streams;
    bool interleaved;
    std::optional<std::string> language;  // --lang
    std::vector<std::size_t> written;     // the streams that get a pair
    std::vector<std::string> names;       // their pairs' names, .sub then .idx
    std::vector<std::string> not_written;
  };
  // Forced and not, only forced, none, only forced again (sharing en).
  const std::vector<PictureStream> four = {{"en", {forced, plain, forced_tall, tall, forced}},
                                           {"it", {forced, forced_tall}},
                                           {"el", {plain, tall}},
                                           {"en", {forced_tall}}};
  const std::vector<std::string> four_names = {"P.en.0.forced.sub", "P.en.0.forced.idx",
                                               "P.it.forced.sub",   "P.it.forced.idx",
                                               "P.en.3.forced.sub", "P.en.3.forced.idx"};
  const Case cases[] = {
      {"in runs", four, false, {}, {0, 1, 3}, four_names, {"stream 2 (el) has no forced subtitle"}},
      {"interleaved",
       four,
       true,
       {},
       {0, 1, 3},
       four_names,
       {"stream 2 (el) has no forced subtitle"}},
      {"one language",
       four,
       true,
       "en",
       {0, 3},
       {four_names[0], four_names[1], four_names[4], four_names[5]},
       {}},
      {"only a stream without one",
       four,
       false,
       "el",
       {},
       {},
       {"stream 2 (el) has no forced subtitle"}},
      {"a forced subtitle last in the file",
       {{"en", {plain, forced_tall}}},
       false,
       {},
       {0},
       {"P.en.forced.sub", "P.en.forced.idx"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string idx = testing::WritePictureStreams(dir, "P", c.streams, c.interleaved);
    const std::string idx_text = ReadFile(idx);
    const std::string sub = ReadFile(dir.File("P.sub"));
    // The same split without the option, for the lines the option leaves alone.
    testing::MakeFolder(dir.File("all"));
    SplitRequest every = ForcedOnly(idx);
    every.forced_only = false;
    every.language = c.language;
    every.folder = dir.File("all");
    (void)SplitPair(every);
    const auto before = dir.Entries();

    SplitRequest request = ForcedOnly(idx);
    request.language = c.language;
    const SplitResult result = SplitPair(request);
    std::vector<std::string> names;
    for (const std::string& name : c.names) names.push_back(dir.File(name));
    ASSERT_EQ(result.written, names);
    std::vector<std::string> not_written;
    for (const std::string& line : c.not_written) not_written.push_back(idx + ": " + line);
    EXPECT_EQ(result.not_written, not_written);
    EXPECT_TRUE(result.warnings.empty());
    std::vector<std::string> entries = before;
    entries.insert(entries.end(), c.names.begin(), c.names.end());
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(dir.Entries(), entries);

    for (std::size_t w = 0; w < c.written.size(); ++w) {
      const std::size_t s = c.written[w];
      SCOPED_TRACE("stream " + std::to_string(s));
      const Reference reference = ForcedReference(idx_text, sub, c.streams, s);
      EXPECT_TRUE(ReadFile(result.written[2 * w]) == reference.sub) << ".sub differs";
      const std::string output_idx = ReadFile(result.written[2 * w + 1]);
      const std::vector<std::vector<std::string>> timestamps = TimestampLines(output_idx);
      ASSERT_EQ(timestamps.size(), 1u);
      EXPECT_EQ(timestamps[0], reference.timestamps);
      std::string plain_name = c.names[2 * w + 1];
      plain_name.erase(plain_name.find(".forced"), 7);
      EXPECT_EQ(OtherLines(output_idx), OtherLines(ReadFile(dir.File("all/" + plain_name))));
    }
  }
}

// The timestamp line of a subtitle that cannot be told forced goes with a
// warning; one whose filepos leads past the .sub is not forced and goes too.
TEST(SplitForcedOnly, ALineWhoseFileposDoesNotParseIsLeftOut) {
  PlainPicture forced;
  forced.forced = true;
  TempDir dir;
  const std::string idx =
      testing::WritePictureStreams(dir, "P", {{"en", {forced, forced, forced}}});
  std::string text = ReadFile(idx);
  const std::size_t second = text.find("filepos: 000000800");
  ASSERT_NE(second, std::string::npos);
  text.replace(second, 18, "filepos: 00000080x");
  text.replace(text.find("filepos: 000001000"), 18, "filepos: 000009000");
  testing::WriteFile(idx, text);
  const SplitResult result = SplitPair(ForcedOnly(idx));
  ASSERT_EQ(result.written.size(), 2u);
  EXPECT_EQ(result.warnings,
            std::vector<std::string>{idx + ": line 24: the filepos does not parse, so the subtitle "
                                           "cannot be told forced; the line is left out"});
  EXPECT_EQ(TimestampLines(ReadFile(result.written[1])),
            std::vector<std::vector<std::string>>{{"timestamp: 00:00:01:000, filepos: 000000000"}});
  // Packs that no line names are no dropped subtitle's: they stay, as the
  // mux keeps them.
  EXPECT_EQ(ReadFile(result.written[0]).size(), 3 * kPack);
}

TEST(SplitForcedOnly, NothingIsLeftBehindWhenTheSplitCannotFinish) {
  struct Case {
    const char* name;
    std::vector<std::string> prepared;  // files written before the split
    std::optional<std::string> folder;
    bool remove_sub;
    std::string error;  // "refusal: ..." or "io: ..."
  };
  const Case cases[] = {
      {"an output name taken",
       {"P.it.forced.idx"},
       {},
       false,
       "refusal: The file P.it.forced.idx already exists"},
      {"a missing output folder", {}, "missing", false, "io: Folder not found"},
      {"the .sub cannot be read", {}, {}, true, "io: File not found"},
  };
  PlainPicture forced;
  forced.forced = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string idx =
        testing::WritePictureStreams(dir, "P", {{"en", {forced, {}}}, {"it", {{}, forced}}}, true);
    for (const std::string& name : c.prepared) testing::WriteFile(dir.File(name), "mine");
    if (c.remove_sub) testing::RemoveFile(dir.File("P.sub"));
    const auto before = dir.Entries();
    SplitRequest request = ForcedOnly(idx);
    if (c.folder) request.folder = dir.File(*c.folder);
    std::string error;
    try {
      (void)SplitPair(request);
    } catch (const SplitRefusal& refusal) {
      error = std::string("refusal: ") + refusal.what();
    } catch (const IoError& failure) {
      error = std::string("io: ") + failure.what();
    }
    std::string expected = c.error;
    if (const auto at = expected.find("P."); at != std::string::npos) {
      expected.replace(at, 0, dir.File(""));
    }
    EXPECT_EQ(error, expected);
    EXPECT_EQ(dir.Entries(), before);
    for (const std::string& name : c.prepared) EXPECT_EQ(ReadFile(dir.File(name)), "mine");
  }
}

// The program's side: the streams without a pair on stderr, and exit status 1
// when no pair was written.
TEST(SplitForcedOnly, ProgramStatusAndNotes) {
  struct Case {
    const char* name;
    std::vector<std::string> options;
    int status;
    std::vector<std::string> out;  // names in the folder, one a line
    std::string err;               // after "braidwell-split: <idx>: "; "": none
  };
  const Case cases[] = {
      {"a pair for the stream with forced subtitles",
       {},
       0,
       {"P.en.forced.sub", "P.en.forced.idx"},
       "stream 1 (it) has no forced subtitle\n"},
      {"none for the stream without",
       {"--lang", "it"},
       1,
       {},
       "stream 1 (it) has no forced subtitle\n"},
      {"only the stream with forced subtitles",
       {"--stream", "0"},
       0,
       {"P.en.forced.sub", "P.en.forced.idx"},
       ""},
  };
  PlainPicture forced;
  forced.forced = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string idx =
        testing::WritePictureStreams(dir, "P", {{"en", {forced, {}}}, {"it", {{}, {}}}});
    std::vector<std::string> arguments = c.options;
    arguments.push_back("--forced-only");
    arguments.push_back(idx);
    std::ostringstream out, err;
    EXPECT_EQ(cli::RunSplit(arguments, out, err), c.status);
    std::string expected_out;
    for (const std::string& name : c.out) expected_out += dir.File(name) + "\n";
    EXPECT_EQ(out.str(), expected_out);
    EXPECT_EQ(err.str(), c.err.empty() ? "" : "braidwell-split: " + idx + ": " + c.err);
  }
}

}  // namespace
}  // namespace braidwell::split
