# shellcheck shell=bash
# Timing helpers the benchmark scripts source.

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
