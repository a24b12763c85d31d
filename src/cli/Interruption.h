// SIGINT and SIGTERM in the console program (Ctrl+C and Ctrl+Break on a
// Windows console): blocked for the whole run, so that they wait until the
// program looks for them, which it does each time the
// window handles its messages (at least every 50 ms during a mux). The mux then
// unwinds like any failure would, its outputs under way removed on the way out.
#pragma once

#include <optional>

namespace braidwell::cli {

// Thrown by the console window when an interruption is waiting. Deliberately
// not a std::exception: a mux reports the failures it catches, and an
// interruption is no failure to report; it goes up to the program's exit.
struct Interrupted {
  int signal_number;
};

// Blocks SIGINT and SIGTERM for the process from now on: the run takes them
// when it looks (TakeInterruption). When it goes, the run is over and has
// taken its last look, so one that came since is dropped and they stay
// blocked until the process ends: let through, it would end a finished run by
// the signal, its outputs made. On Windows it notes Ctrl+C and Ctrl+Break
// instead of letting them end the process.
class InterruptionsHeld {
 public:
  InterruptionsHeld();
  ~InterruptionsHeld();
  InterruptionsHeld(const InterruptionsHeld&) = delete;
  InterruptionsHeld& operator=(const InterruptionsHeld&) = delete;

 private:
  bool held_ = false;
};

// Takes one waiting SIGINT or SIGTERM off the process, if there is one, and
// returns its number. Never waits.
[[nodiscard]] std::optional<int> TakeInterruption();

// The exit status of a program ended by `signal_number`: 128 + the number.
[[nodiscard]] constexpr int InterruptedStatus(int signal_number) { return 128 + signal_number; }

}  // namespace braidwell::cli
