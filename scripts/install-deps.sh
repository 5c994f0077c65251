#!/usr/bin/env bash
# Installs what qv needs from Debian's packages, and only what is missing, so a second
# run costs a fraction of a second. Runs as root, or through sudo when not root.
# With package names as arguments it installs those instead (scripts that need more).
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-multimedia-dev qt6-svg-dev libxcb1-dev libfontconfig-dev
  zlib1g-dev libjpeg62-turbo-dev libicu-dev libsodium-dev libqpdf-dev libchm-dev
  fonts-liberation2 fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
)

if [ $# -gt 0 ]; then
  packages=("$@")
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}" >&2
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
