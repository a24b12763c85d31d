// What the commands return to the front end that started them.
#pragma once

#include <string>
#include <vector>

#include "core/Limits.h"
#include "core/Messages.h"

namespace braidwell {

// The totals of the input list after a list command.
struct ListSummary {
  int files = 0;
  int streams = 0;

  [[nodiscard]] std::string StatusText() const { return ListStatusText(files, streams); }
  // True when the player warning is to be shown.
  [[nodiscard]] bool ShowsWarning() const { return streams > kStreamWarningLimit; }
};

// The Load command's result: a refusal's message, or the list's new totals.
struct LoadOutcome {
  std::string refusal;  // empty when the paths were added
  ListSummary summary;
};

// How a mux command ended. The window has already shown it (the message box or
// the error report); a front end maps it to what it reports, such as an exit status.
struct MuxOutcome {
  enum class Kind {
    kDone,     // both outputs are in place
    kRefused,  // nothing was written; `text` is the message shown
    kFailed,   // `text` is the error report's text
  };
  Kind kind = Kind::kDone;
  std::string text;
  // What the user must know, one text a warning (core/Messages.h): the
  // arguments the batch mode skipped, then, after a mux that succeeded, its
  // warnings (which the final message has shown too).
  std::vector<std::string> warnings;
  // After a mux that succeeded, what each input's edits did, one text an
  // input ("B.idx: stream 1: language es"), shown before the warnings.
  std::vector<std::string> edits;
  // kDone: the outputs were written; not for a dry run, which writes nothing.
  bool wrote = true;
};

}  // namespace braidwell
