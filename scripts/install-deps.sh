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
  qt6-webengine-dev curl ca-certificates
)

# Ruffle, the Flash player embedded movies play in: its npm package at a pinned version,
# fetched from the registry and checked against the registry's SHA-512 before it is
# unpacked where the build finds it (cmake/QvMoviePlayer.cmake). Without it books still
# open, with a framed box for each movie.
ruffle_version=0.6.0
# (the registry's dist.integrity, sha512-P2X1zDENBoiL..., written out in hexadecimal)
ruffle_sha512=3f65f5cc310d06888bb766633dcb14cda0f1a11edf545d9ed54fdb8bb85b2004048e4ca4c658d2a06f0081bcb01ef9555732fd639b4864c46a0f0226df58e03c
ruffle_dir=/usr/local/share/qv-ruffle/$ruffle_version
want_ruffle=1

if [ $# -gt 0 ]; then
  packages=("$@")
  want_ruffle=0
fi

install_ruffle() {
  [ "$want_ruffle" = 1 ] && [ ! -f "$ruffle_dir/ruffle.js" ] || return 0
  echo "fetching Ruffle $ruffle_version" >&2
  local tmp
  tmp=$(mktemp -d)
  curl -fsSL --retry 3 -o "$tmp/ruffle.tgz" \
    "https://registry.npmjs.org/@ruffle-rs/ruffle/-/ruffle-$ruffle_version.tgz"
  local got
  got=$(sha512sum "$tmp/ruffle.tgz" | cut -d' ' -f1)
  if [ "$got" != "$ruffle_sha512" ]; then
    echo "Ruffle $ruffle_version: the download does not match its pinned hash" >&2
    rm -rf "$tmp"
    exit 1
  fi
  tar -xzf "$tmp/ruffle.tgz" -C "$tmp"
  $sudo mkdir -p "$ruffle_dir"
  $sudo cp "$tmp"/package/*.js "$tmp"/package/*.wasm "$tmp"/package/LICENSE* "$ruffle_dir"/
  rm -rf "$tmp"
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
if [ ${#missing[@]} -eq 0 ]; then
  install_ruffle
  exit 0
fi

echo "installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
install_ruffle
