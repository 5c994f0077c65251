#!/usr/bin/env bash
# Shows what a screen reader is told about a book's window, read from outside the viewer
# through the desktop's accessibility bus (AT-SPI), as Orca would read it: the headings,
# tables, cells and links of the topic shown, one per line, indented by depth.
#   scripts/screen-reader-view.sh VIEWER [BOOK]     (needs a display: DISPLAY=:N)
# It starts a session bus and the accessibility bus of its own, the viewer with
# accessibility on, reads the tree after a few seconds and closes all of them again.
# Needs at-spi2-core, python3-pyatspi and dbus-x11 (apt-get install them).
set -euo pipefail
viewer=${1:?usage: scripts/screen-reader-view.sh VIEWER [BOOK]}
shift
: "${DISPLAY:?set DISPLAY to a running X server (Xvfb :N works)}"
eval "$(dbus-launch --sh-syntax)"
cleanup() {
  [ -n "${viewer_pid:-}" ] && kill "$viewer_pid" 2>/dev/null || true
  [ -n "${bus_pid:-}" ] && kill "$bus_pid" 2>/dev/null || true
  kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
}
trap cleanup EXIT
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
bus_pid=$!
sleep 2
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$viewer" "$@" >/dev/null 2>&1 &
viewer_pid=$!
sleep "${QV_READER_WAIT:-8}"
/usr/bin/python3 - <<'PY'
import pyatspi

SHOWN = {"heading", "link", "table", "table cell", "document frame", "list", "list item",
         "image", "application"}

def walk(node, depth):
    if depth > 60:
        return
    try:
        role, name = node.getRoleName(), node.name
    except Exception:
        return
    if role in SHOWN:
        print("  " * depth + role + (" " + repr(name) if name else ""))
        depth += 1
    for i in range(node.childCount):
        try:
            walk(node.getChildAtIndex(i), depth)
        except Exception:
            pass

for app in pyatspi.Registry.getDesktop(0):
    if app is not None:
        walk(app, 0)
PY
