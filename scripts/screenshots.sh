#!/usr/bin/env bash
# Takes the pictures of the desktop program for the documentation: starts it
# under a virtual X server, loads three sample index files through its open
# dialog, and saves the main window and the About window into docs/images/.
#
#   scripts/screenshots.sh [BUILD_DIR]     (default: build)
#
# Needs: Xvfb and xauth (package xvfb), xdotool, imagemagick.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
program="$build/src/ui/braidwell"
images="$root/docs/images"
[[ -x "$program" ]] || { echo "no program at $program; build it first" >&2; exit 1; }

if [[ -z "${BRAIDWELL_SCREENSHOT_DISPLAY:-}" ]]; then
  # Run again inside a fresh virtual screen with its own authority file.
  exec env BRAIDWELL_SCREENSHOT_DISPLAY=1 xvfb-run --auto-servernum \
    --server-args="-screen 0 1024x768x24 -nolisten tcp" "$0" "$build"
fi

samples=$(mktemp -d)
trap 'kill "${pid:-}" 2>/dev/null || true; rm -rf "$samples"' EXIT

# One stream per pair: an index with one subtitle at filepos 0 and one pack of data.
for language in en it el; do
  base="Film.${language}"
  printf '# VobSub index file, v7 (do not modify this line!)\r\nsize: 720x576\r\nlangidx: 0\r\n\r\n# English\r\nid: %s, index: 0\r\ntimestamp: 00:00:01:000, filepos: 000000000\r\n' \
    "$language" > "$samples/$base.idx"
  head -c 2048 /dev/zero > "$samples/$base.sub"
done

cd "$samples"  # the open dialog starts in the working folder
"$program" &
pid=$!
main=$(xdotool search --sync --onlyvisible --name '^Braidwell By Korvane$' | head -1)
sleep 1

# "Load" sits at 16,280 inside the window (group box at 8,8, button at 8,272).
xdotool mousemove --window "$main" 40 292 click 1
sleep 2
xdotool type --delay 20 '"Film.en.idx" "Film.it.idx" "Film.el.idx"'
xdotool key Return
sleep 2
# Select the second item so that the picture shows a selection.
xdotool mousemove --window "$main" 60 48 click 1
sleep 1
mkdir -p "$images"
import -window "$main" "$images/main-window.png"

# "About" at 308,320.
xdotool mousemove --window "$main" 350 332 click 1
about=$(xdotool search --sync --onlyvisible --name '^About$' | head -1)
sleep 1
import -window "$about" "$images/about-window.png"
xdotool key Escape || true

echo "wrote $images/main-window.png and $images/about-window.png"
