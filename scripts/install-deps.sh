#!/usr/bin/env bash
# Installs the Debian packages that building and testing Braidwell need, when
# they are missing. Pass extra package names to install those too.
set -euo pipefail

packages=(
  cmake g++ make pkg-config libstb-dev
  libgtest-dev libgmock-dev
  qt6-base-dev qt6-svg-dev libgl-dev libxcb1-dev
  fonts-liberation fonts-dejavu-core
  ffmpeg mkvtoolnix mencoder dvdauthor libavformat-dev libavcodec-dev libavutil-dev
  "$@"
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO=sudo
  else
    echo "These packages are missing: ${missing[*]}" >&2
    echo "Install them as root (apt-get install ${missing[*]}), then run this again." >&2
    exit 1
  fi
fi
echo "Installing: ${missing[*]}" >&2
${SUDO:-} apt-get update -qq
DEBIAN_FRONTEND=noninteractive ${SUDO:-} apt-get install -y -qq "${missing[@]}" >/dev/null
