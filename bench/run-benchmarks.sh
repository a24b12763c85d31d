#!/usr/bin/env bash
# Whole-run benchmarks of braidwell-mux: wall time beside `cat` of the same .sub
# files (A/B interleaved, hot cache, median of RUNS runs), peak resident memory
# by /usr/bin/time -v, time per MiB as the output grows, and mkvmerge and ffmpeg
# putting the same pairs into one Matroska file as peers.
#
#   bench/run-benchmarks.sh [--quick] [--no-peers] BUILD_DIR
#
# BUILD_DIR is a build configured with -DBRAIDWELL_BUILD_BENCH=ON and built.
# Workloads go to $BRAIDWELL_BENCH_DIR (default /tmp/braidwell-bench) and are
# deleted at the end. RUNS (default 5) sets the runs per figure. The peers are
# slow, so they run once each (their inputs already hot), on the workloads named
# in PEER_WORKLOADS (default "a b d"). BRAIDWELL_MUX_BEFORE=path adds another
# braidwell-mux (say, an older build) to the interleaved runs, for before/after
# figures. --quick uses tiny workloads and one run: it proves the script works
# and measures nothing.
set -euo pipefail

quick=0
peers=1
while [[ $# -gt 0 && $1 == --* ]]; do
  case $1 in
    --quick) quick=1 ;;
    --no-peers) peers=0 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
[[ $# -eq 1 ]] || { echo "usage: $0 [--quick] [--no-peers] BUILD_DIR" >&2; exit 2; }
build=$(cd "$1" && pwd)
mux=$build/src/cli/braidwell-mux
make_workload=$build/bench/braidwell-bench-workload
for program in "$mux" "$make_workload"; do
  [[ -x $program ]] || { echo "missing $program; build with -DBRAIDWELL_BUILD_BENCH=ON" >&2; exit 2; }
done

runs=${RUNS:-5}
peer_workloads=" ${PEER_WORKLOADS:-a b d} "
before=${BRAIDWELL_MUX_BEFORE:-}
(( quick )) && runs=1
work=${BRAIDWELL_BENCH_DIR:-/tmp/braidwell-bench}/run-$$
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

# The tools the figures need; the peers only when asked for.
need_packages=()
[[ -x /usr/bin/time ]] || need_packages+=(time)
if (( peers )); then
  command -v mkvmerge >/dev/null || need_packages+=(mkvtoolnix)
  command -v ffmpeg >/dev/null || need_packages+=(ffmpeg)
fi
if (( ${#need_packages[@]} )); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq && apt-get install -y -qq "${need_packages[@]}" >/dev/null
fi

# Workloads: name, inputs, MiB per .sub, timestamp lines per .idx (0: one per subtitle).
if (( quick )); then
  workloads=("a 2 1 0" "d 2 1 2000")
  linear=()
else
  workloads=("a 2 50 0" "b 10 50 0" "c 99 10 0" "d 2 1 200000")
  # Merged outputs of 10 MiB, 100 MiB and 1 GiB for the time per MiB.
  linear=("lin10 2 5 0" "lin1G 2 512 0")
fi

# shellcheck source=bench/timing.sh
source "$(dirname "$0")/timing.sh"

# Each tool reads the workload in $dir and writes one output there; the output
# is removed before every run, outside the timing. $runner, when set, is put in
# front of the program itself (not of a shell), so that it measures the program.
runner=()
tool_mux() { "${runner[@]}" "$mux" "${idx_files[@]}" >/dev/null; }
tool_before() { "${runner[@]}" "$before" "${idx_files[@]}" >/dev/null; }
tool_cat() { "${runner[@]}" cat "${sub_files[@]}" >"$dir/cat.out"; }
tool_mkvmerge() { "${runner[@]}" mkvmerge -q -o "$dir/mkvmerge.mkv" "${idx_files[@]}" >/dev/null; }
tool_ffmpeg() {
  local inputs=() maps=() i=0
  for f in "${idx_files[@]}"; do inputs+=(-i "$f"); maps+=(-map "$i"); i=$((i + 1)); done
  "${runner[@]}" ffmpeg -nostdin -v error -y "${inputs[@]}" "${maps[@]}" -c copy "$dir/ffmpeg.mkv"
}
clean_outputs() { rm -f "$dir"/in01.Muxed.sub "$dir"/in01.Muxed.idx "$dir"/cat.out "$dir"/*.mkv; }

# Peak resident set size of one run of tool $1, in KiB.
peak_kib() {
  clean_outputs
  runner=(/usr/bin/time -o "$work/time.txt" -v)
  "tool_$1"
  runner=()
  awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt"
}

# Milliseconds and peak KiB of one run of tool $1, for the slow peers.
timed_peak() {
  sync
  local start=$EPOCHREALTIME kib
  kib=$(peak_kib "$1")
  local end=$EPOCHREALTIME
  echo "$(elapsed_ms "$start" "$end") $kib"
}

results=$work/results.txt
printf '%-6s %6s %9s %9s %7s %10s %8s %10s %9s %8s %8s %9s\n' workload MiB mux_ms cat_ms ratio \
  mux_ms/MiB mux_KiB before_ms mkvmerge_ms mkv_KiB ffmpeg_ms ff_KiB | tee "$results"

measure() {
  local name=$1 inputs=$2 mib=$3 lines=$4
  dir=$work/$name
  mapfile -t idx_files < <("$make_workload" "$dir" "$inputs" "$mib" "$lines")
  sub_files=("${idx_files[@]/%.idx/.sub}")
  local tools=(mux cat) t r
  [[ -n $before ]] && tools+=(before)
  for t in "${tools[@]}"; do clean_outputs; "tool_$t"; done  # warm the cache, check each tool works

  # A/B interleaved: every round runs each tool once, the order turning each round.
  declare -A times=()
  for (( r = 0; r < runs; r++ )); do
    order=("${tools[@]:r % ${#tools[@]}}" "${tools[@]:0:r % ${#tools[@]}}")
    for t in "${order[@]}"; do times[$t]+="$(time_once "$t") "; done
  done
  local mux_ms cat_ms before_ms=- mkv_ms=- mkv_kib=- ff_ms=- ff_kib=- mux_kib
  mux_ms=$(tr ' ' '\n' <<<"${times[mux]}" | grep . | median)
  cat_ms=$(tr ' ' '\n' <<<"${times[cat]}" | grep . | median)
  [[ -n $before ]] && before_ms=$(tr ' ' '\n' <<<"${times[before]}" | grep . | median)
  if (( peers )) && [[ $peer_workloads == *" $name "* ]]; then
    read -r mkv_ms mkv_kib < <(timed_peak mkvmerge)
    read -r ff_ms ff_kib < <(timed_peak ffmpeg)
  fi
  mux_kib=$(peak_kib mux)
  local total_mib=$(( inputs * mib ))
  printf '%-6s %6d %9.1f %9.1f %7.2f %10.3f %8d %10s %9s %8s %8s %9s\n' "$name" "$total_mib" \
    "$mux_ms" "$cat_ms" "$(awk -v a="$mux_ms" -v b="$cat_ms" 'BEGIN { print a / b }')" \
    "$(awk -v a="$mux_ms" -v m="$total_mib" 'BEGIN { print a / m }')" "$mux_kib" "$before_ms" \
    "$mkv_ms" "$mkv_kib" "$ff_ms" "$ff_kib" | tee -a "$results"
  echo "       runs (ms): mux ${times[mux]}| cat ${times[cat]}| before ${times[before]:-}" |
    tee -a "$results"
  clean_outputs
  rm -rf "$dir"
}

for w in "${workloads[@]}" "${linear[@]}"; do
  # shellcheck disable=SC2086
  measure $w
done
