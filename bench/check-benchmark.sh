#!/usr/bin/env bash
# Whole-run benchmark of braidwell-check on one large pair: wall time beside
# `cat` reading the same two files (runs in turn, hot cache, median of RUNS
# runs), and peak resident memory by /usr/bin/time -v.
#
#   bench/check-benchmark.sh [--quick] BUILD_DIR [SUB_MIB]
#
# BUILD_DIR is a build configured with -DBRAIDWELL_BUILD_BENCH=ON and built
# (targets braidwell-check and braidwell-bench-workload). SUB_MIB (default
# 1024) sizes the .sub; the pair goes to $BRAIDWELL_BENCH_DIR (default
# /tmp/braidwell-bench) and is deleted at the end. RUNS defaults to 9. --quick
# uses a 1 MiB pair and one run: it proves the script works and measures nothing.
set -euo pipefail

# shellcheck source=bench/timing.sh
source "$(dirname "$0")/timing.sh"
bench_arguments "[--quick] BUILD_DIR [SUB_MIB]" 1 "src/cli/braidwell-check bench/braidwell-bench-workload" "$@"
mib=${extra_args[0]:-1024}
runs=${RUNS:-9}
(( quick )) && { mib=1; runs=1; }
check=$build/src/cli/braidwell-check
make_workload=$build/bench/braidwell-bench-workload
if [[ ! -x /usr/bin/time ]]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq && apt-get install -y -qq time >/dev/null
fi

work=${BRAIDWELL_BENCH_DIR:-/tmp/braidwell-bench}/check-$$
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
idx=$("$make_workload" "$work" 1 "$mib")
sub=${idx%.idx}.sub

"$check" "$idx" >/dev/null  # warm the cache; the pair has no problem
cat "$idx" "$sub" >/dev/null
check_times=() cat_times=()
for (( r = 0; r < runs; r++ )); do
  start=$EPOCHREALTIME; "$check" "$idx" >/dev/null; end=$EPOCHREALTIME
  check_times+=("$(elapsed_ms "$start" "$end")")
  start=$EPOCHREALTIME; cat "$idx" "$sub" >/dev/null; end=$EPOCHREALTIME
  cat_times+=("$(elapsed_ms "$start" "$end")")
done
check_ms=$(printf '%s\n' "${check_times[@]}" | median)
cat_ms=$(printf '%s\n' "${cat_times[@]}" | median)
peak=$(/usr/bin/time -v "$check" "$idx" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }')
printf '%-8s %9s %9s %7s %12s\n' sub_MiB check_ms cat_ms ratio check_KiB
printf '%-8d %9.1f %9.1f %7.2f %12d\n' "$mib" "$check_ms" "$cat_ms" \
  "$(awk -v a="$check_ms" -v b="$cat_ms" 'BEGIN { print a / b }')" "$peak"
echo "runs (ms): check ${check_times[*]} | cat ${cat_times[*]}"
