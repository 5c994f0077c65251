#!/usr/bin/env bash
# The main job: install what is missing, build, pack the sample book and show it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" release >/dev/null
bin="$root/build/release/bin"
book="$root/build/release/qv-manual"
"$bin/qvpack" build "$root/examples/sample-book" -o "$book" --data-only
echo "contents of $book:"
"$bin/qvpack" list "$book"
