// The edit dialog's fields, read into an input's edits by the console
// options' reader, given back for a dialog opened again, and what they do to
// the input's times.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "commands/InputEditFields.h"
#include "core/Errors.h"
#include "edits/EditOptions.h"
#include "support/Fixtures.h"
#include "support/PictureFixtures.h"

namespace braidwell::commands {
namespace {

// Each test fills EditFields with the text a user would type and has EditsOfFields turn it into
// InputEdits, with a frame size where one is needed. The results are held against an EditsSummary,
// an EditOptions given the matching option strings, or an EditsPreview of a real input.
// FieldsOfEdits goes the other way, and FieldsInForce sifts the text before any of it is read. A
// refusal is an EditOptionError, whose words must match what EditOptions says for the same choice,
// so no message is spelled out here.
TEST(EditFields, ReadAsTheConsoleOptionsAndGivenBack) {
  using edits::ForcedSubtitles;
  const vobsub::FrameSize pal{720, 576};
  struct Case {
    const char* name;
    EditFields fields;
    const char* summary;  // EditsSummary of what they read into
  };
  // Starts from default fields and lets the case change what it needs, so that a row of the table
  // can hold them as one expression.
  const auto fields = [](auto&& fill) {
    EditFields made;
    fill(made);
    return made;
  };
  const Case cases[] = {
      {"nothing", {}, ""},
      {"a language by name", fields([](EditFields& f) { f.language = "German"; }), "de"},
      {"name and default", fields([](EditFields& f) {
         f.name = "English (SDH)";
         f.make_default = true;
       }),
       "\"English (SDH)\", default"},
      {"shift and the PAL slow-down", fields([](EditFields& f) {
         f.shift = "-0.8s";
         // The summary expects 25 to 23.976, so this case rests on the place of that pair in
         // kFrameRatePresets: moving the presets about breaks it.
         f.fps_from = kFrameRatePresets[1].from;
         f.fps_to = kFrameRatePresets[1].to;
       }),
       "-0.800 s, 25 -> 23.976"},
      {"two sync points", fields([](EditFields& f) {
         f.sync_first = "00:01:00.000=00:01:00.500";
         f.sync_second = "01:00:00.000=01:00:02.000";
       }),
       "2 sync points"},
      {"forced only, fitted", fields([](EditFields& f) {
         f.forced = ForcedSubtitles::kForcedOnly;
         // The field is a bare yes or no. The 720x576 in the summary comes from the frame handed
         // to EditsOfFields.
         f.fit_frame = true;
       }),
       "forced only, into 720x576"},
      {"without forced", fields([](EditFields& f) { f.forced = ForcedSubtitles::kNoForced; }),
       "without forced"},
      {"each stream its own, the second the default", fields([](EditFields& f) {
         f.language = "fr";
         // The place in the list is the stream's number. Stream 0 has an empty language and so
         // adds none, stream 1 adds both: hence 1:it alone beside the input's own fr, but two
         // names.
         f.streams = {{"", "Director"}, {"Italian", "Italiano"}};
         f.default_stream = 1;
       }),
       "fr, 1:it, 0:\"Director\", 1:\"Italiano\", default 1"},
      {"the first stream the default by number",
       fields([](EditFields& f) { f.default_stream = 0; }), "default"},
      {"aligned, without forced", fields([](EditFields& f) {
         f.align = true;
         f.forced = ForcedSubtitles::kNoForced;
       }),
       "align to the first, without forced"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const edits::InputEdits read = EditsOfFields(c.fields, pal);
    EXPECT_EQ(EditsSummary(read), c.summary);
    // A dialog opened again shows fields that read into the same edits.
    const edits::InputEdits again = EditsOfFields(FieldsOfEdits(read), pal);
    EXPECT_EQ(EditsSummary(again), c.summary);
    // The summary can put different edits in the same words: "default" stands both for
    // make_default and for stream 0 chosen by number. Such values are therefore compared by
    // themselves too.
    EXPECT_EQ(again.time.shift_ms, read.time.shift_ms);
    EXPECT_EQ(again.time.sync.size(), read.time.sync.size());
    EXPECT_EQ(again.forced, read.forced);
    EXPECT_EQ(again.default_stream, read.default_stream);
    EXPECT_EQ(again.align.has_value(), read.align.has_value());
  }
}

TEST(EditFields, EachStreamsChoicesReadAsTheConsolesStreamPrefix) {
  EditFields fields;
  // Stream 0 has a language and no name, stream 1 a name and no language. An empty text makes no
  // edit, so one language and one name are expected below, not two of each.
  fields.streams = {{"German", ""}, {"", "Commentary"}};
  fields.default_stream = 1;
  const edits::InputEdits read = EditsOfFields(fields, std::nullopt);
  edits::EditOptions console;
  // The dialog was given the language's name and the console its code; both must end as the same
  // code.
  console.Add("--language", "0:de");
  console.Add("--name", "1:Commentary");
  console.Add("--default", "1");
  ASSERT_EQ(read.languages.size(), 1U);
  EXPECT_EQ(read.languages[0].stream, console.edits().languages[0].stream);
  EXPECT_EQ(read.languages[0].code, console.edits().languages[0].code);
  ASSERT_EQ(read.names.size(), 1U);
  EXPECT_EQ(read.names[0].stream, console.edits().names[0].stream);
  EXPECT_EQ(read.names[0].name, "Commentary");
  EXPECT_EQ(read.default_stream, console.edits().default_stream);
  // A stream the input lacks is refused when the mux checks the input, as the console's is.
  EXPECT_THROW(edits::CheckStreamChoices(read, 1, "A.idx"), edits::EditOptionError);
  // The choices name streams 0 and 1, so two streams are the fewest that will do; with a count of
  // 1, number 1 is already past the end.
  EXPECT_NO_THROW(edits::CheckStreamChoices(read, 2, "A.idx"));
}

// Each case joins the alignment with one time edit, first as console options to learn the
// refusal's words, then as fields, which must be refused in the same words.
TEST(EditFields, AnAlignmentGoesWithNoTimeEditAsTheConsoleSays) {
  struct Case {
    const char* name;
    const char* option;
    const char* value;
  };
  const Case cases[] = {{"a shift", "--shift", "-0.8s"},
                        {"a frame rate", "--fps", "25:23.976"},
                        {"a sync point", "--sync", "00:00:01.000=00:00:02.000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditFields fields;
    fields.align = true;
    const std::string value = c.value;
    // The option's name picks the field to fill, and the others stay empty, so the alignment meets
    // one time edit at a time. The string_view makes this a comparison of text, not of pointers.
    if (std::string_view(c.option) == "--shift") fields.shift = value;
    if (std::string_view(c.option) == "--fps") {
      // Cut at the first colon: "25:23.976" gives "25" for From and "23.976" for To.
      fields.fps_from = value.substr(0, value.find(':'));
      fields.fps_to = value.substr(value.find(':') + 1);
    }
    if (std::string_view(c.option) == "--sync") fields.sync_first = value;
    std::string console;
    try {
      edits::EditOptions options;
      options.Add(c.option, c.value);
      options.Add("--align", "");
    } catch (const edits::EditOptionError& refusal) {
      console = refusal.what();
    }
    // Had the console taken both options, there would be no message to hold the dialog to, so the
    // test ends here.
    ASSERT_FALSE(console.empty());
    try {
      static_cast<void>(EditsOfFields(fields, std::nullopt));
      // Reached when nothing was thrown. ADD_FAILURE notes the failure and goes on, so the
      // remaining cases still run.
      ADD_FAILURE() << "not refused";
    } catch (const edits::EditOptionError& refusal) {
      EXPECT_EQ(refusal.what(), console);
    }
  }
}

TEST(EditFields, UnderTheAlignmentTheTimeFieldsAskForNothing) {
  // Shift, From, To, first and second sync point: the order that kept and the vector compared at
  // the end follow as well.
  const std::vector<std::string> times{"-0.8s", "25", "23.976", "00:00:01.000=00:00:02.000",
                                       "00:10:00.000=00:10:03.000"};
  struct Case {
    const char* name;
    bool align;
    std::vector<std::string> kept;  // shift, frame rates, sync points as taken
  };
  const Case cases[] = {
      {"aligned: the time fields go", true, {"", "", "", "", ""}},
      {"not aligned: they stay", false, times},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditFields fields;
    // Not a time field, so it must come through in both cases; this catches a version that empties
    // too much.
    fields.language = "German";
    fields.align = c.align;
    fields.shift = times[0];
    fields.fps_from = times[1];
    fields.fps_to = times[2];
    fields.sync_first = times[3];
    fields.sync_second = times[4];
    // A shift together with sync points would be refused if read into edits, as the next test
    // shows. Here the fields are passed on as text, so all five can be filled at once.
    const EditFields taken = FieldsInForce(fields);
    EXPECT_EQ(taken.language, "German");
    EXPECT_EQ(taken.align, c.align);
    EXPECT_EQ((std::vector<std::string>{taken.shift, taken.fps_from, taken.fps_to, taken.sync_first,
                                        taken.sync_second}),
              c.kept);
  }
}

TEST(EditFields, WhatTheOptionsRefuseTheDialogRefusesWithTheirMessage) {
  struct Case {
    const char* name;
    EditFields fields;
  };
  EditFields language;
  language.language = "Klingon";
  EditFields rate;
  rate.fps_from = "25";
  // The option is built whenever From is filled, so the console is given "25:" with nothing after
  // the colon.
  rate.fps_to = "";
  EditFields both;
  both.shift = "1s";
  both.sync_first = "00:00:01.000=00:00:02.000";
  const Case cases[] = {{"an unknown language", language},
                        {"a frame rate without its To", rate},
                        {"a shift with a sync point", both}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same message as the console option's.
    std::string console;
    try {
      edits::EditOptions options;
      // An empty field adds no option, so the console gets just what the case filled in. No case
      // fills sync_second, and it is not passed on.
      if (!c.fields.language.empty()) options.Add("--language", c.fields.language);
      if (!c.fields.shift.empty()) options.Add("--shift", c.fields.shift);
      if (!c.fields.fps_from.empty())
        options.Add("--fps", c.fields.fps_from + ":" + c.fields.fps_to);
      if (!c.fields.sync_first.empty()) options.Add("--sync", c.fields.sync_first);
    } catch (const edits::EditOptionError& refusal) {
      console = refusal.what();
    }
    ASSERT_FALSE(console.empty());
    try {
      // The result is dropped on purpose: what counts is that the call throws.
      static_cast<void>(EditsOfFields(c.fields, std::nullopt));
      ADD_FAILURE() << "not refused";
    } catch (const edits::EditOptionError& refusal) {
      EXPECT_EQ(refusal.what(), console);
    }
  }
}

TEST(EditFields, ThePreviewShowsTheFirstAndLastTimesAndWhatGoes) {
  testing::TempDir dir;
  testing::PlainPicture forced;
  forced.forced = true;
  // Subtitles at seconds 1, 2 and 3, the middle one forced.
  const InputFacts input =
      ReadInputFacts(testing::WritePictureStreams(dir, "A", {{"en", {{}, forced, {}}}}));
  // Every expected preview below is worked out from these three times, so the test ends here if
  // the input was read otherwise.
  ASSERT_EQ(input.times, (std::vector<std::int64_t>{1000, 2000, 3000}));
  struct Case {
    const char* name;
    EditFields fields;
    const char* preview;
  };
  EditFields earlier;
  // 1000 - 1500 = -500 ms, 2000 becomes 500 and 3000 becomes 1500: one subtitle falls before zero.
  // The preview still shows it as the first, with its negative time.
  earlier.shift = "-1.5s";
  EditFields forced_only;
  // The subtitles at seconds 1 and 3 are not forced and go, which makes the 2. The times shown
  // stay those of the whole input's first and last, though both are left out.
  forced_only.forced = edits::ForcedSubtitles::kForcedOnly;
  EditFields slower;
  // Times grow by the ratio and are rounded to the nearest millisecond: 1000 gives 1042.708, shown
  // as 1.043, and 3000 gives 3128.125, shown as 3.128. The one forced subtitle is counted as left
  // out.
  slower.fps_from = "25";
  slower.fps_to = "23.976";
  slower.forced = edits::ForcedSubtitles::kNoForced;
  EditFields aligned;
  aligned.align = true;
  const Case cases[] = {
      {"no edit",
       {},
       "First subtitle: 00:00:01.000 -> 00:00:01.000\rLast subtitle: 00:00:03.000 -> "
       "00:00:03.000\rLeft out: 0 before 00:00:00"},
      {"earlier: one goes", earlier,
       "First subtitle: 00:00:01.000 -> -00:00:00.500\rLast subtitle: 00:00:03.000 -> "
       "00:00:01.500\rLeft out: 1 before 00:00:00"},
      {"forced only", forced_only,
       "First subtitle: 00:00:01.000 -> 00:00:01.000\rLast subtitle: 00:00:03.000 -> "
       "00:00:03.000\rLeft out: 0 before 00:00:00, 2 not forced"},
      // 25 / (24000 / 1001): 1.042708...
      {"slower, without forced", slower,
       "First subtitle: 00:00:01.000 -> 00:00:01.043\rLast subtitle: 00:00:03.000 -> "
       "00:00:03.128\rLeft out: 0 before 00:00:00, 1 forced"},
      // Its times are found only when the mux reads the first input.
      {"aligned", aligned,
       "First subtitle: 00:00:01.000 -> 00:00:01.000\rLast subtitle: 00:00:03.000 -> "
       "00:00:03.000\rLeft out: 0 before 00:00:00\rTimes: aligned to the first input's when "
       "muxed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EditsPreview(input, EditsOfFields(c.fields, std::nullopt)), c.preview);
  }
}

}  // namespace
}  // namespace braidwell::commands
