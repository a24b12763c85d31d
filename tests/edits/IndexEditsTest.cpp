// An input's index with its streams' edits: the id lines' codes, the alt lines
// added or replaced, times moved and dropped, every other byte as it was; and
// the merged default stream.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edits/EditsBuilder.h"
#include "edits/IndexEdits.h"

namespace braidwell::edits {
namespace {

using testing::Edits;

// A header and two streams, with LF line ends; CrLf() gives the same with CR LF.
constexpr char kTwoStreams[] =
    "# VobSub index file, v7\n"
    "size: 720x576\n"
    "langidx: 0\n"
    "\n"
    "# English\n"
    "id: en, index: 0\n"
    "# Decomment next line to activate alternative name in DirectVobSub / Windows Media "
    "Player 6.x\n"
    "# alt: English\n"
    "# Vob/Cell ID: 1, 1 (PTS: 0)\n"
    "timestamp: 00:00:01:000, filepos: 000000000\n"
    "timestamp: 00:00:02:500, filepos: 000000800\n"
    "\n"
    "# German\n"
    "id: de, index: 1\n"
    "timestamp: 00:00:03:000, filepos: 000001000\n";

// Puts a CR before every LF and copies the rest, so "a\nb" becomes "a\r\nb". The text passed in
// must have bare LFs, since a line that already ended in CR LF would come out with two CRs.
std::string CrLf(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// `text` with each pair's first text replaced by its second, once each, in order.
std::string Replaced(std::string text,
                     const std::vector<std::pair<std::string, std::string>>& changes) {
  // Each search starts where the last replacement ended, so the pairs must be listed in the order
  // their texts occur in the file. This also keeps a later pair from matching text that an earlier
  // one has just put in.
  std::size_t from = 0;
  for (const auto& [old_text, new_text] : changes) {
    const std::size_t at = text.find(old_text, from);
    EXPECT_NE(at, std::string::npos) << old_text;
    // The failure is already recorded above. Skipping the pair keeps npos out of replace(), which
    // would throw std::out_of_range and end the test before the outputs are compared.
    if (at == std::string::npos) continue;
    text.replace(at, old_text.size(), new_text);
    from = at + new_text.size();
  }
  return text;
}

// Compares the whole output with a whole expected text, so a byte changed outside the edited lines
// fails a case just as a wrong edit does.
TEST(EditIndex, EditsLinesAndKeepsTheRest) {
  struct Case {
    const char* name;
    std::string index;
    // Edits apply in the order they are chained, and a stream of std::nullopt stands for every
    // stream. In "the last edit wins", stream 0 goes from fr to es, and stream 1 from es to nl.
    InputEdits edits;
    // One entry in milliseconds per timestamp line, in file order, with std::nullopt dropping the
    // line. 3723004 is 3600000 + 120000 + 3000 + 4, written 01:02:03:004, and -40 is written as
    // zero.
    std::vector<NewTime> times;  // none: the times are not edited
    std::string expected;
  };
  const std::string lf = kTwoStreams;
  const std::string crlf = CrLf(kTwoStreams);
  // Some expected texts hold finer rules. An added alt line takes the line end in use around it,
  // and none if the id line ends the file without one. A time equal to the line's own leaves its
  // digits alone, so 0:00:02:000 stays short, while a changed one is written with two-digit hours.
  // A line whose time does not parse stays, yet uses up an entry. Timestamp lines behind the
  // Ctrl-Z take no entry, so the last case gives one time for two such lines. Its rewritten id
  // line also loses the stray CR.
  const Case cases[] = {
      {"no edit", lf, {}, {}, lf},
      {"no edit, CR LF", crlf, {}, {}, crlf},
      // Languages.
      {"every stream's language",
       lf,
       Edits().Language(std::nullopt, "it").value,
       {},
       Replaced(lf, {{"id: en,", "id: it,"}, {"id: de,", "id: it,"}})},
      {"one stream's, CR LF",
       crlf,
       Edits().Language(1, "fr").value,
       {},
       Replaced(crlf, {{"id: de, index: 1\r\n", "id: fr, index: 1\r\n"}})},
      {"the last edit wins",
       lf,
       Edits().Language(0, "fr").Language(std::nullopt, "es").Language(1, "nl").value,
       {},
       Replaced(lf, {{"id: en,", "id: es,"}, {"id: de,", "id: nl,"}})},
      {"a three-letter code as written",
       "id: yue , index: 0\n",
       Edits().Language(0, "zh").value,
       {},
       "id: zh , index: 0\n"},
      {"an empty code",
       "id: , index: 0\n",
       Edits().Language(0, "en").value,
       {},
       "id: en, index: 0\n"},
      // Names.
      {"a commented alt line replaced",
       lf,
       Edits().Name(0, "Inglese").value,
       {},
       Replaced(lf, {{"# alt: English\n", "alt: Inglese\n"}})},
      {"an alt line added after the id line, CR LF",
       crlf,
       Edits().Name(1, "Deutsch (SDH)").value,
       {},
       Replaced(crlf, {{"id: de, index: 1\r\n", "id: de, index: 1\r\nalt: Deutsch (SDH)\r\n"}})},
      {"both streams, further alt lines gone",
       "id: en, index: 0\n alt: One\nalt: Two\r\nid: de, index: 1\n",
       Edits().Name(std::nullopt, "X").value,
       {},
       "id: en, index: 0\nalt: X\nid: de, index: 1\nalt: X\n"},
      {"an id line that ends the file",
       "langidx: 0\r\nid: en, index: 0",
       Edits().Name(0, "Y").value,
       {},
       "langidx: 0\r\nid: en, index: 0\r\nalt: Y"},
      {"an alt line before the first id line is the header's",
       "alt: Header\nid: en, index: 0\n",
       Edits().Name(0, "Z").value,
       {},
       "alt: Header\nid: en, index: 0\nalt: Z\n"},
      // Times.
      {"times moved",
       lf,
       {},
       {1500, 2500, 3723004},
       Replaced(lf, {{"00:00:01:000", "00:00:01:500"}, {"00:00:03:000", "01:02:03:004"}})},
      {"times dropped, CR LF",
       crlf,
       {},
       {std::nullopt, 2500, std::nullopt},
       Replaced(crlf, {{"timestamp: 00:00:01:000, filepos: 000000000\r\n", ""},
                       {"timestamp: 00:00:03:000, filepos: 000001000\r\n", ""}})},
      {"below zero, a hundred hours",
       lf,
       {},
       {-40, 360000000, 3000},
       Replaced(lf, {{"00:00:01:000", "00:00:00:000"}, {"00:00:02:500", "100:00:00:000"}})},
      {"blanks and odd hours kept around a new time",
       "timestamp:  0:00:01:000 ,filepos: 0\n"
       "timestamp: 0:00:02:000, filepos: 0\n"
       "timestamp: xx, filepos: 0\n",
       {},
       {2000, 2000, 5},
       "timestamp:  00:00:02:000 ,filepos: 0\n"
       "timestamp: 0:00:02:000, filepos: 0\n"
       "timestamp: xx, filepos: 0\n"},
      {"a timestamp line before the first id line counts",
       "timestamp: 00:00:09:000, filepos: 0\nid: en, index: 0\n"
       "timestamp: 00:00:01:000, filepos: 0\n",
       {},
       {std::nullopt, 1001},
       "id: en, index: 0\ntimestamp: 00:00:01:001, filepos: 0\n"},
      // Everything at once, and what LineReader leaves unread.
      {"all edits, stray CRs and a Ctrl-Z tail",
       "id: en, in\rdex: 0\r\ntimestamp: 00:00:01:000, filepos: 0\n\x1a"
       "id: de, index: 1\ntimestamp: 00:00:02:000, filepos: 0\n",
       Edits().Language(0, "ru").Name(0, "R").value,
       {7000},
       "id: ru, index: 0\r\nalt: R\r\ntimestamp: 00:00:07:000, filepos: 0\n\x1a"
       "id: de, index: 1\ntimestamp: 00:00:02:000, filepos: 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const vobsub::IndexText input{"A.idx", c.index};
    // An empty list has to go through the form without times. Passed as times, it would be a list
    // of no entries for an index with three timestamp lines, and the counts must agree.
    const vobsub::IndexText edited =
        c.times.empty() ? EditIndex(input, c.edits) : EditIndex(input, c.edits, c.times);
    EXPECT_EQ(edited.path, "A.idx");
    EXPECT_EQ(edited.bytes, c.expected);
  }
}

// The index has three timestamp lines, so the lists tried are one entry short and one too long.
// Both must be refused rather than leave lines unedited or entries unused.
TEST(EditIndex, NewTimesMustMatchTheTimestampLines) {
  const vobsub::IndexText input{"A.idx", kTwoStreams};
  const std::vector<NewTime> two = {1, 2};
  EXPECT_THROW((void)EditIndex(input, {}, two), std::invalid_argument);
  const std::vector<NewTime> four = {1, 2, 3, 4};
  EXPECT_THROW((void)EditIndex(input, {}, four), std::invalid_argument);
}

// The times mostly repeat the lines' own, so that a difference in the output comes from the
// filepos alone.
TEST(EditIndex, NewFileposesReplaceOnlyTheDigitsOfKeptLines) {
  struct Case {
    const char* name;
    std::string index;
    std::vector<NewTime> times;
    // One entry per timestamp line, dropped lines included, where std::nullopt keeps the digits. A
    // new value is written as nine hex digits, 0x800 as 000000800. A value equal to the old one
    // changes nothing, so the eight digits of 00000800 stay as they are.
    std::vector<NewFilepos> fileposes;
    std::string expected;
  };
  const Case cases[] = {
      {"a moved filepos, written in nine digits",
       "id: en, index: 0\r\ntimestamp: 00:00:01:000, filepos: 000001000\r\n",
       {1000},
       {0x800},
       "id: en, index: 0\r\ntimestamp: 00:00:01:000, filepos: 000000800\r\n"},
      {"short digits and a new time on one line",
       "timestamp: 00:00:01:000, filepos: 1800\n",
       {2000},
       {0x1000},
       "timestamp: 00:00:02:000, filepos: 000001000\n"},
      {"the same filepos, none, a dropped line and one that does not parse stay",
       "timestamp: 00:00:01:000, filepos: 00000800\ntimestamp: 00:00:02:000, filepos: 1000\n"
       "timestamp: 00:00:03:000, filepos: 1800\ntimestamp: 00:00:04:000, filepos: zz\n",
       {1000, 2000, std::nullopt, 4000},
       {0x800, std::nullopt, 0x800, 0},
       "timestamp: 00:00:01:000, filepos: 00000800\ntimestamp: 00:00:02:000, filepos: 1000\n"
       "timestamp: 00:00:04:000, filepos: zz\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const vobsub::IndexText input{"A.idx", c.index};
    EXPECT_EQ(EditIndex(input, {}, c.times, c.fileposes).bytes, c.expected);
  }
  // The three times match the three timestamp lines, so the exception can only come from the list
  // of fileposes, which is one short.
  const vobsub::IndexText input{"A.idx", kTwoStreams};
  const std::vector<NewTime> three = {1, 2, 3};
  const std::vector<NewFilepos> two = {1, 2};
  EXPECT_THROW((void)EditIndex(input, {}, three, two), std::invalid_argument);
}

// The expected number is the chosen stream's place within its own input plus the stream counts of
// the inputs before it. For the third input's second stream that is 2 + 3 + 1 = 6.
TEST(MergedDefaultStream, CountsTheStreamsBefore) {
  struct Case {
    const char* name;
    // Counted from zero within the input, so 0 is a real choice and differs from std::nullopt. In
    // the last case the second input asks first, giving 1 + 2 = 3, and the third input's 0 is not
    // used.
    std::vector<std::optional<int>> defaults;  // per input
    // Runs in step with `defaults`: entry i is the number of streams in input i, whether or not
    // that input asks for a default.
    std::vector<int> stream_counts;
    std::optional<int> expected;
  };
  const Case cases[] = {
      {"none", {std::nullopt, std::nullopt}, {2, 3}, std::nullopt},
      {"the first input's", {1, std::nullopt}, {2, 3}, 1},
      {"after two streams", {std::nullopt, 0}, {2, 3}, 2},
      {"the third input's second", {std::nullopt, std::nullopt, 1}, {2, 3, 4}, 6},
      {"the first asking wins", {std::nullopt, 2, 0}, {1, 3, 1}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<InputEdits> inputs(c.defaults.size());
    // Only the default stream is set; the inputs' other edits stay as constructed.
    for (std::size_t i = 0; i < inputs.size(); ++i) inputs[i].default_stream = c.defaults[i];
    EXPECT_EQ(MergedDefaultStream(inputs, c.stream_counts), c.expected);
  }
}

}  // namespace
}  // namespace braidwell::edits
