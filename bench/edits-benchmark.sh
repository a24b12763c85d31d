#!/usr/bin/env bash
# Whole-run benchmarks of the stream edits on a merge of two pairs (2 x 50 MiB):
#   - the mux with every input moved in time (a frame-rate change and a
#     shift) beside the same mux without edits, and beside `cat` of the inputs;
#   - braidwell-edit of one pair (the same edits) beside `cat` of its .sub.
# Each pair of commands runs in turn, hot cache, outputs removed and the disk
# synced before every run outside the timing; it prints the medians and the
# median of the ratios of the runs taken together.
#
#   bench/edits-benchmark.sh [--quick] BUILD_DIR
#
# BUILD_DIR is a build configured with -DBRAIDWELL_BUILD_BENCH=ON and built
# (targets braidwell-mux, braidwell-edit and braidwell-bench-workload). The
# pairs go to $BRAIDWELL_BENCH_DIR (default /tmp/braidwell-bench) and are
# deleted at the end. RUNS defaults to 15. --quick uses 1 MiB inputs and one
# run: it proves the script works and measures nothing.
set -euo pipefail

# shellcheck source=bench/timing.sh
source "$(dirname "$0")/timing.sh"
bench_arguments "[--quick] BUILD_DIR" 0 "src/cli/braidwell-mux src/cli/braidwell-edit bench/braidwell-bench-workload" "$@"
mib=50
runs=${RUNS:-15}
(( quick )) && { mib=1; runs=1; }
mux=$build/src/cli/braidwell-mux
edit=$build/src/cli/braidwell-edit
make_workload=$build/bench/braidwell-bench-workload

work=${BRAIDWELL_BENCH_DIR:-/tmp/braidwell-bench}/edits-$$
mkdir -p "$work/out"
trap 'rm -rf "$work"' EXIT
mapfile -t inputs < <("$make_workload" "$work" 2 "$mib")
first_sub=${inputs[0]%.idx}.sub
second_sub=${inputs[1]%.idx}.sub

tool_edited() {
  "$mux" -o "$work/out/edited.idx" --fps 25:23.976 --shift +1.2s "${inputs[0]}" \
    --fps pal:film --shift -0.5s "${inputs[1]}" >/dev/null 2>&1
}
tool_plain() { "$mux" -o "$work/out/plain.idx" "${inputs[@]}" >/dev/null 2>&1; }
tool_cat() { cat "$first_sub" "$second_sub" >"$work/out/cat.sub"; }
tool_edit() {
  "$edit" -o "$work/out/one.idx" --fps 25:23.976 --shift +1.2s "${inputs[0]}" >/dev/null 2>&1
}
tool_cat_one() { cat "$first_sub" >"$work/out/cat-one.sub"; }

clean_outputs() { rm -f "$work"/out/*; }

echo "2 x $mib MiB merge"
compare edited plain
compare edited cat
compare edit cat_one
