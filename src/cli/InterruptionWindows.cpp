// Ctrl+C and Ctrl+Break on a Windows console: a console control handler, which
// the system calls on a thread of its own, notes the event, and the program
// takes it when it looks, as it takes a held-back signal on POSIX. Ctrl+C
// counts as SIGINT (exit status 130), Ctrl+Break as SIGTERM (143).
#include <windows.h>

#include <atomic>
#include <csignal>

#include "cli/Interruption.h"

namespace braidwell::cli {
namespace {

// What the handler noted and the program has not taken yet, 0 for nothing.
// The system's side of the process, like a pending signal: the handler can
// reach nothing else.
std::atomic<int> waiting_interruption{0};

BOOL WINAPI NoteInterruption(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      waiting_interruption = SIGINT;
      return TRUE;
    case CTRL_BREAK_EVENT:
      waiting_interruption = SIGTERM;
      return TRUE;
    default:
      return FALSE;  // closing the console, logging off: the system's way
  }
}

}  // namespace

InterruptionsHeld::InterruptionsHeld() {
  held_ = ::SetConsoleCtrlHandler(NoteInterruption, TRUE) != 0;
}

InterruptionsHeld::~InterruptionsHeld() {
  // The handler stays: a Ctrl+C from now on finds a finished run.
  if (held_) waiting_interruption.store(0);
}

std::optional<int> TakeInterruption() {
  const int taken = waiting_interruption.exchange(0);
  if (taken == 0) return std::nullopt;
  return taken;
}

}  // namespace braidwell::cli
