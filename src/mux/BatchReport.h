// What a program that runs the batch mode writes for it: the lines on standard
// error, in one format for every front end, and the exit status of its outcome.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "mux/Outcomes.h"

namespace braidwell {

// "<program>: <text>\n" for a message. The text stays whole on its line for
// programs that read it; on a terminal each carriage return starts a new line,
// as a carriage return would otherwise overwrite the line.
[[nodiscard]] std::string MessageLine(std::string_view program, std::string_view text,
                                      bool to_terminal);

// "<program>: <file>: <report text>\n" for a failure that concerns a file,
// "<program>: <report text>\n" for any other.
[[nodiscard]] std::string FailureLine(std::string_view program, const std::exception& failure);

// "<program>: warning: <warning>\n".
[[nodiscard]] std::string WarningLine(std::string_view program, std::string_view warning);

// The file a failure concerns (an IoError's path), or an empty text.
[[nodiscard]] std::string FailedPath(const std::exception& failure);

// 0 after a mux, 1 after a refusal, 2 after a failure.
[[nodiscard]] int ExitStatus(MuxOutcome::Kind kind);

}  // namespace braidwell
