#!/usr/bin/env bash
# Takes the pictures of the desktop program for the documentation: starts it
# under a virtual X server, loads three sample index files through its open
# dialog, and saves the main window and the About window as
# main-window-<kind>.png and about-window-<kind>.png, for these kinds:
#   liberation  Liberation Sans (the font its package brings), scale 1
#   dejavu      DejaVu Sans as the only font, scale 1
#   dark        Liberation Sans under the dark Adwaita theme (Qt's GTK 3
#               platform theme), scale 1, and the message box of a refusal
#   scale2      DejaVu Sans at scale 2 on a 1280 x 1024 screen (About only)
#
#   scripts/screenshots.sh [BUILD_DIR [IMAGES_DIR]]   (default: build, docs/images)
#
# BRAIDWELL_SCREENSHOT_KINDS="dark scale2" takes only those kinds.
#
# Needs: Xvfb and xauth (package xvfb), xdotool, imagemagick, fonts-liberation,
# fonts-dejavu-core, qt6-gtk-platformtheme.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
images=${2:-$root/docs/images}
program="$build/src/ui/braidwell"
[[ -x "$program" ]] || { echo "no program at $program; build it first" >&2; exit 1; }
mkdir -p "$images"
images=$(cd "$images" && pwd)

if [[ -z "${BRAIDWELL_SCREENSHOT_KIND:-}" ]]; then
  # Run again for each kind inside a fresh virtual screen with its own
  # authority file, seeing only its font's folder (and DejaVu behind
  # Liberation, as on a Debian desktop).
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  for kind in ${BRAIDWELL_SCREENSHOT_KINDS:-liberation dejavu dark scale2}; do
    font=liberation screen=1024x768 extra=()
    case $kind in
      dejavu) font=dejavu ;;
      dark) extra=(QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark) ;;
      scale2) font=dejavu screen=1280x1024 extra=(QT_SCALE_FACTOR=2) ;;
    esac
    folders="<dir>/usr/share/fonts/truetype/dejavu</dir>"
    [[ $font == liberation ]] && folders="<dir>/usr/share/fonts/truetype/liberation</dir>$folders"
    cat > "$work/$kind.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  $folders
  <cachedir>$work/cache-$kind</cachedir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
</fontconfig>
CONF
    env BRAIDWELL_SCREENSHOT_KIND="$kind" FONTCONFIG_FILE="$work/$kind.conf" \
      XDG_RUNTIME_DIR="$work" "${extra[@]}" \
      xvfb-run --auto-servernum --server-args="-screen 0 ${screen}x24 -nolisten tcp" \
      "$0" "$build" "$images"
  done
  exit 0
fi

kind=$BRAIDWELL_SCREENSHOT_KIND
scale=${QT_SCALE_FACTOR:-1}
samples=$(mktemp -d)
trap 'kill "${pid:-}" 2>/dev/null || true; rm -rf "$samples"' EXIT

# A point of the window's layout in screen pixels.
at() { echo $(($1 * scale)) $(($2 * scale)); }

# One stream per pair: an index with one subtitle at filepos 0 and one pack of data.
for language in en it el; do
  base="Film.${language}"
  printf '# VobSub index file, v7 (do not modify this line!)\r\nsize: 720x576\r\nlangidx: 0\r\n\r\n# English\r\nid: %s, index: 0\r\ntimestamp: 00:00:01:000, filepos: 000000000\r\n' \
    "$language" > "$samples/$base.idx"
  head -c 2048 /dev/zero > "$samples/$base.sub"
done

cd "$samples"  # the open dialog starts in the working folder
if [[ $kind == dark ]]; then
  # The GTK theme brings GTK's own open dialog, which takes one name at a
  # time: the files come from the command line instead, where an existing
  # output makes the mux refuse and the window stay with them loaded.
  : > Film.en.Muxed.idx
  "$program" Film.en.idx Film.it.idx Film.el.idx 2>/dev/null &
  pid=$!
  main=$(xdotool search --sync --onlyvisible --name '^Braidwell By Korvane$' | head -1)
  box=$(xdotool search --sync --onlyvisible --name '^Braidwell$' | head -1)
  sleep 1
  import -window "$box" "$images/message-box-$kind.png"
  xdotool key Return
  sleep 1
else
  "$program" 2>/dev/null &
  pid=$!
  main=$(xdotool search --sync --onlyvisible --name '^Braidwell By Korvane$' | head -1)
  sleep 1
  # "Load" sits at 16,280 inside the window (group box at 8,8, button at 8,272).
  xdotool mousemove --window "$main" $(at 40 292) click 1
  sleep 2
  xdotool type --delay 20 '"Film.en.idx" "Film.it.idx" "Film.el.idx"'
  xdotool key Return
  sleep 2
fi
# Select the second item so that the picture shows a selection.
xdotool mousemove --window "$main" $(at 60 48) click 1
sleep 1
written=()
if [[ $kind != scale2 ]]; then
  import -window "$main" "$images/main-window-$kind.png"
  written+=("$images/main-window-$kind.png")
fi

# "About" at 308,320.
xdotool mousemove --window "$main" $(at 350 332) click 1
about=$(xdotool search --sync --onlyvisible --name '^About$' | head -1)
sleep 1
if [[ $kind == scale2 ]]; then
  # The whole screen: the window must lie inside it, title bar included.
  import -window root "$images/about-window-$kind.png"
else
  import -window "$about" "$images/about-window-$kind.png"
fi
written+=("$images/about-window-$kind.png")
xdotool key Escape || true

echo "wrote ${written[*]}"
