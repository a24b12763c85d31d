#!/usr/bin/env bash
# The Windows build, tested under Wine: cross-builds the engine, the console
# programs, the window program and their tests with MinGW-w64 (GoogleTest from
# its Debian sources), runs the tests under Wine (the window's on a virtual X
# server), then muxes the sample pairs with the Linux build's
# braidwell-mux and with braidwell-mux.exe under Wine and compares the outputs
# byte for byte.
#   scripts/test-windows.sh [LINUX_BUILD] [WINDOWS_BUILD]   (default: build build-win)
# The Linux build must exist (its samples tool and braidwell-mux are used).
set -euo pipefail
cd "$(dirname "$0")/.."
linux_build=${1:-build}
windows_build=${2:-build-win}

bash scripts/install-deps.sh g++-mingw-w64-x86-64-posix wine wine64 googletest xvfb xauth

export WINEDEBUG=-all
export WINEPREFIX="$PWD/$windows_build/wineprefix"
# Wine makes the prefix's own folder but not its parents, and on a fresh clone
# the build folder does not exist yet.
mkdir -p "$WINEPREFIX"
wine_log="$windows_build/wine-start.log"
# Prints what Wine said when one of its start-up steps failed; the run goes
# on, since the tests' own Wine calls finish a prefix left half made.
wine_step() {
  if ! "$@" >"$wine_log" 2>&1; then
    echo "test-windows: '$*' failed; Wine said:" >&2
    cat "$wine_log" >&2
  fi
}
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  # A prefix of its own, made once; the message about 32-bit programs is no
  # concern of a 64-bit build.
  wine_step wineboot -i
  wineserver -w || true
fi

cmake -S . -B "$windows_build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "${@:3}"
cmake --build "$windows_build" -j "$(nproc)"
# The window tests make windows, which Wine draws on an X server: a virtual
# one of its own, started before the Wine server so that every Wine program
# of the run sees it.
display_file="$windows_build/xvfb-display"
rm -f "$display_file"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  sleep 0.1
done
[ -s "$display_file" ] || { echo "test-windows: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$display_file")"
# One Wine server for the whole run: the tests start Wine programs side by side,
# and one that starts while an idle server is shutting down fails at once. Its
# helper programs are started here, away from the pipes through which the
# tests' output is read, which they would otherwise hold open.
wine_step wineserver -p
trap 'wineserver -k >/dev/null 2>&1 || true; kill "$xvfb_pid" 2>/dev/null || true' EXIT
wine_step wineboot
# No window manager runs on that screen: Wine draws the windows' frames itself
# rather than wait, at every window it hides, for a manager that never answers.
wine_step wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f
# A test that Wine fails to start (seen once in CI: no output, 0.00 s, while
# the other tests ran beside it) gets one more try; one that runs and fails
# fails twice. One that hangs (a test ending a thread did, in one full run
# of 24, until the build took the system's semaphore: see
# CMakeLists.txt, if(MINGW)) is stopped after five minutes and tried
# again, rather than holding the run for CTest's 25.
ctest --test-dir "$windows_build" --output-on-failure -j "$(nproc)" --repeat until-pass:2 \
  --timeout 300

# The same mux on both systems gives the same bytes.
pairs="$windows_build/mux-compare"
rm -rf "$pairs"
mkdir -p "$pairs/linux" "$pairs/windows"
"$linux_build/tools/samples/braidwell-samples" "$pairs/linux" >/dev/null
cp "$pairs/linux/"* "$pairs/windows/"
here=$PWD
for inputs in "Sample.en.idx Sample.it.idx Sample.el.idx" "Sample.el.idx Sample.it.idx"; do
  read -r -a names <<<"$inputs"
  (cd "$pairs/linux" && "$here/$linux_build/src/cli/braidwell-mux" "${names[@]}" >/dev/null)
  (cd "$pairs/windows" && wine "$here/$windows_build/src/cli/braidwell-mux.exe" "${names[@]}" >/dev/null)
  first=${names[0]%.idx}
  for output in "$first.Muxed.sub" "$first.Muxed.idx"; do
    cmp "$pairs/linux/$output" "$pairs/windows/$output"
  done
done
echo "braidwell-mux.exe under Wine muxed the sample pairs byte for byte as on Linux"
