// The command-line options that edit one input (--language, --shift, --align
// and the others EditOptions::Add reads): their values read into InputEdits.
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "edits/InputEdits.h"

namespace braidwell::edits {

// A value an edit option refuses; what() is the user's message, naming the
// option and the value: "--language: xx names no language".
class EditOptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The edit options given for one input, read in the order written.
class EditOptions {
 public:
  // Whether `option` is one of the options read here.
  [[nodiscard]] static bool IsEditOption(std::string_view option);

  // Reads one option and its value ("" for --forced-only, --no-forced, and
  // --default without a stream) into the input's edits:
  //   --language [S:]CODE  stream S's (every stream's without S) language, CODE
  //                        as TwoLetterCode reads it;
  //   --name [S:]TEXT      the stream's alt: name, one line, not empty;
  //   --default [S]        stream S (0 without) becomes the merged default;
  //   --shift TIME         [+|-] then 1.5s, 800ms or H:MM:SS.mmm (up to three
  //                        decimals in each); not with --sync;
  //   --fps FROM:TO        two different rates of 23.976, 24, 25, 29.97, 30, 50,
  //                        59.94 and the names film (23.976), pal (25), ntsc
  //                        (29.97), any letter case; the NTSC rates are kept
  //                        exact (24000/1001 ...);
  //   --sync OLD=NEW       TIME=TIME, unsigned; at most twice, the old times
  //                        different; not with --shift;
  //   --forced-only, --no-forced  not both;
  //   --align              align the input to the mux's reference stream;
  //   --align-to PATH      align it to stream 0 of the pair at PATH instead
  //                        (the engine may name another); neither with
  //                        --shift, --fps or --sync, a later one overriding.
  // S is a stream number below kMaxStreams; whether the input has it is for
  // CheckStreamChoices. For --language, --name, --default, --shift and --fps a
  // later option overrides an earlier one. Throws EditOptionError for a bad
  // value or a clash, std::invalid_argument for an option not read here.
  void Add(std::string_view option, std::string_view value);

  [[nodiscard]] const InputEdits& edits() const noexcept { return edits_; }

 private:
  InputEdits edits_;
  bool shift_given_ = false;  // a --shift of 0 still rules out --sync
  // The first time edit and the alignment given, for a refusal to name.
  bool time_given_ = false;
  std::string time_option_;
  std::string align_option_;
};

// Throws EditOptionError when an edit of the input at `path`, which has
// `stream_count` streams, names a stream it lacks:
// "--language: A.idx has no stream 2 (its streams are 0 to 1)".
void CheckStreamChoices(const InputEdits& edits, int stream_count, std::string_view path);

// Throws EditOptionError when more than one input asks for the merged default
// stream: the merged pair has one.
void CheckOneDefault(std::span<const InputEdits> inputs);

}  // namespace braidwell::edits
