#!/usr/bin/env bash
# Runs one fuzz target under libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer:
#   scripts/fuzz.sh TARGET [SECONDS]
# TARGET is the name of a file in fuzz/ without .cpp. New inputs that raise coverage go
# to build/fuzz-corpus/TARGET (seeded from fuzz/found/TARGET.tar.xz when empty; see
# scripts/fuzz-keep.sh); crashes are left in build/fuzz-crashes/ — copy them into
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
# Each document frees a few hundred kilobytes of style records; with the default 256 MB
# quarantine every input then runs on fresh pages that must be faulted in and filled, which
# cost more than the document itself. 16 MB still holds the blocks of several documents,
# so a use after free within one input is caught as before. Set ASAN_OPTIONS to override.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16}
corpus="$root/build/fuzz-corpus/$target"
mkdir -p "$corpus" "$root/build/fuzz-crashes"
# A new build folder starts from what earlier campaigns kept (scripts/fuzz-keep.sh).
found="$root/fuzz/found/$target.tar.xz"
if [ -f "$found" ] && [ -z "$(ls -A "$corpus")" ]; then
  tar -xJf "$found" -C "$corpus"
fi
saved=()
[ -d "$root/fuzz/corpus/$target" ] && saved=("$root/fuzz/corpus/$target")
status=0
"$dir/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
  -artifact_prefix="$root/build/fuzz-crashes/$target-" "$corpus" "${saved[@]}" || status=$?
# The processor time the run had (on a busy machine far less than the time it took).
# `times` must run in this shell: a subshell starts its children's count afresh.
times_file=$(mktemp)
times >"$times_file"
echo "cpu: $(tail -1 "$times_file" | tr 'ms' '  ' | awk '{printf "%.0f", $1*60+$2+$3*60+$4}') s"
rm -f "$times_file"
exit $status
