// The values of the options that edit an input: what each reads into the edits,
// and the exact message of every refusal.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "edits/EditOptions.h"
#include "edits/EditsBuilder.h"
#include "support/ExpectThrow.h"

namespace braidwell::edits {
namespace {

using testing::Edits;
using Options = std::vector<std::pair<std::string, std::string>>;

// Hands the pairs to one EditOptions in the order given, so each option meets the state the
// earlier ones left. That order decides which of two defaults stays and how the languages are
// listed. A refusal leaves as an exception, so a caller that expects good values fails on it by
// itself.
EditOptions Read(const Options& options) {
  EditOptions read;
  for (const auto& [option, value] : options) read.Add(option, value);
  return read;
}

// The expected edits are set directly through the builder, without parsing any text, so a mistake
// in reading a value cannot appear on both sides of the comparison. The clock row, for example,
// expects 1:02:03.004 with a minus as -(3600000 + 120000 + 3000 + 4) = -3723004 ms.
TEST(EditOptions, GoodValues) {
  struct Case {
    const char* name;
    Options options;
    // A row that expects no edit leaves this default-built: the shift of 0ms must give the same
    // edits as no option.
    InputEdits expected;
  };
  // 24000 / 1001 is about 23.976024, so a rate read literally as 23.976 would fail the comparison
  // below: the short forms on the command line must turn into the exact fractions.
  const double kFilm = 24000.0 / 1001;
  const double kNtsc = 30000.0 / 1001;
  const Case cases[] = {
      // Languages: codes and names, every stream or one.
      {"code", {{"--language", "it"}}, Edits().Language(std::nullopt, "it").value},
      {"three letters", {{"--language", "1:GER"}}, Edits().Language(1, "de").value},
      {"a name", {{"--language", "0:Norwegian Bokmal"}}, Edits().Language(0, "nb").value},
      {"in order",
       {{"--language", "fr"}, {"--language", "2:iw"}},
       Edits().Language(std::nullopt, "fr").Language(2, "he").value},
      // Names: the text after the stream as it is, colons and blanks included.
      {"name", {{"--name", "Italiano"}}, Edits().Name(std::nullopt, "Italiano").value},
      {"name of a stream",
       {{"--name", "3: Director: notes"}},
       Edits().Name(3, " Director: notes").value},
      {"a colon first is text", {{"--name", ":)"}}, Edits().Name(std::nullopt, ":)").value},
      // The default stream.
      {"default", {{"--default", ""}}, Edits().Default(0).value},
      {"default stream", {{"--default", "2"}}, Edits().Default(2).value},
      {"later default wins", {{"--default", "2"}, {"--default", "1"}}, Edits().Default(1).value},
      // Shifts in each form.
      {"seconds", {{"--shift", "+1.5s"}}, Edits().Shift(1500).value},
      {"milliseconds", {{"--shift", "-800ms"}}, Edits().Shift(-800).value},
      {"unsigned", {{"--shift", "2s"}}, Edits().Shift(2000).value},
      {"clock", {{"--shift", "-1:02:03.004"}}, Edits().Shift(-3723004).value},
      {"clock, one decimal", {{"--shift", "0:00:01.5"}}, Edits().Shift(1500).value},
      {"clock without decimals", {{"--shift", "10:00:00"}}, Edits().Shift(36000000).value},
      {"zero", {{"--shift", "0ms"}}, {}},
      // Frame rates: numbers and names, the NTSC ones exact.
      {"pal to film", {{"--fps", "25:23.976"}}, Edits().Fps(25, kFilm).value},
      {"names", {{"--fps", "NTSC:pal"}}, Edits().Fps(kNtsc, 25).value},
      {"59.94 to 50", {{"--fps", "59.94:50"}}, Edits().Fps(60000.0 / 1001, 50).value},
      // Sync points.
      {"one sync", {{"--sync", "10s=12.5s"}}, Edits().Sync(10000, 12500).value},
      {"two syncs",
       {{"--sync", "0:01:00.000=0:01:02.000"}, {"--sync", "5000ms=4s"}},
       Edits().Sync(60000, 62000).Sync(5000, 4000).value},
      {"sync and fps",
       {{"--fps", "film:pal"}, {"--sync", "1s=2s"}},
       Edits().Fps(kFilm, 25).Sync(1000, 2000).value},
      // Forced subtitles.
      {"forced only", {{"--forced-only", ""}}, Edits().Forced(ForcedSubtitles::kForcedOnly).value},
      {"no forced twice",
       {{"--no-forced", ""}, {"--no-forced", ""}},
       Edits().Forced(ForcedSubtitles::kNoForced).value},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Held by value because the EditOptions that Read returns is gone after this statement; a
    // reference into it could dangle.
    const InputEdits edits = Read(c.options).edits();
    const InputEdits& expected = c.expected;
    // The sizes must agree before the loop indexes both lists with one counter. A mismatch ends
    // the whole test here, so the rows after it do not run.
    ASSERT_EQ(edits.languages.size(), expected.languages.size());
    for (std::size_t i = 0; i < edits.languages.size(); ++i) {
      // The order counts as well as the content: in the row with fr and then 2:iw, the entry for
      // every stream must come before the one for stream 2.
      EXPECT_EQ(edits.languages[i].stream, expected.languages[i].stream);
      EXPECT_EQ(edits.languages[i].code, expected.languages[i].code);
    }
    ASSERT_EQ(edits.names.size(), expected.names.size());
    for (std::size_t i = 0; i < edits.names.size(); ++i) {
      EXPECT_EQ(edits.names[i].stream, expected.names[i].stream);
      EXPECT_EQ(edits.names[i].name, expected.names[i].name);
    }
    // Every row checks all the fields, not just those its options name, so an option that also
    // disturbs another field is caught.
    EXPECT_EQ(edits.default_stream, expected.default_stream);
    EXPECT_EQ(edits.time.shift_ms, expected.time.shift_ms);
    // Once both sides are known to agree on having a rate, testing one of them is enough to
    // dereference both.
    ASSERT_EQ(edits.time.frame_rate.has_value(), expected.time.frame_rate.has_value());
    if (edits.time.frame_rate) {
      EXPECT_DOUBLE_EQ(edits.time.frame_rate->from, expected.time.frame_rate->from);
      EXPECT_DOUBLE_EQ(edits.time.frame_rate->to, expected.time.frame_rate->to);
    }
    // Sync points are kept in the order given and not sorted by time: the row with two expects
    // 60000 ms first and 5000 ms second.
    ASSERT_EQ(edits.time.sync.size(), expected.time.sync.size());
    for (std::size_t i = 0; i < edits.time.sync.size(); ++i) {
      EXPECT_EQ(edits.time.sync[i].old_ms, expected.time.sync[i].old_ms);
      EXPECT_EQ(edits.time.sync[i].new_ms, expected.time.sync[i].new_ms);
    }
    EXPECT_EQ(edits.forced, expected.forced);
  }
}

// Refusals come from Add itself, at the offending option, and the message quotes the value as
// typed; an empty value therefore leaves two blanks in a row, or two colons. Where two options
// exclude each other, such as --shift and --sync, the one given later is refused, whichever it is.
TEST(EditOptions, BadValuesAreRefusedByName) {
  struct Case {
    Options options;  // the last one is refused
    const char* message;
  };
  // Some rows guard less obvious rules. A stream number too long for a 32-bit integer gets the
  // same range message as 99. A shift of +0s still excludes --sync although it moves nothing, so
  // having been given must be remembered apart from the value. Old sync times are compared as
  // times, not text: 1s and 1000ms are the same point.
  const Case cases[] = {
      // Languages.
      {{{"--language", "xx"}}, "--language: xx names no language"},
      {{{"--language", "1:Klingon"}}, "--language: 1:Klingon names no language"},
      {{{"--language", "x:de"}}, "--language: x:de names no language"},
      {{{"--language", ""}}, "--language:  names no language"},
      {{{"--language", "99:de"}}, "--language: 99:de: an input's streams are 0 to 98"},
      {{{"--language", "12345678901:de"}},
       "--language: 12345678901:de: an input's streams are 0 to 98"},
      // Names.
      {{{"--name", ""}}, "--name: : the name is empty"},
      {{{"--name", "2:"}}, "--name: 2:: the name is empty"},
      {{{"--name", "one\ntwo"}}, "--name: a name is one line"},
      // The default stream.
      {{{"--default", "x"}}, "--default: x is not a stream number"},
      {{{"--default", "-1"}}, "--default: -1 is not a stream number"},
      {{{"--default", "150"}}, "--default: 150: an input's streams are 0 to 98"},
      // Shifts.
      {{{"--shift", "1.5"}},
       "--shift: 1.5 is not a time (1.5s, 800ms or H:MM:SS.mmm, after + or -)"},
      {{{"--shift", "1.5ms"}},
       "--shift: 1.5ms is not a time (1.5s, 800ms or H:MM:SS.mmm, after + or -)"},
      {{{"--shift", "+-1s"}},
       "--shift: +-1s is not a time (1.5s, 800ms or H:MM:SS.mmm, after + or -)"},
      {{{"--shift", "1.2345s"}},
       "--shift: 1.2345s is not a time (1.5s, 800ms or H:MM:SS.mmm, after + or -)"},
      {{{"--shift", "0:60:00.000"}},
       "--shift: 0:60:00.000 is not a time (1.5s, 800ms or H:MM:SS.mmm, after + or -)"},
      {{{"--shift", "1:2:03.000"}},
       "--shift: 1:2:03.000 is not a time (1.5s, 800ms or H:MM:SS.mmm, after + or -)"},
      {{{"--shift", "00:01:02:003"}},
       "--shift: 00:01:02:003 is not a time (1.5s, 800ms or H:MM:SS.mmm, after + or -)"},
      {{{"--shift", " 1s"}},
       "--shift:  1s is not a time (1.5s, 800ms or H:MM:SS.mmm, after + or -)"},
      {{{"--sync", "1s=2s"}, {"--shift", "+0s"}}, "--shift: +0s cannot go with --sync"},
      // Frame rates.
      {{{"--fps", "26:25"}},
       "--fps: 26:25 is not a frame-rate change (rates: 23.976, 24, 25, 29.97, 30, 50, 59.94, "
       "film, pal, ntsc)"},
      {{{"--fps", "25:25"}},
       "--fps: 25:25 is not a frame-rate change (rates: 23.976, 24, 25, 29.97, 30, 50, 59.94, "
       "film, pal, ntsc)"},
      {{{"--fps", "pal:25"}},
       "--fps: pal:25 is not a frame-rate change (rates: 23.976, 24, 25, 29.97, 30, 50, 59.94, "
       "film, pal, ntsc)"},
      {{{"--fps", "25"}},
       "--fps: 25 is not a frame-rate change (rates: 23.976, 24, 25, 29.97, 30, 50, 59.94, "
       "film, pal, ntsc)"},
      {{{"--fps", "25:24:23.976"}},
       "--fps: 25:24:23.976 is not a frame-rate change (rates: 23.976, 24, 25, 29.97, 30, 50, "
       "59.94, film, pal, ntsc)"},
      // Sync points.
      {{{"--sync", "10s"}}, "--sync: 10s is not OLD=NEW (times as 1.5s, 800ms or H:MM:SS.mmm)"},
      {{{"--sync", "10s=-1s"}},
       "--sync: 10s=-1s is not OLD=NEW (times as 1.5s, 800ms or H:MM:SS.mmm)"},
      {{{"--sync", "1s=2s=3s"}},
       "--sync: 1s=2s=3s is not OLD=NEW (times as 1.5s, 800ms or H:MM:SS.mmm)"},
      {{{"--shift", "+0s"}, {"--sync", "1s=2s"}}, "--sync: 1s=2s cannot go with --shift"},
      {{{"--sync", "1s=2s"}, {"--sync", "1000ms=3s"}},
       "--sync: 1000ms=3s: the sync point before has the same old time"},
      {{{"--sync", "1s=2s"}, {"--sync", "5s=6s"}, {"--sync", "9s=9s"}},
       "--sync: 9s=9s: a third sync point; give one or two"},
      // Forced subtitles.
      {{{"--forced-only", ""}, {"--no-forced", ""}},
       "--forced-only and --no-forced cannot go together"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EditOptions read;
    // Stops one short of the end, so a row with a single option adds nothing here. These calls
    // stand outside the expectation below: if an earlier option is refused, the test fails instead
    // of passing on the wrong throw.
    for (std::size_t i = 0; i + 1 < c.options.size(); ++i) {
      read.Add(c.options[i].first, c.options[i].second);
    }
    EXPECT_THROW_MSG(read.Add(c.options.back().first, c.options.back().second), EditOptionError,
                     c.message);
  }
}

// Reading accepts stream numbers up to 98 without knowing the input; only this later check has the
// stream count. Numbers run from 0 to the count less one, so with 2 streams 1 passes and 2 is
// refused. Choices that name no stream pass even with a single one.
TEST(EditOptions, StreamsPastTheInputs) {
  struct Case {
    const char* name;
    Options options;
    int stream_count;
    const char* message;  // nullptr: accepted
  };
  const Case cases[] = {
      {"every stream", {{"--language", "de"}, {"--name", "x"}}, 1, nullptr},
      {"the last stream", {{"--language", "1:de"}, {"--default", "1"}}, 2, nullptr},
      {"language",
       {{"--language", "2:de"}},
       2,
       "--language: A.idx has no stream 2 (its streams are 0 to 1)"},
      {"name", {{"--name", "1:x"}}, 1, "--name: A.idx has no stream 1 (its stream is 0)"},
      {"default",
       {{"--default", "3"}},
       3,
       "--default: A.idx has no stream 3 (its streams are 0 to 2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Kept in a named variable so that its edits stay valid during the check, and read outside the
    // expectations so that only the check can supply the expected throw.
    const EditOptions read = Read(c.options);
    if (c.message == nullptr) {
      EXPECT_NO_THROW(CheckStreamChoices(read.edits(), c.stream_count, "A.idx"));
    } else {
      EXPECT_THROW_MSG(CheckStreamChoices(read.edits(), c.stream_count, "A.idx"), EditOptionError,
                       c.message);
    }
  }
}

// The check looks across all inputs at once, which reading one input's options cannot do. Inputs
// without a default do not count, and a single one with a default is accepted wherever it stands.
TEST(EditOptions, OneInputGivesTheDefault) {
  std::vector<InputEdits> inputs(3);
  // Stream 0 is a real choice and not the same as none: the refusal below counts this input as one
  // of its 2.
  inputs[1].default_stream = 0;
  EXPECT_NO_THROW(CheckOneDefault(inputs));
  inputs[2].default_stream = 1;
  EXPECT_THROW_MSG(CheckOneDefault(inputs), EditOptionError,
                   "--default: given for 2 inputs; the merged pair has one default stream");
}

TEST(EditOptions, KnowsItsOptions) {
  for (const char* option : {"--language", "--name", "--default", "--shift", "--fps", "--sync",
                             "--forced-only", "--no-forced"}) {
    EXPECT_TRUE(EditOptions::IsEditOption(option)) << option;
  }
  // Names match whole and exactly: neither a shortened form, nor one without its dashes, nor an
  // empty string is taken.
  for (const char* option : {"-o", "--keep-palette", "--lang", "language", ""}) {
    EXPECT_FALSE(EditOptions::IsEditOption(option)) << option;
  }
  EditOptions read;
  // A name that is no edit option is refused with std::invalid_argument, so callers sort options
  // with IsEditOption before they call Add.
  EXPECT_THROW(read.Add("--keep-palette", ""), std::invalid_argument);
}

}  // namespace
}  // namespace braidwell::edits
