/*
 * Reads a subtitle index line by line into a PairIndex and lists the problems that make players or
 * Braidwell's programs read it differently. ReadPairIndex gives a LineReader to ReadLines, which
 * feeds an IndexBuilder: Take for each line in order, then the problems of the line ends, then
 * Finish once. Take treats a line as header or stream matter by whether a stream is open yet,
 * while Finish closes the last range and runs the checks that need all the streams. Finish moves
 * the model out, so a builder serves for one index only. ReadStreamLanguages skips all this and
 * gathers just the codes of the id lines.
 */
#include "vobsub/PairIndex.h"

#include <algorithm>
#include <unordered_map>

#include "io/IoError.h"
#include "vobsub/Ascii.h"
#include "vobsub/IndexFields.h"
#include "vobsub/IndexLines.h"
#include "vobsub/Languages.h"

namespace braidwell::vobsub {
namespace {

// Players keep at most this many subtitle streams (0x20 to 0x3F).
constexpr int kPlayerStreamLimit = 32;

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  quoted += text;
  quoted += '"';
  return quoted;
}

// Builds the model line by line.
class IndexBuilder {
 public:
  // Room for the timestamp lines an index of `bytes` may hold, so that a
  // large one is not copied as it grows (past a million lines it may be).
  void ExpectBytes(std::int64_t bytes) {
    // Only an estimate for the reservation: an index of 450,000 bytes gets room for 10,001 lines,
    // and a wrong guess costs memory or copying, not entries. The cap keeps a huge file from
    // reserving in proportion to its size.
    constexpr std::int64_t kTimestampLineBytes = 45;
    constexpr std::int64_t kMostExpected = std::int64_t{1} << 20;
    index_.timestamps.reserve(
        static_cast<std::size_t>(std::min(bytes / kTimestampLineBytes + 1, kMostExpected)));
  }

  // Lines must come in order, numbered from 1, since 0 means "none yet" in several fields.
  // TrackIntroduction runs last because OpenStream needs the run of empty lines as it stood before
  // the id line, which then ends that run.
  void Take(int number, std::string_view line) {
    if (index_.first_loose_separator_line == 0 && LooseSeparator(line))
      index_.first_loose_separator_line = number;
    if (KeyWrittenOtherwise(line, "id:")) index_.id_key_lines.push_back(number);
    if (IsIdLine(line)) {
      OpenStream(number, line);
    } else if (index_.streams.empty()) {
      TakeHeaderLine(number, line);
    } else {
      TakeStreamLine(number, line);
    }
    TrackIntroduction(number, line);
  }

  // A CR without LF in line `number`, among lines that end otherwise. The
  // problems the joined lines show are what the CR makes of them.
  void LoneCarriageReturn(int number) {
    // Works on the problems found so far, so it must be called after Take has seen the line;
    // called earlier, it would leave the joined line's own problems standing beside this one.
    std::erase_if(index_.problems, [number](const Problem& p) { return p.line == number; });
    Add(ProblemKind::kLoneCarriageReturn, number, std::nullopt,
        "this line holds a CR without LF, where ffmpeg and mplayer end a line: VLC and "
        "Braidwell's programs join the lines around it, and VLC loses the subtitle of the "
        "line before it");
  }

  // Every line ends in CR alone: read line by line here, as ffmpeg and VLC read them.
  void CrLineEnds() {
    Add(ProblemKind::kCarriageReturnLineEnds, 1, std::nullopt,
        "every line of the index ends in CR alone, without LF: ffmpeg, VLC and Braidwell's "
        "programs read the lines, mplayer reads one line and no stream");
  }

  // `number` is one past the last line handed to Take, as reading has stopped before this line.
  void CtrlZEnds(int number) {
    Add(ProblemKind::kCtrlZLine, number, std::nullopt,
        "this line begins with Ctrl-Z, where Braidwell's mux and split stop reading the index, "
        "while ffmpeg and mplayer read the lines after it: the tools disagree on its streams");
  }

  // Call once, after the last line. Ends are one past the last line they cover: an index of 12
  // lines without an id line gets header_end 13.
  PairIndex Finish(int line_count) {
    index_.line_count = line_count;
    if (index_.lines.empty()) {
      index_.header_end = line_count + 1;
    } else {
      index_.lines.back().end = line_count + 1;
    }
    // Both checks add problems for lines long past, so they must come before the sort.
    CheckLangIdx();
    CheckDelays();
    // Problems of one line keep the order in which they were found. The comparison needs a line in
    // each problem, which Add guarantees; the palette problem without one is therefore added only
    // afterwards.
    std::stable_sort(index_.problems.begin(), index_.problems.end(),
                     [](const Problem& a, const Problem& b) { return *a.line < *b.line; });
    // A missing line has no line to be found at: it goes after those that do.
    if (!index_.header.palette && !index_.streams.empty() && palette_key_case_line_ != 0) {
      index_.problems.push_back(
          {ProblemKind::kPaletteMissing, palette_key_case_line_, std::nullopt, std::nullopt,
           "the palette's key is not written \"palette:\": no player reads it as the "
           "palette, so mplayer shows the pictures in no colour at all, ffmpeg and VLC in "
           "grey levels of their own"});
    } else if (!index_.header.palette && !index_.streams.empty()) {
      index_.problems.push_back(
          {ProblemKind::kPaletteMissing, std::nullopt, std::nullopt, std::nullopt,
           "the header has no palette line: mplayer shows the pictures in no colour at all, "
           "ffmpeg and VLC in grey levels of their own"});
    }
    // A member is not moved out on return by itself; without std::move the whole model would be
    // copied.
    return std::move(index_);
  }

 private:
  void OpenStream(int number, std::string_view line) {
    const int intro = run_empty_ > 0 ? run_empty_ : number;
    if (index_.lines.empty()) {
      index_.header_end = intro;
    } else {
      index_.lines.back().end = intro;
    }
    // Taken before the stream is added, so it counts from 0 in the order of the id lines. Problems
    // and timestamps name their stream by this position, not by the declared index.
    const int position = static_cast<int>(index_.streams.size());
    // The end stays 0 until the next OpenStream or Finish sets it.
    index_.lines.push_back({intro, number, 0});

    StreamReport stream;
    stream.line = number;
    stream.language = LanguageCode(line);
    stream.language_name = LanguageName(stream.language);
    // Emptiness needs its own test, since std::all_of is true for an empty text.
    if (stream.language.empty() ||
        !std::all_of(stream.language.begin(), stream.language.end(), IsLetter)) {
      Add(ProblemKind::kLanguageCodeUnreadable, number, position,
          "the language code " + Quoted(stream.language) +
              " is not letters alone: ffmpeg, mplayer and VLC show the stream all the same "
              "(mplayer prints an error for it), but tools that map codes to languages find "
              "none in it" +
              (stream.language.empty() ? ", and ffmpeg reads the line as \"und\", index 0" : ""));
    }
    stream.declared_index = DeclaredIndex(line);
    if (!stream.declared_index) {
      Add(ProblemKind::kIndexMissing, number, position,
          "the id line declares no index: players cannot tell which packs are this stream's");
    } else {
      // try_emplace leaves an earlier entry as it is, so a third stream with the same index is
      // also told the line of the first. A repeated index above 31 is reported as a repeat only.
      const auto [first, inserted] = declared_.try_emplace(*stream.declared_index, number);
      if (!inserted) {
        Add(ProblemKind::kIndexDuplicate, number, position,
            "index " + std::to_string(*stream.declared_index) +
                " is declared again (first on line " + std::to_string(first->second) +
                "): ffmpeg refuses the whole pair, VLC offers only the first of the two "
                "streams, mplayer shows both");
      } else if (*stream.declared_index >= kPlayerStreamLimit && position < kPlayerStreamLimit) {
        Add(ProblemKind::kIndexAbove31, number, position,
            "index " + std::to_string(*stream.declared_index) +
                " is above 31: players that stop at 32 streams do not offer it, and ffmpeg "
                "refuses the whole pair");
      }
    }
    // Equality, not "at least", so that the problem appears once, at the 33rd stream. The check
    // for indexes above 31 leaves out the streams from here on, which this message already covers.
    if (position == kPlayerStreamLimit) {
      Add(ProblemKind::kTooManyStreams, number, position,
          "this is the 33rd stream: players that stop at 32 streams do not offer it or any "
          "after it, and ffmpeg refuses the whole pair");
    }
    index_.streams.push_back(std::move(stream));
    // Times are compared within one stream only; kept over, the last time of the stream before
    // would make a new stream's first line look like a step backwards.
    previous_time_.reset();
  }

  // The first line of a key counts. The guards differ: the size and forced subs lines are taken
  // again as long as their field is unset, while the palette, custom colors and langidx lines are
  // settled by the first one, even when its value is of no use.
  void TakeHeaderLine(int number, std::string_view line) {
    Header& header = index_.header;
    if (IsTimestampLine(line)) {
      Add(ProblemKind::kTimestampOutsideStream, number, std::nullopt,
          "a timestamp line before the first id line: ffmpeg refuses the whole pair");
    } else if (line.starts_with("size:") && !header.frame_size) {
      header.frame_size = ParseFrameSize(SettingValue(line, "size:"));
    } else if (line.starts_with("palette:") && !header.palette) {
      // mplayer reads the palette only after "palette: " with a blank.
      constexpr std::size_t kKeyLength = 8;
      // kKeyLength is the length of "palette:", so this looks at the character right behind the
      // colon: "palette:000000" is reported, while a line that ends at the colon is not.
      if (line.size() > kKeyLength && line[kKeyLength] != ' ') {
        Add(ProblemKind::kPaletteNoBlank, number, std::nullopt,
            "no blank follows \"palette:\": mplayer then reads no palette and shows no "
            "subtitle, ffmpeg and VLC read it");
      }
      header.palette = SplitList(SettingValue(line, "palette:"));
      CheckPalette(number, *header.palette);
    } else if (KeyWrittenOtherwise(line, "palette:") && palette_key_case_line_ == 0) {
      // Only remembered here: a proper palette line may still follow, and Finish reports this one
      // just when none did.
      palette_key_case_line_ = number;
    } else if (line.starts_with("custom colors:") && !custom_seen_) {
      custom_seen_ = true;
      header.custom_colours = ParseCustomColours(SettingValue(line, "custom colors:"));
      // mplayer takes them only when switched on in capitals.
      if (header.custom_colours && SettingValue(line, "custom colors:").starts_with("ON")) {
        Add(ProblemKind::kCustomColours, number, std::nullopt,
            "custom colors are on: mplayer shows the pictures in these four colours instead of "
            "the palette's, ffmpeg and VLC keep the palette's");
      }
    } else if (line.starts_with("delay:")) {
      // No stream exists yet that could hold the delay, so it is reported and not stored.
      Add(ProblemKind::kDelayBeforeStreams, number, std::nullopt,
          "a delay line before the first id line: ffmpeg and mplayer apply it to every stream, "
          "VLC and Braidwell's programs do not");
    } else if (line.starts_with("forced subs:") && !header.forced_subs) {
      header.forced_subs = ParseOnOff(SettingValue(line, "forced subs:"));
    } else if (line.starts_with("langidx:") && header.langidx_line == 0) {
      // The line number doubles as the mark that a langidx line was seen. Whether its value names
      // a stream can be judged only in Finish, when all the id lines are known.
      header.langidx_line = number;
      header.langidx = ParseLangIdx(line);
      langidx_text_ = line;
    }
  }

  // Handles a line after the first id line, which belongs to the stream opened last. The checks
  // run from the key to the time to the filepos. A line whose time cannot be read leaves early
  // with one problem and stays out of first_time, last_time and the order check, while a bad
  // filepos alone does not keep its time out.
  void TakeStreamLine(int number, std::string_view line) {
    const int position = static_cast<int>(index_.streams.size()) - 1;
    StreamReport& stream = index_.streams.back();
    if (KeyWrittenOtherwise(line, "delay:")) {
      // VLC compares the key's letters in any case, but not past a blank.
      constexpr std::size_t kWord = 5;
      // kWord is the length of "delay", so this is the character after the word: "Delay:" has its
      // colon there, "delay :" a blank.
      if (line[kWord] == ':') {
        Add(ProblemKind::kDelayKeyCase, number, position,
            "the key is not written \"delay:\": VLC applies the delay, ffmpeg and mplayer "
            "skip the line and show the stream's subtitles without it");
      } else {
        Add(ProblemKind::kDelayKeySpaced, number, position,
            "a blank stands before the colon of \"delay:\": ffmpeg, mplayer and VLC skip "
            "the line and show the stream's subtitles without the delay");
      }
      return;
    }
    if (line.starts_with("delay:")) {
      // Stored even when the value does not parse; ms is then empty, and CheckDelays leaves the
      // line out when it counts a stream's delays.
      stream.delays.push_back({number, std::string(SettingValue(line, "delay:")), DelayOf(line)});
      // Judged by the text, so a minus sign is reported whether or not the value parses.
      if (stream.delays.back().text.starts_with('-')) {
        Add(ProblemKind::kDelayNegative, number, position,
            "a negative delay: ffmpeg moves the stream's subtitles earlier by it, mplayer and "
            "VLC read it otherwise and show them at other times");
      }
      return;
    }
    if (KeyWrittenOtherwise(line, "timestamp:")) {
      // mplayer reads the key in any case; ffmpeg and VLC skip the line.
      Add(ProblemKind::kTimestampKeyCase, number, position,
          "the key is not written \"timestamp:\": ffmpeg and VLC skip the line and lose its "
          "subtitle (VLC shows the one before it longer), mplayer shows it at its packets' "
          "own time");
      return;
    }
    if (!IsTimestampLine(line)) return;
    // Counted before the fields are parsed, so lines with an unreadable time or filepos count too.
    // CheckLangIdx uses this number to tell whether a stream is empty.
    ++stream.subtitles;
    const TimestampFields fields = ParseTimestampLine(line);
    // Recorded ahead of the time checks, which may return: a line without a readable time still
    // says where a pack of this stream begins.
    if (fields.filepos) {
      index_.timestamps.push_back({*fields.filepos, number, position,
                                   static_cast<std::uint32_t>(fields.filepos_at), fields.time});
    }
    // No return here: the time was read, so it still takes part in the order check below.
    if (fields.time && TimeFieldTooWide(line)) {
      Add(ProblemKind::kTimeFieldWide, number, position,
          "a field of this time has more digits than ffmpeg reads (two of hours, minutes and "
          "seconds, three of milliseconds): ffmpeg refuses the whole pair");
    }
    // Comes before the looser test that follows, so that a line with short milliseconds gets this
    // more exact message. Lines scanf would not take fall through to the general problem.
    if (!fields.time && MillisecondsShort(line) && ScanfReadsTimestampLine(line)) {
      Add(ProblemKind::kMillisecondsShort, number, position,
          "the milliseconds have fewer than three digits: ffmpeg and mplayer show the subtitle "
          "at another time than VLC, and Braidwell's programs read no time in it");
      return;
    }
    // A time players read, in a line whose fields scanf takes too.
    if (!fields.time && LooseTimestampTime(line) && ScanfReadsTimestampLine(line)) {
      Add(ProblemKind::kTimestampLoose, number, position,
          "the time is not written hh:mm:ss:mmm: ffmpeg, mplayer and VLC read it as " +
              FormatTime(*LooseTimestampTime(line)) +
              ", but Braidwell's programs read no time in it");
      return;
    }
    // What is left are times that neither reading above accepts. The wording depends on whether a
    // filepos was found, since mplayer can still show the picture then.
    if (!fields.time) {
      Add(ProblemKind::kTimestampUnparsable, number, position,
          fields.filepos
              ? "the time of this timestamp line does not parse: ffmpeg refuses the whole pair, "
                "VLC loses this subtitle and shows the one before it longer, mplayer shows it "
                "at its packets' own time"
              : "the timestamp line does not parse: ffmpeg refuses the whole pair, VLC loses "
                "this subtitle and shows the one before it longer");
      return;
    }
    // From here on the time is known. The filepos forms that some players read are told apart
    // first, and the last branch takes what remains.
    if (!fields.filepos && LooseFileposOf(line) == LooseFilepos::kHexPrefix) {
      Add(ProblemKind::kFileposHexPrefix, number, position,
          "the filepos is written with \"0x\" before its digits: ffmpeg and VLC read it, "
          "mplayer loses this subtitle and shows the later ones late, and Braidwell's "
          "programs read no filepos in it");
    } else if (!fields.filepos && LooseFileposOf(line) == LooseFilepos::kWide) {
      Add(ProblemKind::kFileposWide, number, position,
          "the filepos has more than nine digits: ffmpeg and VLC read it, mplayer loses this "
          "subtitle, and Braidwell's programs read no filepos in it");
    } else if (!fields.filepos && LooseFileposOf(line) == LooseFilepos::kTrailingText) {
      Add(ProblemKind::kTimestampTrailingText, number, position,
          "a further field follows the filepos: players ignore it, but Braidwell's programs "
          "read no filepos in the line");
    } else if (!fields.filepos) {
      Add(ProblemKind::kFileposUnparsable, number, position,
          "the filepos does not parse: ffmpeg refuses the whole pair, mplayer and VLC find no "
          "picture for this subtitle (VLC loses the ones before it too)");
    }
    if (fields.filepos && !ScanfReadsTimestampLine(line)) {
      // Braidwell reads blanks anywhere between the fields; scanf not before the comma.
      Add(ProblemKind::kTimestampUnparsable, number, position,
          "the line has a blank where ffmpeg and VLC read its fields without one: ffmpeg "
          "refuses the whole pair, VLC loses this subtitle and shows the one before it longer, "
          "mplayer shows it at its packets' own time");
    }
    // last_time is the time of the stream's last line with a readable time, not its greatest: 10
    // s, 12 s and 11 s leave 11 s.
    if (!stream.first_time) stream.first_time = fields.time;
    stream.last_time = fields.time;
    // Compared with the line just before, not with the greatest time so far: of 10 s, 5 s and 7 s
    // only the second is reported, because 7 s is later than 5 s.
    if (previous_time_ && *fields.time < *previous_time_) {
      Add(ProblemKind::kTimestampBackwards, number, position,
          "timestamp " + FormatTime(*fields.time) + " comes before " + FormatTime(*previous_time_) +
              " on line " + std::to_string(previous_line_) +
              ": players that keep the index's order skip it or show it late, others sort it");
    } else if (previous_time_ && *fields.time == *previous_time_) {
      Add(ProblemKind::kTimestampRepeated, number, position,
          "timestamp " + FormatTime(*fields.time) + " is the time of line " +
              std::to_string(previous_line_) +
              " too: players show one of the two pictures, briefly or in the other's place, "
              "and lose the other");
    }
    // Set after a step backwards as well, and together with the line number, which the messages
    // quote.
    previous_time_ = fields.time;
    previous_line_ = number;
  }

  // Follows the run of empty and "#" lines that may introduce the next stream.
  void TrackIntroduction(int number, std::string_view line) {
    // Only an empty line starts a run, and the first one's number is kept. A "#" line carries a
    // run on but does not start one, so a comment right after a timestamp stays with the stream
    // before it. Other lines, id lines included, end the run.
    if (line.empty()) {
      if (run_empty_ == 0) run_empty_ = number;
    } else if (!line.starts_with("#")) {
      run_empty_ = 0;
    }
  }

  // Takes its own copy, because it trims entries for the checks while the header keeps them as
  // written. At most one problem about a single entry is reported, the first found, besides the
  // one about the number of colours.
  void CheckPalette(int number, std::vector<std::string> palette) {
    constexpr std::size_t kPaletteSize = 16;
    // A comma after the last entry: players stop at the end of the line.
    if (!palette.empty() && palette.back().empty()) palette.pop_back();
    // Players read entries with strtoul or scanf, which take a "0x" before the digits.
    for (std::string& entry : palette) {
      // More than two characters are required, so a bare "0x" is left as it is and not turned into
      // an empty entry.
      if (entry.size() > 2 && entry[0] == '0' && (entry[1] == 'x' || entry[1] == 'X')) {
        entry.erase(0, 2);
      }
    }
    if (palette.size() < kPaletteSize) {
      Add(ProblemKind::kPaletteShort, number, std::nullopt,
          "the palette holds " + std::to_string(palette.size()) +
              " colours, not 16: VLC then ignores it and shows the pictures in grey levels of "
              "its own");
    }
    for (std::size_t entry = 0; entry < palette.size(); ++entry) {
      // Six digits make a full colour; for "fff" the message says that players read it as
      // "000fff". The size is below 6 here, so the count of zeros cannot wrap round.
      if (ParsePaletteEntry(palette[entry]) && palette[entry].size() < 6) {
        Add(ProblemKind::kPaletteEntryShort, number, std::nullopt,
            "palette entry " + std::to_string(entry) + ", " + Quoted(palette[entry]) +
                ", has fewer than six digits: players read it as " +
                std::string(6 - palette[entry].size(), '0') + palette[entry] +
                ", another colour than the short form means");
        return;
      }
      if (ParsePaletteEntry(palette[entry])) continue;
      Add(ProblemKind::kPaletteNotHex, number, std::nullopt,
          "palette entry " + std::to_string(entry) + ", " + Quoted(palette[entry]) +
              ", is not a hexadecimal colour: players read it, and ffmpeg every entry after it, "
              "as black");
      return;
    }
  }

  // A delay line holds for every later line of the index in players, whatever
  // stream those lines belong to.
  void CheckDelays() {
    // The first loop looks at several delays inside one stream, the second at delays that reach
    // the streams after it. Both need the finished list of streams.
    for (std::size_t s = 0; s < index_.streams.size(); ++s) {
      // Players skip a delay line that does not parse.
      std::vector<const DelayLine*> delays;
      // The pointers refer to the stream's own list, which does not change here; Add touches only
      // the problems.
      for (const DelayLine& delay : index_.streams[s].delays) {
        if (delay.ms) delays.push_back(&delay);
      }
      if (delays.size() < 2) continue;
      // Reported once per stream, at its first delay line that parses.
      Add(ProblemKind::kDelaysInOneStream, delays.front()->line, static_cast<int>(s),
          "one of " + std::to_string(delays.size()) +
              " delay lines in this stream: VLC adds them up, ffmpeg and mplayer apply only "
              "one of them, so they show the stream's subtitles at other times");
    }
    // The last stream has none after it to affect. Written as s + 1 < size() because size() - 1
    // would wrap round when there are no streams.
    for (std::size_t s = 0; s + 1 < index_.streams.size(); ++s) {
      for (const DelayLine& delay : index_.streams[s].delays) {
        Add(ProblemKind::kDelayCarriedOver, delay.line, static_cast<int>(s),
            "a delay line: ffmpeg and mplayer keep applying it after this stream ends, so the "
            "streams after it (from stream " +
                std::to_string(s + 1) + ") show their subtitles moved by it too; VLC does not");
      }
    }
  }

  // Judges which stream the langidx line picks, and reports at most one problem. It needs
  // declared_ complete, hence the call from Finish and not when the line is read.
  void CheckLangIdx() {
    const Header& header = index_.header;
    if (header.langidx_line == 0) return;
    // A stream without an index may be the one it means: that is the problem to report.
    if (std::any_of(index_.streams.begin(), index_.streams.end(),
                    [](const StreamReport& stream) { return !stream.declared_index; })) {
      return;
    }
    // mplayer reads a negative value as no choice at all and shows nothing.
    if (SettingValue(langidx_text_, "langidx:").starts_with('-')) {
      // Decided from the text, since the value compared below is unsigned and has no sign to show.
      Add(ProblemKind::kLangIdxNoStream, header.langidx_line, std::nullopt,
          Quoted(langidx_text_) +
              " is negative: mplayer starts with no subtitle, ffmpeg and VLC show the first "
              "stream");
      return;
    }
    // A value that does not parse players read as 0, the first stream.
    const std::uint32_t langidx = header.langidx.value_or(0);
    // For an index declared twice, the search below finds the first stream with it. With langidx
    // 3, a stream of index 3 without subtitles is a problem only if some other stream has at least
    // one; if all are empty, there is nothing better to start with.
    if (declared_.contains(langidx)) {
      // mplayer starts with the stream it names, and shows nothing when it is empty.
      const auto named = std::find_if(
          index_.streams.begin(), index_.streams.end(),
          [&](const StreamReport& stream) { return stream.declared_index == langidx; });
      // Only worth telling when another stream has subtitles to show instead.
      if (named == index_.streams.end() || named->subtitles > 0 ||
          std::none_of(index_.streams.begin(), index_.streams.end(),
                       [](const StreamReport& stream) { return stream.subtitles > 0; })) {
        return;
      }
      Add(ProblemKind::kLangIdxNoStream, header.langidx_line, std::nullopt,
          Quoted(langidx_text_) +
              " names a stream without subtitles: mplayer starts with it and shows none, "
              "ffmpeg and VLC show the first stream");
      return;
    }
    Add(ProblemKind::kLangIdxNoStream, header.langidx_line, std::nullopt,
        Quoted(langidx_text_) +
            " names no stream: mplayer starts with no subtitle, ffmpeg and VLC show the first "
            "stream");
  }

  // The one way in for problems up to the sort in Finish: `line` is a plain int, so none can
  // arrive without a line.
  void Add(ProblemKind kind, int line, std::optional<int> stream, std::string text) {
    index_.problems.push_back({kind, line, std::nullopt, stream, std::move(text)});
  }

  PairIndex index_;
  std::unordered_map<std::uint32_t, int> declared_;  // declared index -> first id line
  // A flag of its own, so that a first line whose colours do not parse still keeps later ones from
  // being taken.
  bool custom_seen_ = false;
  int palette_key_case_line_ = 0;  // the first "Palette:" or such line
  // The whole line as written, copied because CheckLangIdx quotes it after the last line has been
  // read.
  std::string langidx_text_;
  int run_empty_ = 0;  // the first empty line of the current run, 0 for none
  // The last readable time in the current stream, empty until there is one. previous_line_ has
  // meaning only while this is set.
  std::optional<std::int64_t> previous_time_;
  int previous_line_ = 0;
};

}  // namespace

namespace {

// Drives the builder in the order it needs: all the lines, then the problems that concern line
// ends, then Finish.
PairIndex ReadLines(LineReader& reader) {
  IndexBuilder builder;
  builder.ExpectBytes(reader.file_size());
  int number = 0;
  int lone_carriage_return = 0;  // the first line that holds one
  while (reader.HasLine()) {
    // Raised before the call, so that the first line is number 1.
    builder.Take(++number, reader.ReadLine());
    // Asked right after the line it concerns. Only the first such line is kept, so an index with
    // many gets one problem.
    if (lone_carriage_return == 0 && reader.LoneCarriageReturn()) lone_carriage_return = number;
  }
  if (lone_carriage_return > 0) builder.LoneCarriageReturn(lone_carriage_return);
  if (reader.CrLineEnds()) builder.CrLineEnds();
  // The line with Ctrl-Z was not among those counted, so it is the one after the last.
  if (reader.TextAfterCtrlZ()) builder.CtrlZEnds(number + 1);
  // Gets the count of lines read, without a Ctrl-Z line, so the last section ends before that
  // line.
  return builder.Finish(number);
}

}  // namespace

PairIndex ReadPairIndex(const std::string& path) {
  // The reader is made inside the callback, so that opening the file runs under OnFile as well as
  // reading it.
  return OnFile(path, [&] {
    LineReader reader(path);
    return ReadLines(reader);
  });
}

PairIndex ReadPairIndex(const IndexText& text) {
  LineReader reader(text);
  return ReadLines(reader);
}

// Gives one code per id line, in order, with repeats and empty codes kept. It uses the same
// IsIdLine test as IndexBuilder, so entry N belongs to stream N of ReadPairIndex.
std::vector<std::string> ReadStreamLanguages(const std::string& path) {
  return OnFile(path, [&] {
    LineReader reader(path);
    std::vector<std::string> languages;
    while (reader.HasLine()) {
      const std::string_view line = reader.ReadLine();
      // Stored as strings of their own, since the list outlives the reader and its lines.
      if (IsIdLine(line)) languages.emplace_back(LanguageCode(line));
    }
    return languages;
  });
}

}  // namespace braidwell::vobsub
