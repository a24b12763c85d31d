// SIGINT and SIGTERM held back with the signal mask, and taken with sigtimedwait.
#include <signal.h>
#include <time.h>

#include "cli/Interruption.h"

namespace braidwell::cli {
namespace {

sigset_t InterruptionSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

InterruptionsHeld::InterruptionsHeld() {
  const sigset_t set = InterruptionSet();
  // Threads started later inherit this mask, so the object must exist before them.
  held_ = sigprocmask(SIG_BLOCK, &set, nullptr) == 0;
}

InterruptionsHeld::~InterruptionsHeld() {
  if (!held_) return;
  // Takes one signal per pass until none is pending, since SIGINT and SIGTERM can both wait. The
  // mask itself is left blocked.
  while (TakeInterruption()) {
  }
}

std::optional<int> TakeInterruption() {
  sigset_t pending;
  if (sigpending(&pending) != 0) return std::nullopt;
  if (sigismember(&pending, SIGINT) != 1 && sigismember(&pending, SIGTERM) != 1) {
    return std::nullopt;
  }
  const sigset_t set = InterruptionSet();
  const timespec no_wait{};
  // Takes a single signal; if both are pending, the other stays for the next call.
  const int taken = sigtimedwait(&set, nullptr, &no_wait);
  if (taken < 0) return std::nullopt;
  return taken;
}

}  // namespace braidwell::cli
