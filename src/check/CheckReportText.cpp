// The check's report for people.
#include <algorithm>
#include <cstdio>
#include <sstream>

#include "check/CheckReportFormats.h"
#include "core/Utf8.h"
#include "vobsub/PackLayout.h"

namespace braidwell::check {

using vobsub::FormatTime;
namespace {

// 4096 becomes 0x1000. The cast gives the argument the type that %llx expects, and the buffer has
// room for all 16 digits.
std::string OffsetText(std::int64_t offset) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(offset));
  return text;
}

const char* OnOff(bool on) { return on ? "on" : "off"; }

// Each setting gets its line even when the index lacks it, so a reader sees that it is missing
// rather than forgotten.
void WriteHeader(std::ostream& out, const Header& header) {
  out << "  frame size: ";
  if (header.frame_size) {
    out << header.frame_size->width << 'x' << header.frame_size->height << '\n';
  } else {
    out << "not set\n";
  }
  out << "  palette:";
  if (header.palette) {
    for (const auto& colour : *header.palette) out << ' ' << colour;
    out << " (" << header.palette->size() << " colours)\n";
  } else {
    out << " not set\n";
  }
  out << "  custom colours: ";
  if (header.custom_colours) {
    out << "on, tridx " << header.custom_colours->tridx << ", colours";
    for (const auto& colour : header.custom_colours->colours) out << ' ' << colour;
    out << '\n';
  } else {
    out << "off\n";
  }
  out << "  langidx: ";
  if (header.langidx) {
    out << *header.langidx << '\n';
  } else {
    // There is no value in either case; a line number of 0 means that the index has no such line,
    // any other that the line is there but its value was not understood.
    out << (header.langidx_line == 0 ? "not set\n" : "not a number\n");
  }
  // The outer test asks whether the setting is there, the inner one which value it has.
  out << "  forced subtitles: " << (header.forced_subs ? OnOff(*header.forced_subs) : "not set")
      << '\n';
}

void WriteStream(std::ostream& out, int number, const StreamReport& stream) {
  out << "  stream " << number << ": " << stream.language << " (" << stream.language_name << "), ";
  if (stream.declared_index) {
    out << "index " << *stream.declared_index;
  } else {
    out << "no index";
  }
  out << ", line " << stream.line << '\n';
  out << "    " << stream.subtitles << (stream.subtitles == 1 ? " subtitle" : " subtitles");
  // Only the first time is tested before both are read, so whoever fills the report must set the
  // two times together.
  if (stream.first_time) {
    out << ", " << FormatTime(*stream.first_time) << " to " << FormatTime(*stream.last_time);
  }
  out << '\n';
  out << "    " << stream.forced
      << (stream.forced == 1 ? " forced subtitle\n" : " forced subtitles\n");
  out << "    colours shown:";
  for (const std::uint32_t colour : stream.colours_shown) out << ' ' << RgbText(colour);
  out << (stream.colours_shown.empty() ? " none\n" : "\n");
  out << "    " << stream.packs << (stream.packs == 1 ? " pack, " : " packs, ")
      << stream.packs * static_cast<std::int64_t>(vobsub::kPackSize) << " bytes\n";
  for (const vobsub::DelayLine& delay : stream.delays) {
    // A delay that does not parse is still shown with its text and line, so that it can be found
    // in the index.
    out << "    delay: " << delay.text << " (line " << delay.line
        << (delay.ms ? ")\n" : ", does not parse)\n");
  }
}

// "line N: text." and, for a problem, the players it hits on the next line:
// "ffmpeg: lost; mplayer: wrong place".
void WriteProblem(std::ostream& out, const Problem& problem) {
  out << "    ";
  // The line wins when a problem has both a line and an offset; with neither, the text starts
  // right after the indent.
  if (problem.line) {
    out << "line " << *problem.line << ": ";
  } else if (problem.offset) {
    out << "offset " << OffsetText(*problem.offset) << ": ";
  }
  out << problem.text << ".\n";
  if (problem.hits.empty()) return;
  out << "      ";
  for (std::size_t h = 0; h < problem.hits.size(); ++h) {
    const vobsub::PlayerHit& hit = problem.hits[h];
    // Hits are grouped by comparing each with the one before, so the hits of one player must stand
    // together in the list. ffmpeg lost, ffmpeg wrong-place and mplayer lost read "ffmpeg: lost,
    // wrong place; mplayer: lost".
    const bool same_player = h > 0 && problem.hits[h - 1].player == hit.player;
    if (h > 0) out << (same_player ? ", " : "; ");
    if (!same_player) out << vobsub::PlayerName(hit.player) << ": ";
    std::string effect(vobsub::EffectName(hit.effect));
    // The JSON report keeps the hyphens of an effect's name; here they become spaces to read as
    // words.
    std::replace(effect.begin(), effect.end(), '-', ' ');
    out << effect;
  }
  out << '\n';
}

}  // namespace

std::string RgbText(std::uint32_t colour) {
  char text[8];
  // The mask drops anything above the low 24 bits, which keeps the text at six digits and within
  // the buffer. Leading zeros stay: 0x0000FF gives 0000ff.
  std::snprintf(text, sizeof text, "%06x", static_cast<unsigned>(colour & 0xFFFFFF));
  return text;
}

// Writes the paths, header, streams, problems and notes in that order into one stream, and escapes
// the result at the end.
std::string ReportAsText(const PairReport& report) {
  std::ostringstream out;
  // The paths are treated on their own at this point: once the report is joined, a line break out
  // of a path could not be told from the report's own.
  out << EscapedControls(report.idx_path) << '\n';
  out << "  sub: " << EscapedControls(report.sub_path) << ", " << report.sub_bytes << " bytes, "
      << report.packs << (report.packs == 1 ? " pack" : " packs") << " (" << report.subtitle_packs
      << " with a subtitle packet)\n";
  WriteHeader(out, report.header);
  if (report.streams.empty()) {
    out << "  no stream\n";
  } else {
    out << "  packs belong to streams "
        << (report.ownership == Ownership::kSubstream
                ? "by their substream numbers\n"
                : "by position: each pack is the stream's whose filepos comes last before it\n");
  }
  for (std::size_t s = 0; s < report.streams.size(); ++s) {
    WriteStream(out, static_cast<int>(s), report.streams[s]);
  }
  // Counted ahead of the list because the heading needs the number. Whatever is not counted is a
  // note, so the subtraction below gives the notes.
  const auto count = static_cast<std::size_t>(
      std::count_if(report.problems.begin(), report.problems.end(),
                    [](const Problem& problem) { return !problem.IsNote(); }));
  if (count == 0) {
    out << "  no problem found\n";
  } else {
    out << "  " << count << (count == 1 ? " problem:\n" : " problems:\n");
    // Problems and notes are mixed in the report; going over it once for each keeps the report's
    // order within both lists.
    for (const Problem& problem : report.problems) {
      if (!problem.IsNote()) WriteProblem(out, problem);
    }
  }
  const std::size_t notes = report.problems.size() - count;
  if (notes > 0) {
    out << "  " << notes
        << (notes == 1 ? " note (players show the pair right):\n"
                       : " notes (players show the pair right):\n");
    for (const Problem& problem : report.problems) {
      if (problem.IsNote()) WriteProblem(out, problem);
    }
  }
  // One pass over the whole text covers every piece that comes from the index, such as languages,
  // delay texts and palette entries, so the functions above can write them as they are.
  return EscapedText(out.str());
}

}  // namespace braidwell::check
