# shellcheck shell=bash
# Timing helpers the benchmark scripts source (they set `runs`).

# The median of the numbers on standard input, one a line.
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Milliseconds between two $EPOCHREALTIME readings.
elapsed_ms() { awk -v s="$1" -v e="$2" 'BEGIN { printf "%.1f\n", (e - s) * 1000 }'; }

# Milliseconds of one run of tool_$1, hot cache, nothing dirty left from
# before: the sourcing script defines tool_NAME and clean_outputs.
time_once() {
  clean_outputs
  sync
  local start=$EPOCHREALTIME
  "tool_$1"
  local end=$EPOCHREALTIME
  elapsed_ms "$start" "$end"
}

# Runs tools $1 and $2 in turn, $runs times after one untimed run each, and
# prints their medians and the median of the ratios of the runs taken together.
compare() {
  local a=$1 b=$2 r ta tb a_times=() b_times=() ratios=()
  time_once "$a" >/dev/null
  time_once "$b" >/dev/null
  # shellcheck disable=SC2154  # runs: set by the script that sources this
  for (( r = 0; r < runs; r++ )); do
    ta=$(time_once "$a")
    tb=$(time_once "$b")
    a_times+=("$ta")
    b_times+=("$tb")
    ratios+=("$(awk -v x="$ta" -v y="$tb" 'BEGIN { printf "%.3f\n", x / y }')")
  done
  printf '%-8s %8.1f ms   %-8s %8.1f ms   ratio %.3f (median of %d in turn)\n' \
    "$a" "$(printf '%s\n' "${a_times[@]}" | median)" "$b" "$(printf '%s\n' "${b_times[@]}" | median)" \
    "$(printf '%s\n' "${ratios[@]}" | median)" "$runs"
}
