#!/usr/bin/env bash
# The main job: install what is missing, build, pack the sample book into a copy of the
# viewer and open it. Without a display the book is opened off screen and a picture of
# its window is saved instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" release >/dev/null
bin="$root/build/release/bin"
book="$root/build/release/qv-manual"
"$bin/qvpack" build "$root/examples/sample-book" -o "$book"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$book"
fi
shot="$root/build/release/qv-manual.png"
QT_QPA_PLATFORM=offscreen "$book" --screenshot="$shot"
echo "no display: the book was opened off screen; its window is in $shot"
