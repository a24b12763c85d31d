#!/usr/bin/env bash
# Builds the benchmarks and runs each once on a tiny workload, so that they keep
# building and running; no figure is checked.
#
#   bench/smoke.sh BUILD_DIR
set -euo pipefail
[[ $# -eq 1 ]] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBRAIDWELL_BUILD_BENCH=ON \
  -DBRAIDWELL_BUILD_UI=OFF -DBRAIDWELL_BUILD_TESTS=OFF -DBRAIDWELL_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target braidwell-mux braidwell-check braidwell-split braidwell-edit \
  braidwell-engine-bench braidwell-bench-workload
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
TMPDIR=$scratch "$build/bench/braidwell-engine-bench" --tiny --benchmark_min_time=0.01
BRAIDWELL_BENCH_DIR=$scratch "$root/bench/run-benchmarks.sh" --quick --no-peers "$build"
BRAIDWELL_BENCH_DIR=$scratch "$root/bench/check-benchmark.sh" --quick "$build"
BRAIDWELL_BENCH_DIR=$scratch "$root/bench/split-and-colours-benchmark.sh" --quick "$build"
BRAIDWELL_BENCH_DIR=$scratch "$root/bench/edits-benchmark.sh" --quick "$build"
BRAIDWELL_BENCH_DIR=$scratch "$root/bench/align-benchmark.sh" --quick "$build"
BRAIDWELL_BENCH_DIR=$scratch "$root/bench/season-benchmark.sh" --quick "$build"
