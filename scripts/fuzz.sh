#!/usr/bin/env bash
# Runs one fuzz target under libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer:
#   scripts/fuzz.sh TARGET [SECONDS]
# TARGET is the name of a file in fuzz/ without .cpp. New inputs that raise coverage go
# to build/fuzz-corpus/TARGET; crashes are left in build/fuzz-crashes/ — copy them into
# fuzz/corpus/TARGET/ once fixed, so the test suite replays them.
set -euo pipefail
target=${1:?usage: scripts/fuzz.sh TARGET [SECONDS]}
seconds=${2:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build/fuzz"
if [ ! -f "$dir/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQV_FUZZ=ON -DQV_TESTS=OFF -DQV_BENCH=OFF >/dev/null
fi
cmake --build "$dir" --target "fuzz_$target"
corpus="$root/build/fuzz-corpus/$target"
mkdir -p "$corpus" "$root/build/fuzz-crashes"
saved=()
[ -d "$root/fuzz/corpus/$target" ] && saved=("$root/fuzz/corpus/$target")
"$dir/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
  -artifact_prefix="$root/build/fuzz-crashes/$target-" "$corpus" "${saved[@]}"
