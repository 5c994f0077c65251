#!/usr/bin/env bash
# Fetches the large real pages that bench/compare-chromium.py and bench/PageSet.cpp time:
# Debian 12 documentation packages, downloaded with apt-get and unpacked (not installed)
# into build/pages/tree/<package>/, so each page keeps the style sheets it links beside it.
# Writes build/pages/pages.txt: one "name<TAB>absolute path" line per page.
# The table of packages, versions, paths and licences is in bench/data/README.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/pages}
mkdir -p "$out/debs" "$out/tree"

# name | package | path inside the package
pages=(
  "python-contents|python3.11-doc|usr/share/doc/python3.11/html/contents.html"
  "python-genindex|python3.11-doc|usr/share/doc/python3.11/html/genindex-all.html"
  "cmake-genindex|cmake-doc|usr/share/doc/cmake-data/html/genindex.html"
  "gtk3-api-index|libgtk-3-doc|usr/share/gtk-doc/html/gtk3/api-index-full.html"
  "gtk3-widget|libgtk-3-doc|usr/share/gtk-doc/html/gtk3/GtkWidget.html"
  "sqlite-requirements|sqlite3-doc|usr/share/doc/sqlite3/requirements.html"
  "sqlite-select|sqlite3-doc|usr/share/doc/sqlite3/lang_select.html"
  "sqlite-crossref|sqlite3-doc|usr/share/doc/sqlite3/doc_backlink_crossref.html"
  "libstdcxx-source|libstdc++-12-doc|usr/share/doc/gcc-12-base/libstdc++/user/a00578_source.html"
  "boost-thread-sync|libboost1.74-doc|usr/share/doc/libboost1.74-doc/doc/html/thread/synchronization.html"
  "boost-metaparse|libboost1.74-doc|usr/share/doc/libboost1.74-doc/doc/html/metaparse/getting_started_with_boost_metap.html"
  "boost-units-ref|libboost1.74-doc|usr/share/doc/libboost1.74-doc/doc/html/boost_units/Reference.html"
)

packages=$(printf '%s\n' "${pages[@]}" | cut -d'|' -f2 | sort -u)
cd "$out/debs"
for pkg in $packages; do
  if ! ls "${pkg}"_*.deb >/dev/null 2>&1; then
    # apt drops to its own user for downloads; let it write here.
    chmod a+rwx . 2>/dev/null || true
    apt-get download "$pkg"
  fi
  if [ ! -d "$out/tree/$pkg" ]; then
    mkdir -p "$out/tree/$pkg.part"
    dpkg-deb -x "${pkg}"_*.deb "$out/tree/$pkg.part"
    mv "$out/tree/$pkg.part" "$out/tree/$pkg"
  fi
done

: > "$out/pages.txt.part"
for entry in "${pages[@]}"; do
  IFS='|' read -r name pkg path <<<"$entry"
  file="$out/tree/$pkg/$path"
  if [ ! -f "$file" ]; then
    echo "missing $path in $pkg" >&2
    exit 1
  fi
  printf '%s\t%s\n' "$name" "$file" >> "$out/pages.txt.part"
done
mv "$out/pages.txt.part" "$out/pages.txt"
echo "$(wc -l < "$out/pages.txt") pages listed in $out/pages.txt"
for pkg in $packages; do
  printf '%s %s\n' "$pkg" "$(dpkg-deb -f "$out/debs/${pkg}"_*.deb Version)"
done
