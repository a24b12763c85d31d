// The batch mode's lines on standard error and its exit status.
#include "mux/BatchReport.h"

#include <algorithm>

#include "core/ReportText.h"
#include "io/IoError.h"

namespace braidwell {

std::string MessageLine(std::string_view program, std::string_view text, bool to_terminal) {
  std::string line(text);
  // Works on the copy, so the caller's text keeps its carriage returns; "a\rb" becomes two lines.
  if (to_terminal) std::replace(line.begin(), line.end(), '\r', '\n');
  return std::string(program) + ": " + line + '\n';
}

std::string FailureLine(std::string_view program, const std::exception& failure) {
  // The path is empty for anything but an IoError, and the line then names no file.
  return FailureText(program, FailedPath(failure), failure.what()) + '\n';
}

std::string WarningLine(std::string_view program, std::string_view warning) {
  return std::string(program) + ": warning: " + std::string(warning) + '\n';
}

std::string FailedPath(const std::exception& failure) {
  // Casting the pointer gives null for another type, where casting the reference would throw.
  if (const auto* io = dynamic_cast<const IoError*>(&failure)) return io->path();
  return {};
}

int ExitStatus(MuxOutcome::Kind kind) {
  switch (kind) {
    case MuxOutcome::Kind::kDone:
      return 0;
    case MuxOutcome::Kind::kRefused:
      return 1;
    case MuxOutcome::Kind::kFailed:
      return 2;
  }
  // A kind without a case above counts as a failure.
  return 2;
}

}  // namespace braidwell
