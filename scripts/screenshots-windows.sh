#!/usr/bin/env bash
# Takes pictures of the Windows window under Wine on a virtual X server: the
# main window with three sample pairs loaded through its open dialog and the
# second one selected, and the About window, as windows-main-window.png and
# windows-about-window.png in OUT. Nothing compares them: they are for people
# to look at (CI keeps them in build/screenshots beside the Linux window's).
#
#   scripts/screenshots-windows.sh [WINDOWS_BUILD] [OUT]
#   (default: build-win and build-win/screenshots; the build and its Wine
#   prefix as scripts/test-windows.sh leaves them)
#
# Needs: wine, Xvfb and xauth (package xvfb), xdotool, imagemagick.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-win}" && pwd)
out=${2:-$build/screenshots}
program="$build/src/win32ui/braidwell.exe"
[[ -f "$program" ]] || { echo "no program at $program; build it first" >&2; exit 1; }

if [[ -z "${BRAIDWELL_SCREENSHOT_INSIDE:-}" ]]; then
  bash "$root/scripts/install-deps.sh" wine wine64 xvfb xauth xdotool imagemagick
  mkdir -p "$out"
  out=$(cd "$out" && pwd)
  exec env BRAIDWELL_SCREENSHOT_INSIDE=1 \
    xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24 -nolisten tcp" \
    "$0" "$build" "$out"
fi

export WINEDEBUG=-all
export WINEPREFIX="$build/wineprefix"
export WINEDLLOVERRIDES="winemenubuilder.exe=d"
samples=$(mktemp -d)
trap 'kill "${pid:-}" 2>/dev/null || true; wineserver -k 2>/dev/null || true; rm -rf "$samples"' EXIT

# No window manager runs here: Wine draws the windows' frames and title bars
# itself.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1

# One stream per pair: an index with one subtitle at filepos 0 and one pack of data.
for language in en it el; do
  base="Film.${language}"
  printf '# VobSub index file, v7 (do not modify this line!)\r\nsize: 720x576\r\nlangidx: 0\r\n\r\n# English\r\nid: %s, index: 0\r\ntimestamp: 00:00:01:000, filepos: 000000000\r\n' \
    "$language" >"$samples/$base.idx"
  head -c 2048 /dev/zero >"$samples/$base.sub"
done

cd "$samples" # the open dialog starts in the working folder
wine "$program" &
pid=$!
main=$(xdotool search --sync --onlyvisible --name '^Braidwell By Korvane$' | head -1)
sleep 2

# "Load" has the keyboard when the window opens.
xdotool mousemove --window "$main" 200 150 key Return
dialog=$(xdotool search --sync --onlyvisible --name '^Open$' | head -1)
sleep 2
xdotool mousemove --window "$dialog" 100 10
xdotool type --delay 20 '"Film.en.idx" "Film.it.idx" "Film.el.idx"'
xdotool key Return
sleep 2
# The second item selected, so that the picture shows a selection.
xdotool mousemove --window "$main" 60 64 click 1
sleep 1
import -window "$main" "$out/windows-main-window.png"

# "About" (308,320 inside the window).
xdotool mousemove --window "$main" 350 352 click 1
about=$(xdotool search --sync --onlyvisible --name '^About$' | head -1)
sleep 2
import -window "$about" "$out/windows-about-window.png"
xdotool key Escape || true
echo "screenshots-windows: $out/windows-main-window.png, $out/windows-about-window.png"
