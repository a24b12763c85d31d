// The check's report for scripts: one JSON object per pair.
#include <cstdio>

#include "check/CheckReportFormats.h"
#include "core/Utf8.h"
#include "vobsub/PackLayout.h"

namespace braidwell::check {

using vobsub::FormatTime;
namespace {

// Builds one JSON object by appending to a string that the caller owns. The constructor writes the
// opening brace and each setter returns the object, so calls chain on a temporary: Number("line",
// 3), Raw("offset", "null") and Close() append {"line":3,"offset":null}. Text already in the
// string stays, which lets StreamJson and HitsJson write objects straight into a half-built array.
class JsonObject {
 public:
  explicit JsonObject(std::string& out) : out_(out) { out_ += '{'; }
  // Copies `value` as it is, so it must already be valid JSON: a nested object, an array, true,
  // false or null. Plain text has to go through String, which quotes and escapes it.
  JsonObject& Raw(std::string_view key, std::string_view value) {
    Key(key);
    out_ += value;
    return *this;
  }
  JsonObject& String(std::string_view key, std::string_view value) {
    return Raw(key, JsonString(value));
  }
  JsonObject& Number(std::string_view key, std::int64_t value) {
    return Raw(key, std::to_string(value));
  }
  // An empty value still writes its key, with null, so the fields of an object are the same
  // whatever is set.
  template <typename T>
  JsonObject& Optional(std::string_view key, const std::optional<T>& value) {
    return value ? Number(key, static_cast<std::int64_t>(*value)) : Raw(key, "null");
  }
  // No destructor does this: a chain that doesn't end in Close leaves the object without its
  // closing brace.
  void Close() { out_ += '}'; }

 private:
  void Key(std::string_view key) {
    // The comma goes before every key but the first, so nothing has to be taken back when the
    // object closes.
    if (!first_) out_ += ',';
    first_ = false;
    out_ += JsonString(key);
    out_ += ':';
  }
  // Only a reference: the string must outlive the object.
  std::string& out_;
  bool first_ = true;
};

std::string StringArray(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    out += JsonString(items[i]);
  }
  return out + "]";
}

// Gives finished JSON for Raw: a quoted time, or a bare null without quotes.
std::string OptionalTime(const std::optional<std::int64_t>& time) {
  return time ? JsonString(FormatTime(*time)) : "null";
}

// A setting that the index lacks becomes null. Nested objects are built in strings of their own
// and then added whole, because `object` is still open on `out`.
std::string HeaderJson(const Header& header) {
  std::string out;
  JsonObject object(out);
  if (header.frame_size) {
    std::string size;
    JsonObject(size)
        .Number("width", header.frame_size->width)
        .Number("height", header.frame_size->height)
        .Close();
    object.Raw("frame_size", size);
  } else {
    object.Raw("frame_size", "null");
  }
  object.Raw("palette", header.palette ? StringArray(*header.palette) : "null");
  if (header.custom_colours) {
    std::string custom;
    JsonObject(custom)
        .String("tridx", header.custom_colours->tridx)
        .Raw("colors", StringArray(header.custom_colours->colours))
        .Close();
    object.Raw("custom_colors", custom);
  } else {
    object.Raw("custom_colors", "null");
  }
  object.Optional("langidx", header.langidx);
  // Three states: true or false when the setting has a value, null when it has none.
  object.Raw("forced_subs", header.forced_subs ? (*header.forced_subs ? "true" : "false") : "null");
  object.Close();
  return out;
}

std::vector<std::string> ColourTexts(const std::vector<std::uint32_t>& colours) {
  std::vector<std::string> texts;
  for (const std::uint32_t colour : colours) texts.push_back(RgbText(colour));
  return texts;
}

// `number` is the stream's place in the report, counted from 0; the index the stream declares is a
// separate field and may be null.
std::string StreamJson(int number, const StreamReport& stream) {
  std::string delays = "[";
  for (std::size_t i = 0; i < stream.delays.size(); ++i) {
    if (i > 0) delays += ',';
    JsonObject(delays)
        .Number("line", stream.delays[i].line)
        .String("text", stream.delays[i].text)
        .Optional("ms", stream.delays[i].ms)
        .Close();
  }
  delays += ']';
  std::string out;
  // The byte count is derived from the packs: 3 packs of 2048 bytes give 6144.
  JsonObject(out)
      .Number("number", number)
      .Number("line", stream.line)
      .String("language", stream.language)
      .String("language_name", stream.language_name)
      .Optional("index", stream.declared_index)
      .Number("subtitles", stream.subtitles)
      .Number("forced", stream.forced)
      .Raw("first_timestamp", OptionalTime(stream.first_time))
      .Raw("last_timestamp", OptionalTime(stream.last_time))
      .Number("packs", stream.packs)
      .Number("bytes", stream.packs * static_cast<std::int64_t>(vobsub::kPackSize))
      .Raw("delays", delays)
      .Raw("colours_shown", StringArray(ColourTexts(stream.colours_shown)))
      .Close();
  return out;
}

// An empty list gives [], which is what a note has for its players.
std::string HitsJson(const std::vector<vobsub::PlayerHit>& hits) {
  std::string out = "[";
  for (std::size_t h = 0; h < hits.size(); ++h) {
    if (h > 0) out += ',';
    JsonObject(out)
        .String("player", vobsub::PlayerName(hits[h].player))
        .String("effect", vobsub::EffectName(hits[h].effect))
        .Close();
  }
  return out + "]";
}

std::string ProblemJson(const Problem& problem) {
  std::string out;
  JsonObject(out)
      .String("kind", ProblemKindName(problem.kind))
      .Optional("line", problem.line)
      .Optional("offset", problem.offset)
      .Optional("stream", problem.stream)
      .String("text", problem.text)
      .Raw("players", HitsJson(problem.hits))
      .Close();
  return out;
}

}  // namespace

// The bytes that are not UTF-8 become \xNN as in the text report first; the
// backslash of each is then escaped as every backslash is.
std::string JsonString(std::string_view text) {
  std::string out = "\"";
  // Escaping runs twice over such a byte: 0x80 first becomes the four characters \x80, then the
  // backslash is doubled here. Valid sequences of several bytes pass through unchanged.
  for (const char c : EscapedText(text)) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string ReportAsJson(const PairReport& report) {
  std::string streams = "[";
  for (std::size_t s = 0; s < report.streams.size(); ++s) {
    if (s > 0) streams += ',';
    streams += StreamJson(static_cast<int>(s), report.streams[s]);
  }
  streams += ']';
  // What players show wrong, and apart from it what only Braidwell's programs mind.
  std::string problems = "[";
  std::string notes = "[";
  for (const Problem& problem : report.problems) {
    std::string& list = problem.IsNote() ? notes : problems;
    // Each list starts as "[", so a size above 1 means that an entry is already there.
    if (list.size() > 1) list += ',';
    list += ProblemJson(problem);
  }
  problems += ']';
  notes += ']';

  std::string out;
  JsonObject(out)
      .String("idx", report.idx_path)
      .String("sub", report.sub_path)
      .Number("sub_bytes", report.sub_bytes)
      .Number("packs", report.packs)
      .Number("subtitle_packs", report.subtitle_packs)
      .Raw("header", HeaderJson(report.header))
      .String("ownership", OwnershipName(report.ownership))
      .Raw("streams", streams)
      .Raw("problems", problems)
      .Raw("notes", notes)
      .Close();
  // Control characters inside strings are escaped, so this is the document's only line break and
  // scripts can read line by line.
  return out + "\n";
}

// Shares the keys idx and sub with a full report; the key error tells the two apart.
std::string ErrorAsJson(const std::string& idx_path, const std::string& sub_path,
                        const std::string& error) {
  std::string out;
  JsonObject(out).String("idx", idx_path).String("sub", sub_path).String("error", error).Close();
  return out + "\n";
}

}  // namespace braidwell::check
