#!/usr/bin/env bash
# Runs every fuzz target for SECONDS on its corpus, one after another, and
# stops at the first finding.
# Usage: fuzz/run-fuzzers.sh BUILD_DIR SECONDS [TARGET...]
# BUILD_DIR is configured with clang and -DBRAIDWELL_BUILD_FUZZ=ON. The corpus
# of each target grows in BUILD_DIR/fuzz-corpus/<target>; findings are written
# to BUILD_DIR/fuzz-findings/<target>/ and logs to BUILD_DIR/fuzz-logs/.
set -euo pipefail
build=${1:?usage: run-fuzzers.sh BUILD_DIR SECONDS [TARGET...]}
seconds=${2:?usage: run-fuzzers.sh BUILD_DIR SECONDS [TARGET...]}
shift 2
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(line_reader index_stages renumber command_line mux pair_reader subpicture pictures)
here=$(cd "$(dirname "$0")" && pwd)

cmake --build "$build" --target braidwell_make_corpus $(printf 'fuzz_%s ' "${targets[@]}") >/dev/null
"$here/make-corpus.sh" "$build" >/dev/null
mkdir -p "$build/fuzz-logs"

# Longest input each target is given: the mux needs room for four files.
max_len() {
  case $1 in
    mux) echo 24576 ;;
    pair_reader | pictures) echo 16384 ;;
    subpicture) echo 4096 ;;
    renumber) echo 12288 ;;
    *) echo 8192 ;;
  esac
}

status=0
for target in "${targets[@]}"; do
  findings="$build/fuzz-findings/$target"
  log="$build/fuzz-logs/$target.log"
  mkdir -p "$findings"
  echo "== fuzz_$target for ${seconds}s"
  if ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/fuzz/fuzz_$target" "$build/fuzz-corpus/$target" \
      -max_total_time="$seconds" -max_len="$(max_len "$target")" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$findings/" >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^Done' "$log" || true
  else
    echo "fuzz_$target: FINDING, see $log and $findings/"
    tail -n 30 "$log"
    status=1
  fi
done
exit $status
