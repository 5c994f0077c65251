#!/usr/bin/env bash
# Installs the build tree into a scratch root, as a package would lay it out, and uses it
# from there: both programs start, the manual is a book the installed qvpack reads, a book
# built with the installed qvpack opens, and the desktop entry, icons and manual pages are
# where the desktop looks for them.
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
DESTDIR="$scratch" cmake --install "$build" --prefix /usr >/dev/null
bin="$scratch/usr/bin"
share="$scratch/usr/share"

fail() { echo "FAIL: $*" >&2; exit 1; }

"$bin/qvview" --version | grep -q '^qvview ' || fail "qvview --version"
"$bin/qvpack" --help | grep -q 'qvpack build' || fail "qvpack --help"
"$bin/qvpack" list "$share/qv/qv-manual.qvb" | grep -qi 'index.htm' || fail "manual has no index.htm"

src="$scratch/src"
mkdir -p "$src"
printf '<html><head><title>Hello</title></head><body><p>Hello</p></body></html>' > "$src/index.htm"
"$bin/qvpack" build "$src" -o "$scratch/hello" >/dev/null || fail "qvpack build with the installed viewer"
[ -x "$scratch/hello" ] || fail "the built book is not executable"
"$scratch/hello" --version | grep -q '^qvview ' || fail "the built book does not carry the viewer"

for f in applications/org.qvhelp.Viewer.desktop metainfo/org.qvhelp.Viewer.metainfo.xml \
         mime/packages/qv-book.xml icons/hicolor/scalable/apps/org.qvhelp.Viewer.svg \
         icons/hicolor/48x48/apps/org.qvhelp.Viewer.png man/man1/qvview.1.gz man/man1/qvpack.1.gz \
         doc/qv/copyright; do
  [ -s "$share/$f" ] || fail "missing $f"
done
grep -q '^Exec=qvview' "$share/applications/org.qvhelp.Viewer.desktop" || fail "desktop Exec"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$share/applications/org.qvhelp.Viewer.desktop" || fail "desktop entry"
fi
zcat "$share/man/man1/qvpack.1.gz" | grep -q '^\.TH QVPACK 1' || fail "qvpack manual page"
echo "installed and ran from $scratch"
