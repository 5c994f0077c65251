#!/usr/bin/env bash
# Configures and builds one flavour of the tree: `release` (the programs) or `check`
# (AddressSanitizer and UndefinedBehaviorSanitizer, with the tests; warnings are errors),
# `bench` (the benchmarks) or `package` (the programs for /usr, for scripts/package.sh).
set -euo pipefail
flavour=${1:-release}
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build/$flavour"
case "$flavour" in
  release) opts=(-DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF -DQV_WERROR=OFF) ;;
  check)   opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_SANITIZE=ON -DQV_BENCH=OFF) ;;
  bench)   opts=(-DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF -DQV_BENCH=ON -DQV_WERROR=OFF) ;;
  package) opts=(-DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF -DQV_BENCH=OFF -DQV_WERROR=OFF
                 -DCMAKE_INSTALL_PREFIX=/usr) ;;
  *) echo "unknown flavour $flavour (release, check, bench or package)" >&2; exit 2 ;;
esac
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$root" -B "$dir" -G Ninja "${opts[@]}" >/dev/null
fi
cmake --build "$dir" -- -j"$(nproc)"
