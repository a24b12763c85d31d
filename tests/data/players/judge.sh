#!/bin/bash
# Judges every catalogue pair in ffmpeg, mplayer and VLC and writes what each
# showed to catalogue.tsv (next to this script), with each player's runs of
# subtitle frames in runs/. Usage: judge.sh BUILD_DIR [WORK_DIR]
# VLC refuses to run as root: it runs as the user in $JUDGE_USER (default
# "judge"), who must be able to read WORK_DIR. VLC plays in real time, about
# ten seconds a pair. JUDGE_OUT and JUDGE_RUNS name another table and folder
# of runs to write (a fresh judging to compare). With JUDGE_COMPARE_ONLY=1 the players' runs already in
# WORK_DIR are compared again, without playing anything. JUDGE_ONLY (a grep -E
# pattern of case names) plays only those cases again, the others' runs kept.
# A case of stream -1 is played as players choose by default (langidx).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
work=${2:-$(mktemp -d)}
user=${JUDGE_USER:-judge}
fps=4
table=${JUDGE_OUT:-$here/catalogue.tsv}
runs=${JUDGE_RUNS:-$here/runs}
mkdir -p "$work/pairs" "$work/out" "$runs"
"$build/tests/players/braidwell-player-catalogue" "$work/pairs" > "$work/list.tsv"
if [ -z "${JUDGE_COMPARE_ONLY:-}" ]; then
chmod -R a+rwX "$work"
ffmpeg -v error -y -f lavfi -i color=black:s=720x576:r=$fps:d=11 -c:v ffv1 "$work/black.avi"

frames() { python3 "$here/frames.py" $fps; }

judge_one() {  # case stream: the players' runs in $work/out/<case>.<player>
  local name=$1 stream=$2 dir="$work/pairs/$1" out="$work/out/$1"
  local idx pick=$stream mplayer_pick=(-vobsubid "$stream") vlc_pick=(--sub-track="$stream")
  idx=$(find "$dir" -maxdepth 1 -iname '*.idx')
  # ffmpeg has no default subtitle stream of its own: it overlays the first.
  if [ "$stream" = -1 ]; then pick=0 mplayer_pick=() vlc_pick=(); fi
  ffmpeg -v error -f lavfi -i color=black:s=720x576:r=$fps:d=11 -i "$idx" \
    -filter_complex "[0:v][1:s:$pick]overlay" -f rawvideo -pix_fmt rgb24 - 2>/dev/null |
    frames > "$out.ffmpeg" || true
  (cd "$dir" && mplayer -really-quiet -nosound -benchmark -noconfig all \
    -vf expand=0:0:-1:-1:1 -vo yuv4mpeg:file="$out.y4m" -vobsub "${idx%.*}" \
    -noconsolecontrols "${mplayer_pick[@]}" "$work/black.avi" >/dev/null 2>&1 || true)
  ffmpeg -v error -i "$out.y4m" -f rawvideo -pix_fmt rgb24 - 2>/dev/null | frames > "$out.mplayer" || true
  rm -f "$out.y4m"
  runuser -u "$user" -- cvlc -q --no-audio --no-sout-all "$work/black.avi" --sub-file="$idx" \
    "${vlc_pick[@]}" \
    --sout "#transcode{vcodec=FFV1,fps=$fps,soverlay}:std{access=stream,mux=avi,dst=$out.avi}" \
    vlc://quit >/dev/null 2>&1 || true
  ffmpeg -v error -i "$out.avi" -f rawvideo -pix_fmt rgb24 - 2>/dev/null | frames > "$out.vlc" || true
}

while IFS=$'\t' read -r name stream base shift where; do
  if [ -n "${JUDGE_ONLY:-}" ] && ! grep -qE "^(${JUDGE_ONLY})$" <<< "$name"; then continue; fi
  judge_one "$name" "$stream" < /dev/null &
  while [ "$(jobs -rp | wc -l)" -ge 6 ]; do sleep 1; done
done < "$work/list.tsv"
wait
fi

{
  printf 'case\tstream\twhere\tffmpeg\tmplayer\tvlc\n'
  while IFS=$'\t' read -r name stream base shift where; do
    row="$name\t$stream\t${where:--}"
    for player in ffmpeg mplayer vlc; do
      verdict=$(python3 "$here/compare.py" "$work/out/$base.$player" "$work/out/$name.$player" "$shift")
      row="$row\t$verdict"
      cp "$work/out/$name.$player" "$runs/$name.$player"
    done
    printf "$row\n"
  done < "$work/list.tsv"
} > "$table"
cat "$table"
