// Input edits built a field at a time for the tests' tables, so that a row
// names only what it sets.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "edits/InputEdits.h"

namespace braidwell::edits::testing {

struct Edits {
  InputEdits value;

  Edits& Language(StreamChoice stream, std::string code) {
    value.languages.push_back({stream, std::move(code)});
    return *this;
  }
  Edits& Name(StreamChoice stream, std::string name) {
    value.names.push_back({stream, std::move(name)});
    return *this;
  }
  Edits& Default(int stream) {
    value.default_stream = stream;
    return *this;
  }
  Edits& Shift(std::int64_t ms) {
    value.time.shift_ms = ms;
    return *this;
  }
  Edits& Fps(double from, double to) {
    value.time.frame_rate = FrameRateChange{from, to};
    return *this;
  }
  Edits& Sync(std::int64_t old_ms, std::int64_t new_ms) {
    value.time.sync.push_back({old_ms, new_ms});
    return *this;
  }
  Edits& Forced(ForcedSubtitles forced) {
    value.forced = forced;
    return *this;
  }
};

}  // namespace braidwell::edits::testing
