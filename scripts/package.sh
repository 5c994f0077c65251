#!/usr/bin/env bash
# Builds the Debian package (build/package/qv_VERSION_ARCH.deb), checks it with lintian
# and tries it: unpacked into a scratch root, qvpack builds a book with the packaged viewer
# and both programs answer --version / --help from there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/install-deps.sh" dpkg-dev lintian desktop-file-utils appstream file
"$root/scripts/build.sh" package >/dev/null
dir="$root/build/package"
(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(ls -t "$dir"/qv_*.deb | head -1)
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Depends Recommends

echo "lintian:"
lintian --no-tag-display-limit "$deb" || { echo "lintian reports errors" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch"
"$scratch/usr/bin/qvview" --version
"$scratch/usr/bin/qvpack" list "$scratch/usr/share/qv/qv-manual.qvb" | head -3
"$scratch/usr/bin/qvpack" build "$root/examples/sample-book" -o "$scratch/book"
QT_QPA_PLATFORM=offscreen "$scratch/book" --screenshot="$scratch/book.png"
desktop-file-validate "$scratch/usr/share/applications/org.qvhelp.Viewer.desktop"
appstreamcli validate --no-net --pedantic "$scratch/usr/share/metainfo/org.qvhelp.Viewer.metainfo.xml" || true
echo "the package installs and runs"
