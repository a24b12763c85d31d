// The one guard between the toolkit and the program: whatever a window's
// handler throws is shown as that window's error report, never let out into
// the toolkit's code, which would end the program.
#pragma once

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace braidwell::commands {

// Shows a failure that escaped a handler, as the window shows its failures.
using FailureReport = std::function<void(const std::exception& failure)>;

// The message a user is shown for `failure`, thrown by a handler: "Out of
// memory" for std::bad_alloc, its own for any other std::exception (which
// goes to the report as it is, so that a file's failure still names its
// file), "Unexpected failure" for anything else. Calls `report` with it; when
// the report throws in turn, the message goes to standard error instead.
// Never throws.
void ReportEscaped(const std::exception_ptr& failure, const FailureReport& report) noexcept;

// Runs `handler`, an entry point from the toolkit into the program, and
// returns its result; when it throws, the failure goes to `report`
// (ReportEscaped) and `fallback` is returned. Never throws.
template <typename Handler, typename Result = std::invoke_result_t<Handler&>>
requires(!std::is_void_v<Result>) Result
    RunHandler(const FailureReport& report, Handler&& handler, Result fallback)
noexcept {
  try {
    return std::forward<Handler>(handler)();
  } catch (...) {
    ReportEscaped(std::current_exception(), report);
  }
  return fallback;
}

// The same for a handler that returns nothing.
template <typename Handler>
requires std::is_void_v<std::invoke_result_t<Handler&>>
void RunHandler(const FailureReport& report, Handler&& handler) noexcept {
  try {
    std::forward<Handler>(handler)();
  } catch (...) {
    ReportEscaped(std::current_exception(), report);
  }
}

}  // namespace braidwell::commands
