#!/usr/bin/env bash
# Takes the pictures of the desktop program for the documentation: starts it
# under a virtual X server, once with Liberation Sans (the font its package
# brings) and once with DejaVu Sans as the only font, loads three sample index
# files through its open dialog, and saves the main window and the About window
# into docs/images/ as main-window-<font>.png and about-window-<font>.png.
#
#   scripts/screenshots.sh [BUILD_DIR]     (default: build)
#
# Needs: Xvfb and xauth (package xvfb), xdotool, imagemagick, fonts-liberation,
# fonts-dejavu-core.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
program="$build/src/ui/braidwell"
images="$root/docs/images"
[[ -x "$program" ]] || { echo "no program at $program; build it first" >&2; exit 1; }

if [[ -z "${BRAIDWELL_SCREENSHOT_FONT:-}" ]]; then
  # Run again for each font inside a fresh virtual screen with its own
  # authority file, seeing only that font's folder (and DejaVu behind
  # Liberation, as on a Debian desktop).
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  for font in liberation dejavu; do
    folders="<dir>/usr/share/fonts/truetype/dejavu</dir>"
    [[ $font == liberation ]] && folders="<dir>/usr/share/fonts/truetype/liberation</dir>$folders"
    cat > "$work/$font.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  $folders
  <cachedir>$work/cache-$font</cachedir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
</fontconfig>
CONF
    env BRAIDWELL_SCREENSHOT_FONT="$font" FONTCONFIG_FILE="$work/$font.conf" \
      xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24 -nolisten tcp" \
      "$0" "$build"
  done
  exit 0
fi

font=$BRAIDWELL_SCREENSHOT_FONT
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
import -window "$main" "$images/main-window-$font.png"

# "About" at 308,320.
xdotool mousemove --window "$main" 350 332 click 1
about=$(xdotool search --sync --onlyvisible --name '^About$' | head -1)
sleep 1
import -window "$about" "$images/about-window-$font.png"
xdotool key Escape || true

echo "wrote $images/main-window-$font.png and $images/about-window-$font.png"
