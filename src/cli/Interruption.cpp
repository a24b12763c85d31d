/*
 * Keeps SIGINT and SIGTERM pending by blocking them on POSIX, so that the program can collect one
 * at a moment of its choosing; in the Windows branch no interruption is ever reported.
 */
#include "cli/Interruption.h"

#if !defined(_WIN32)
#include <signal.h>
#include <time.h>
#endif

namespace braidwell::cli {

#if defined(_WIN32)

InterruptionsHeld::InterruptionsHeld() = default;
InterruptionsHeld::~InterruptionsHeld() = default;
std::optional<int> TakeInterruption() { return std::nullopt; }

#else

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
  // Remembers whether the mask was changed, since the destructor acts only then.
  held_ = sigprocmask(SIG_BLOCK, &set, nullptr) == 0;
}

InterruptionsHeld::~InterruptionsHeld() {
  if (!held_) return;
  const sigset_t set = InterruptionSet();
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

std::optional<int> TakeInterruption() {
  sigset_t pending;
  if (sigpending(&pending) != 0) return std::nullopt;
  if (sigismember(&pending, SIGINT) != 1 && sigismember(&pending, SIGTERM) != 1) {
    return std::nullopt;
  }
  const sigset_t set = InterruptionSet();
  const timespec no_wait{};
  // The zero timeout makes this return at once, with -1 if nothing is left to take.
  const int taken = sigtimedwait(&set, nullptr, &no_wait);
  if (taken < 0) return std::nullopt;
  return taken;
}

#endif

}  // namespace braidwell::cli
