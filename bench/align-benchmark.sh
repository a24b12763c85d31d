#!/usr/bin/env bash
# Whole-run benchmark of the alignment on a merge of two pairs (2 x 50 MiB):
# the mux with the second input aligned to the first (--align) beside the
# same mux without it, and beside the mux given the change it finds by hand
# (--shift), which moves the pictures as the alignment does. The pair of commands runs in turn, hot cache, outputs
# removed and the disk synced before every run outside the timing; it prints
# the medians and the median of the ratios of the runs taken together, and
# the alignment's report line. Each index names 1,000 subtitles, as a film has.
#
#   bench/align-benchmark.sh [--quick] BUILD_DIR
#
# BUILD_DIR is a build configured with -DBRAIDWELL_BUILD_BENCH=ON and built
# (targets braidwell-mux and braidwell-bench-workload). The pairs go to
# $BRAIDWELL_BENCH_DIR (default /tmp/braidwell-bench) and are deleted at the
# end. RUNS defaults to 15. --quick uses 1 MiB inputs and one run: it proves
# the script works and measures nothing.
set -euo pipefail

# shellcheck source=bench/timing.sh
source "$(dirname "$0")/timing.sh"
bench_arguments "[--quick] BUILD_DIR" 0 "src/cli/braidwell-mux bench/braidwell-bench-workload" "$@"
mib=50
runs=${RUNS:-15}
(( quick )) && { mib=1; runs=1; }
mux=$build/src/cli/braidwell-mux
make_workload=$build/bench/braidwell-bench-workload

work=${BRAIDWELL_BENCH_DIR:-/tmp/braidwell-bench}/align-$$
mkdir -p "$work/out"
trap 'rm -rf "$work"' EXIT
# A film's 1,000 subtitles, as a stream aligned is (the rest of the packs unnamed).
mapfile -t inputs < <("$make_workload" "$work" 2 "$mib" 1000)
# The workload's subtitles come once a second, which any offset matches (an
# alignment refuses them): both indexes get the same uneven times instead,
# 1 to 3 s apart, the second's 1.5 s later.
retime() {
  awk -v by="$2" 'BEGIN { t = 1000; srand(7) }
    /^timestamp: / {
      t += 1000 + int(rand() * 2000); ms = t + by
      printf "timestamp: %02d:%02d:%02d:%03d,%s\r\n", ms / 3600000, ms / 60000 % 60,
        ms / 1000 % 60, ms % 1000, substr($0, index($0, ",") + 1, length($0) - index($0, ",") - 1)
      next }
    { print }' "$1" >"$1.new"
  mv "$1.new" "$1"
}
retime "${inputs[0]}" 0
retime "${inputs[1]}" 1500

tool_aligned() {
  "$mux" -o "$work/out/aligned.idx" "${inputs[0]}" --align "${inputs[1]}" >/dev/null 2>&1
}
# The same change given by hand: what the alignment itself costs beside it.
tool_shifted() {
  "$mux" -o "$work/out/shifted.idx" "${inputs[0]}" --shift -1.5s "${inputs[1]}" >/dev/null 2>&1
}
tool_plain() { "$mux" -o "$work/out/plain.idx" "${inputs[@]}" >/dev/null 2>&1; }

clean_outputs() { rm -f "$work"/out/*; }

echo "2 x $mib MiB merge"
"$mux" --dry-run "${inputs[0]}" --align "${inputs[1]}" 2>&1 >/dev/null | head -n 1
compare aligned plain
compare aligned shifted
compare shifted plain
