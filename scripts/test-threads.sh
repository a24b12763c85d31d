#!/usr/bin/env bash
# The engine's threads under ThreadSanitizer: builds the tests whose muxes
# and splits are large enough to copy on a second thread and to plan on a
# third (the one-pass, split, fault-injection, stress and console tests) and
# the test of the items two threads share, and runs them. Any report of a
# data race fails the run.
#   scripts/test-threads.sh [BUILD_DIR] [CMAKE ARGS...]   (default: build-tsan)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-tsan}

bash scripts/install-deps.sh

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRAIDWELL_SANITIZE_THREADS=ON \
  -DBRAIDWELL_BUILD_UI=OFF "${@:2}"
tests=(tests/mux/braidwell_mux_tests tests/split/braidwell_split_tests
  tests/faults/braidwell_fault_injection_tests tests/faults/braidwell_split_fault_tests
  tests/stress/braidwell_stress_tests tests/cli/braidwell_cli_tests tests/core/braidwell_core_tests
  tests/cli/braidwell_console_signal_tests)
targets=(braidwell-mux)
for test in "${tests[@]}"; do targets+=("$(basename "$test")"); done
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1"
for test in "${tests[@]}"; do
  echo "== $test"
  "$build/$test" --gtest_brief=1
done
