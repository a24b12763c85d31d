# shellcheck shell=bash
# Timing helpers the benchmark scripts source (they set `runs`).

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
# settle_dir to wait for the disk there to settle too (settle_disk).
time_once() {
  clean_outputs
  sync
  [[ -z ${settle_dir:-} ]] || settle_disk
  local start=$EPOCHREALTIME
  "tool_$1"
  local end=$EPOCHREALTIME
  elapsed_ms "$start" "$end"
}

# Runs tools $1 and $2 in turn, $runs times after one untimed run each, and
# prints their medians and the median of the ratios of the runs taken together;
# each turn's two times go to $turns_log too when that is set.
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
    [[ -z ${turns_log:-} ]] || echo "$a $ta $b $tb" >>"$turns_log"
  done
  printf '%-8s %8.1f ms   %-8s %8.1f ms   ratio %.3f (median of %d in turn)\n' \
    "$a" "$(printf '%s\n' "${a_times[@]}" | median)" "$b" "$(printf '%s\n' "${b_times[@]}" | median)" \
    "$(printf '%s\n' "${ratios[@]}" | median)" "$runs"
}
