#!/usr/bin/env bash
# Checks the Debian packages that `make package` left in BUILD_DIR/packages:
# lintian finds no error, the menu entry and the AppStream data validate, every
# program has its manual page and bash completion, every manual page renders
# without a warning, and both packages install, after which every program
# answers --version from /usr/bin. Packages that were not installed before are
# removed again at the end.
#
#   scripts/check-packages.sh [BUILD_DIR]     (default: build)
#
# Needs: lintian, desktop-file-utils, appstream, man-db; root for dpkg.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
version=$(sed -n 's/^project(Braidwell VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
shopt -s nullglob
debs=("$build"/packages/braidwell-mux_*.deb "$build"/packages/braidwell_*.deb)
[[ ${#debs[@]} -eq 2 ]] || { echo "expected the two packages in $build/packages" >&2; exit 1; }
# Each program has its manual page and completion of the same name.
programs=(braidwell-mux braidwell-check braidwell-split braidwell-edit braidwell)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== lintian"
lintian --fail-on error "${debs[@]}"

for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$work/root"; done
share="$work/root/usr/share"

echo "== desktop-file-validate"
desktop-file-validate "$share"/applications/*.desktop

echo "== appstreamcli validate"
appstreamcli validate --no-net "$share"/metainfo/*.metainfo.xml

echo "== man"
for program in "${programs[@]}"; do
  for file in "$share/man/man1/$program.1.gz" "$share/bash-completion/completions/$program"; do
    [[ -f $file ]] || { echo "no ${file#"$work/root"} in the packages" >&2; exit 1; }
  done
done
for page in "$share"/man/man1/*.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [[ -z $warnings ]] || { echo "$page: $warnings" >&2; exit 1; }
  man -l "$page" | sed -n 1p
done

echo "== dpkg -i"
installed_before=$(dpkg-query -W -f='${Package} ${Status}\n' braidwell braidwell-mux 2>/dev/null |
  grep -c 'install ok installed' || true)
dpkg -i "${debs[@]}"
for program in "${programs[@]}"; do
  [[ $(/usr/bin/$program --version) == "$program $version" ]] ||
    { echo "/usr/bin/$program --version does not print \"$program $version\"" >&2; exit 1; }
  /usr/bin/$program --version
done
if [[ $installed_before -eq 0 ]]; then
  dpkg -r braidwell braidwell-mux >/dev/null
fi
echo "packages checked"
