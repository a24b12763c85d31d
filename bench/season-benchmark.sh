#!/usr/bin/env bash
# Whole-run benchmark of braidwell-mux --batch on a season: 24 episodes x 4
# languages x 30 MiB (2.8 GiB of .sub files), every episode joined into one
# pair, beside `cat` of each episode's .sub files into one file (the same
# bytes read and written). The two run in turn, hot cache, outputs removed,
# the disk synced and settled (timing.sh settle_disk: no writeback left, the
# disk idle) before every run outside the timing; it prints the file system it
# ran on, the medians and the median of the ratios of the runs taken together,
# once as the programs return and once with the `sync` of their outputs (what
# a user waits for until the data is on the disk), the load, and how long the
# disk took to settle.
#
#   bench/season-benchmark.sh [--quick] BUILD_DIR
#
# BUILD_DIR is a build configured with -DBRAIDWELL_BUILD_BENCH=ON and built
# (targets braidwell-mux and braidwell-bench-workload). The season goes to
# $BRAIDWELL_BENCH_DIR (default /tmp/braidwell-bench) and is deleted at the
# end; it needs about three times its inputs' size there (checked first), on
# tmpfs (BRAIDWELL_BENCH_DIR=/dev/shm) as memory. RUNS defaults to 5;
# EPISODES to 24 (8 episodes, 0.9 GiB, stay below the kernel's threshold for
# writing dirty pages back while a run goes on, on a machine of 23 GiB);
# CAT_FIRST=1 runs cat first in each turn; TURNS_LOG=FILE adds each turn's
# times to FILE. --quick uses 2 episodes of 1 MiB pairs and one run: it proves
# the script works and measures nothing.
set -euo pipefail

# shellcheck source=bench/timing.sh
source "$(dirname "$0")/timing.sh"
bench_arguments "[--quick] BUILD_DIR" 0 "src/cli/braidwell-mux bench/braidwell-bench-workload" "$@"
episodes=${EPISODES:-24}
mib=30
runs=${RUNS:-5}
(( quick )) && { episodes=2; mib=1; runs=1; }
languages=(en it de fr)
mux=$build/src/cli/braidwell-mux
make_workload=$build/bench/braidwell-bench-workload

work=${BRAIDWELL_BENCH_DIR:-/tmp/braidwell-bench}/season-$$
mkdir -p "$work/pairs" "$work/season" "$work/out"
# The season, the mux's outputs and cat's: refused up front rather than a
# full disk (or, on tmpfs, memory) half way.
needed_mib=$(( 3 * episodes * ${#languages[@]} * mib + 2 * mib ))
free_mib=$(df -Pm "$work" | awk 'NR == 2 { print $4 }')
if (( free_mib < needed_mib )); then
  rmdir "$work/pairs" "$work/season" "$work/out" "$work"
  echo "$work: $needed_mib MiB needed, $free_mib MiB free" >&2
  exit 2
fi
trap 'rm -rf "$work"' EXIT
mapfile -t pairs < <("$make_workload" "$work/pairs" "${#languages[@]}" "$mib")
# Every episode's files are copies of their own, as a season's would be.
for (( e = 1; e <= episodes; e++ )); do
  for l in "${!languages[@]}"; do
    name=$(printf '%s/Show.S01E%02d.%s' "$work/season" "$e" "${languages[l]}")
    cp "${pairs[l]}" "$name.idx"
    cp "${pairs[l]%.idx}.sub" "$name.sub"
  done
done
rm -rf "$work/pairs"

tool_season() { "$mux" --batch "$work/season" >/dev/null 2>&1; }
tool_cat() {
  local e
  for (( e = 1; e <= episodes; e++ )); do
    cat "$work"/season/Show.S01E"$(printf %02d "$e")".*.sub >"$work/out/E$e.sub"
  done
}

outputs_season() { printf '%s\n' "$work"/season/Show.S01E??.{idx,sub}; }
outputs_cat() { printf '%s\n' "$work"/out/E*.sub; }

clean_outputs() {
  rm -f "$work"/out/*
  local e
  for (( e = 1; e <= episodes; e++ )); do
    rm -f "$work"/season/Show.S01E"$(printf %02d "$e")".{idx,sub}
  done
}

# Each run writes as much as it reads: wait until the last one's writes are
# on the disk, or the next run pays for them.
settle_dir=$work
settle_log=$work/settle.log
turns_log=${TURNS_LOG:-}
timed_sync=1
echo "season of $episodes episodes x ${#languages[@]} languages x $mib MiB"
echo "in $work: $(file_system_of "$work")"
# Above the threshold the kernel writes the run's pages back while it runs,
# and the disk's pace enters the figure (docs/benchmarks.md); tmpfs keeps its
# pages in memory.
per_run="$(( episodes * ${#languages[@]} * mib )) MiB written per run"
if [[ $(findmnt -no FSTYPE -T "$work" | head -1) == tmpfs ]]; then
  echo "$per_run, into memory: nothing is written back"
else
  echo "$per_run; dirty pages written back from" \
    "$(awk -v page="$(getconf PAGESIZE)" '$1 == "nr_dirty_background_threshold" { print int($2 * page / 1048576) }' /proc/vmstat) MiB on"
fi
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
# One run's report, to see that every episode was joined.
clean_outputs
"$mux" --batch "$work/season"
if [[ ${CAT_FIRST:-0} == 1 ]]; then compare cat season; else compare season cat; fi
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
# No disk under tmpfs: nothing to wait for, nothing logged.
if [[ -s $settle_log ]]; then
  echo "disk settled in $(median <"$settle_log") ms (median), $(sort -n "$settle_log" | tail -1) ms at most, over $(wc -l <"$settle_log") runs"
fi
