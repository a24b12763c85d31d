#!/usr/bin/env bash
# Whole-run benchmarks of two goals on a merge of two pairs (2 x 50 MiB):
#   - braidwell-split of the merged pair beside `cat` of its .sub;
#   - the mux that keeps every input's colours (the second input's palette
#     changed in an entry its pictures show) beside `braidwell-mux
#     --keep-palette` on the same inputs.
# Each pair of commands runs in turn, hot cache, outputs removed and the disk
# synced before every run outside the timing; it prints the medians and the
# median of the ratios of the runs taken together.
#
#   bench/split-and-colours-benchmark.sh [--quick] BUILD_DIR
#
# BUILD_DIR is a build configured with -DBRAIDWELL_BUILD_BENCH=ON and built
# (targets braidwell-mux, braidwell-split and braidwell-bench-workload). The
# pairs go to $BRAIDWELL_BENCH_DIR (default /tmp/braidwell-bench) and are
# deleted at the end. RUNS defaults to 15. --quick uses 1 MiB inputs and one
# run: it proves the script works and measures nothing.
set -euo pipefail

# shellcheck source=bench/timing.sh
source "$(dirname "$0")/timing.sh"
bench_arguments "[--quick] BUILD_DIR" 0 "src/cli/braidwell-mux src/cli/braidwell-split bench/braidwell-bench-workload" "$@"
mib=50
runs=${RUNS:-15}
(( quick )) && { mib=1; runs=1; }
mux=$build/src/cli/braidwell-mux
split=$build/src/cli/braidwell-split
make_workload=$build/bench/braidwell-bench-workload

work=${BRAIDWELL_BENCH_DIR:-/tmp/braidwell-bench}/goals-$$
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
mapfile -t inputs < <("$make_workload" "$work" 2 "$mib")
# The second input shows slot 1 in another colour: every one of its pictures
# has a colour byte rewritten when the colours are kept.
sed -i -E 's/^(palette: [0-9a-fA-F]+, )[0-9a-fA-F]+/\1ffee00/' "${inputs[1]}"
"$mux" --keep-palette -o "$work/merged.idx" "${inputs[@]}" >/dev/null 2>&1
mkdir -p "$work/split" "$work/mux"

tool_split() { "$split" -o "$work/split" "$work/merged.idx" >/dev/null; }
tool_cat() { cat "$work/merged.sub" >"$work/cat.out"; }
tool_colours() { "$mux" -o "$work/mux/colours.idx" "${inputs[@]}" >/dev/null 2>&1; }
tool_keep() { "$mux" --keep-palette -o "$work/mux/keep.idx" "${inputs[@]}" >/dev/null 2>&1; }

clean_outputs() { rm -f "$work"/split/* "$work"/mux/* "$work/cat.out"; }

echo "2 x $mib MiB merge"
compare split cat
compare colours keep
