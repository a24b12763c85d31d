#!/bin/bash
# Judges the catalogue afresh and compares with the stored judgements; exits
# 77 (skipped) when ffmpeg, mplayer, cvlc, python3 or the unprivileged user
# VLC runs as is missing. Usage: live-judging.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
for tool in ffmpeg mplayer cvlc python3 runuser; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed"; exit 77; }
done
id "${JUDGE_USER:-judge}" >/dev/null 2>&1 || { echo "SKIPPED: no user ${JUDGE_USER:-judge}"; exit 77; }
work=$(mktemp -d)
chmod a+rwx "$work"
trap 'rm -rf "$work"' EXIT
JUDGE_OUT="$work/catalogue.tsv" JUDGE_RUNS="$work/runs" bash "$here/judge.sh" "$1" "$work/judging" >/dev/null
diff -u "$here/catalogue.tsv" "$work/catalogue.tsv"
