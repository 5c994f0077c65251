#!/usr/bin/env bash
# Install what is missing, build with the sanitizers and run every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
# The import tests compile real HTML Help: chmcmd writes .chm files, Sphinx .hhp projects.
"$root/scripts/install-deps.sh" fp-utils python3-sphinx python3-sphinxcontrib.htmlhelp
"$root/scripts/build.sh" check
cd "$root/build/check"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --output-on-failure -j"$(nproc)"
