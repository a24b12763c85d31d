#!/usr/bin/env bash
# The Windows installer and portable zip: makes both with CPack in the Windows
# build, installs the installer silently under Wine into a folder of its own,
# checks that the programs, the Start-menu entry, the uninstaller and the
# uninstall entry are there and that an installed program runs, uninstalls
# silently and checks that nothing is left; then checks the zip's files.
#   scripts/package-windows.sh [WINDOWS_BUILD]   (default: build-win, as
#   scripts/test-windows.sh leaves it)
set -euo pipefail
cd "$(dirname "$0")/.."
windows_build=${1:-build-win}

bash scripts/install-deps.sh nsis wine wine64 python3

export WINEDEBUG=-all
export WINEPREFIX="$PWD/$windows_build/wineprefix"
# Wine would copy the Start-menu entry into the Linux desktop's menus.
export WINEDLLOVERRIDES="winemenubuilder.exe=d"

version=$(sed -n 's/^project(Braidwell VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name="braidwell-$version-win64"
packages="$windows_build/packages"
rm -f "$packages/$name.exe" "$packages/$name.zip"
(cd "$windows_build" && cpack -G "NSIS;ZIP" >cpack.log 2>&1) || {
  cat "$windows_build/cpack.log" >&2
  exit 1
}
installer="$packages/$name.exe"
archive="$packages/$name.zip"
ls -l "$installer" "$archive"

fail() {
  echo "package-windows: $*" >&2
  exit 1
}
programs=(braidwell.exe braidwell-mux.exe braidwell-check.exe braidwell-split.exe
  braidwell-edit.exe)
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Braidwell'
maker_key='HKLM\Software\Korvane'
start_menu_entries() {
  find "$WINEPREFIX/drive_c" -path '*Start Menu*' \( -iname 'Braidwell.lnk' -o -ipath '*/Braidwell/*' \) 2>/dev/null
}

# A folder of its own. (/D= takes the rest of the command line unquoted, and
# Wine quotes an argument with a blank: the folder has none.)
target_windows='C:\BraidwellTest\Braidwell'
target="$WINEPREFIX/drive_c/BraidwellTest/Braidwell"
rm -rf "$WINEPREFIX/drive_c/BraidwellTest"
[ -z "$(start_menu_entries)" ] || fail "a Start-menu entry is there before installing"
if wine reg query "$maker_key" >/dev/null 2>&1; then fail "$maker_key is there before installing"; fi

wine "$installer" /S "/D=$target_windows"
wineserver -w
for file in "${programs[@]}" Uninstall.exe LICENSE.txt README.txt MANUAL.txt; do
  [ -f "$target/$file" ] || fail "the installer left out $file"
done
start_menu_entries | grep -qi 'Braidwell.lnk' || fail "no Start-menu entry for the window"
wine reg query "$uninstall_key" >/dev/null 2>&1 || fail "no uninstall entry in the registry"
installed_version=$(wine "$target/braidwell-mux.exe" --version | tr -d '\r')
[ "$installed_version" = "braidwell-mux $version" ] ||
  fail "the installed braidwell-mux.exe said '$installed_version'"
wineserver -w
echo "package-windows: installed silently into $target_windows"

# The uninstaller copies itself away and runs from there: wait for Wine to be idle.
wine "$target/Uninstall.exe" /S
wineserver -w
[ ! -e "$target" ] || fail "the uninstaller left $(find "$target" | head -5 | tr '\n' ' ')"
[ -z "$(start_menu_entries)" ] || fail "the uninstaller left $(start_menu_entries | tr '\n' ' ')"
for key in "$uninstall_key" "$maker_key"; do
  if wine reg query "$key" >/dev/null 2>&1; then fail "$key is still in the registry"; fi
done
wineserver -w
rm -rf "$WINEPREFIX/drive_c/BraidwellTest"
echo "package-windows: uninstalled silently; nothing is left"

python3 - "$archive" "$name" "${programs[@]}" <<'PYTHON'
import sys
import zipfile

archive, top, *programs = sys.argv[1:]
names = set(zipfile.ZipFile(archive).namelist())
missing = [p for p in programs + ["LICENSE.txt", "README.txt", "MANUAL.txt"] if f"{top}/{p}" not in names]
if missing:
    sys.exit(f"package-windows: the zip lacks {', '.join(missing)}")
print(f"package-windows: {archive} holds the programs under {top}/")
PYTHON
