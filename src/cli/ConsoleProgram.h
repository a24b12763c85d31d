// The console program braidwell-mux: the batch mode without a window.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace braidwell::cli {

// Runs braidwell-mux with `arguments` (without the program's name) and returns
// its exit status: 0 after a mux (the two output names on `out`), 1 after a
// refusal or a usage error, 2 after a failure, 128 + the signal's number when
// SIGINT or SIGTERM came (the caller holds them back: InterruptionsHeld), with
// whatever the mux created removed.
[[nodiscard]] int RunConsole(const std::vector<std::string>& arguments, std::ostream& out,
                             std::ostream& err, bool err_is_terminal);

}  // namespace braidwell::cli
