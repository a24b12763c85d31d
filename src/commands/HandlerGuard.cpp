// The guard between the toolkit and the program's handlers.
#include "commands/HandlerGuard.h"

#include <cstdio>
#include <new>
#include <stdexcept>

namespace braidwell::commands {
namespace {

constexpr char kOutOfMemory[] = "Out of memory";
constexpr char kUnexpected[] = "Unexpected failure";

// The last resort when even the report failed: a line on standard error,
// written without allocating.
void WriteToStandardError(const char* message) noexcept {
  std::fputs("braidwell: ", stderr);
  std::fputs(message, stderr);
  std::fputs("\n", stderr);
  std::fflush(stderr);
}

}  // namespace

void ReportEscaped(const std::exception_ptr& failure, const FailureReport& report) noexcept {
  const char* message = kUnexpected;
  try {
    try {
      std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
      message = kOutOfMemory;
      report(std::runtime_error(kOutOfMemory));
    } catch (const std::exception& thrown) {
      message = thrown.what();
      report(thrown);
    } catch (...) {
      report(std::runtime_error(kUnexpected));
    }
  } catch (const std::bad_alloc&) {
    WriteToStandardError(message);
  } catch (...) {
    WriteToStandardError(message);
  }
}

}  // namespace braidwell::commands
