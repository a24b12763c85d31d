# shellcheck shell=bash
# Timing helpers the benchmark scripts source (they set `runs`).

# Reads a benchmark script's arguments, `[--quick] BUILD_DIR` and up to $2 more,
# and checks that the programs it needs are built. $1 is the usage after the
# script's name, $3 the programs as paths inside the build, separated by
# blanks. Sets quick (1 with --quick, else 0), build (the build folder's
# absolute path) and extra_args (what follows BUILD_DIR); prints the usage, or
# the program that is missing, and exits 2 otherwise.
# shellcheck disable=SC2034  # quick, extra_args: for the sourcing script
bench_arguments() {
  local usage=$1 most_extra=$2 programs=$3 program
  shift 3
  quick=0
  if [[ ${1:-} == --quick ]]; then quick=1; shift; fi
  if (( $# < 1 || $# > 1 + most_extra )); then
    echo "usage: $0 $usage" >&2
    exit 2
  fi
  build=$(cd "$1" && pwd)
  shift
  extra_args=("$@")
  for program in $programs; do
    [[ -x $build/$program ]] || { echo "missing $build/$program; build with -DBRAIDWELL_BUILD_BENCH=ON" >&2; exit 2; }
  done
}

# The file system holding the folder $1, as `TYPE on SOURCE (OPTIONS)`: the
# figures of a run mean little without it (tmpfs has no disk and no writeback).
file_system_of() {
  findmnt -no FSTYPE,SOURCE,OPTIONS -T "$1" | awk 'NR == 1 { print $1 " on " $2 " (" $3 ")" }'
}

# The median of the numbers on standard input, one a line.
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Milliseconds between two $EPOCHREALTIME readings.
elapsed_ms() { awk -v s="$1" -v e="$2" 'BEGIN { printf "%.1f\n", (e - s) * 1000 }'; }

# Flushes the dirty pages, then waits until none is under writeback and the
# disk holding $settle_dir has had no request in flight for 300 ms: a run that
# wrote gigabytes leaves the disk busy past `sync` (the freed blocks discarded
# on ext4 -o discard, the host's own write-back of a virtual disk), and the
# next run would pay for it. Gives up after 60 s. Adds the milliseconds the
# sync and the wait took to $settle_log when that is set.
settle_disk() {
  local source disk start=$EPOCHREALTIME quiet=0 line ticks last_ticks=-1 in_flight writeback i
  sync
  source=$(findmnt -no SOURCE -T "$settle_dir" 2>/dev/null) || return 0
  disk=$(basename "$source")
  for (( i = 0; i < 600 && quiet < 3; i++ )); do
    line=$(awk -v d="$disk" '$3 == d { print $12, $13 }' /proc/diskstats)
    [[ -n $line ]] || return 0
    read -r in_flight ticks <<<"$line"
    writeback=$(awk '/^Writeback:/ { print $2 }' /proc/meminfo)
    if (( in_flight == 0 && writeback == 0 && ticks == last_ticks )); then
      (( quiet += 1 ))
    else
      quiet=0
    fi
    last_ticks=$ticks
    sleep 0.1
  done
  [[ -z ${settle_log:-} ]] || elapsed_ms "$start" "$EPOCHREALTIME" >>"$settle_log"
}

# Milliseconds of one run of tool_$1, hot cache, nothing dirty left from
# before: the sourcing script defines tool_NAME and clean_outputs, and may set
# settle_dir to wait for the disk there to settle too (settle_disk). With
# timed_sync=1 it prints a second figure, the run and then `sync` of the files
# it wrote (listed by outputs_NAME, one a line): what a user waits for until
# the data is on the disk, and the same writeback for every program, whenever
# the kernel would have started it.
time_once() {
  clean_outputs
  sync
  [[ -z ${settle_dir:-} ]] || settle_disk
  local start=$EPOCHREALTIME
  "tool_$1"
  local end=$EPOCHREALTIME
  if [[ ${timed_sync:-0} == 1 ]]; then
    local written=()
    mapfile -t written < <("outputs_$1")
    sync -- "${written[@]}"
    echo "$(elapsed_ms "$start" "$end") $(elapsed_ms "$start" "$EPOCHREALTIME")"
  else
    elapsed_ms "$start" "$end"
  fi
}

# The median of the ratios of the pairs of numbers on standard input, one
# pair a line.
median_ratio() { awk '{ printf "%.3f\n", $1 / $2 }' | median; }

# Runs tools $1 and $2 in turn, $runs times after one untimed run each, and
# prints their medians and the median of the ratios of the runs taken together
# (with timed_sync=1 a second line: the same with the sync of their outputs);
# each turn's times (with the sync's after each) go to $turns_log too when set.
compare() {
  local a=$1 b=$2 r ta tb pairs=() synced=()
  time_once "$a" >/dev/null
  time_once "$b" >/dev/null
  # shellcheck disable=SC2154  # runs: set by the script that sources this
  for (( r = 0; r < runs; r++ )); do
    ta=$(time_once "$a")
    tb=$(time_once "$b")
    pairs+=("${ta%% *} ${tb%% *}")
    [[ ${timed_sync:-0} != 1 ]] || synced+=("${ta##* } ${tb##* }")
    [[ -z ${turns_log:-} ]] || echo "$a $ta $b $tb" >>"$turns_log"
  done
  print_comparison "$a" "$b" "" "${pairs[@]}"
  (( ${#synced[@]} == 0 )) || print_comparison "$a" "$b" " with sync" "${synced[@]}"
}

# Prints the medians of tools $1 and $2 and of their ratios, over the pairs of
# times from $4 on ("A_MS B_MS" each); $3 is said after the count of runs.
print_comparison() {
  local a=$1 b=$2 what=$3
  shift 3
  printf '%-8s %8.1f ms   %-8s %8.1f ms   ratio %.3f (median of %d in turn%s)\n' \
    "$a" "$(printf '%s\n' "$@" | cut -d' ' -f1 | median)" \
    "$b" "$(printf '%s\n' "$@" | cut -d' ' -f2 | median)" \
    "$(printf '%s\n' "$@" | median_ratio)" "$#" "$what"
}
