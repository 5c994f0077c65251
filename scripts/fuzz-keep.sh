#!/usr/bin/env bash
# Keeps what the fuzzers found: merges each target's working corpus (build/fuzz-corpus/TARGET)
# down to the inputs that add coverage and packs them into fuzz/found/TARGET.tar.xz, which is
# committed. scripts/fuzz.sh starts a target from that archive on a machine whose build folder
# is new, so a campaign goes on where the last one stopped instead of from the seeds.
#   scripts/fuzz-keep.sh [TARGET...]     (default: every target with a working corpus)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build/fuzz"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for corpus in "$root"/build/fuzz-corpus/*/; do
    [ -d "$corpus" ] && targets+=("$(basename "$corpus")")
  done
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
mkdir -p "$root/fuzz/found"
for target in "${targets[@]}"; do
  corpus="$root/build/fuzz-corpus/$target"
  exe="$dir/fuzz_$target"
  if [ ! -x "$exe" ] || [ ! -d "$corpus" ]; then
    echo "$target: no fuzz build or working corpus, skipped" >&2
    continue
  fi
  merged=$(mktemp -d)
  # -merge=1 copies into the first folder only the inputs that add features, smallest first.
  "$exe" -merge=1 -rss_limit_mb=2048 -timeout=10 "$merged" "$corpus" >/dev/null 2>&1 || {
    echo "$target: merge failed, archive left as it was" >&2
    rm -rf "$merged"
    continue
  }
  # Names are content hashes, so a sorted, owner-free archive changes only when the inputs do.
  tar --sort=name --owner=0 --group=0 --numeric-owner --mtime=@0 -C "$merged" -cf - . |
    xz -9 >"$root/fuzz/found/$target.tar.xz"
  echo "$target: $(ls "$merged" | wc -l) inputs, $(stat -c %s "$root/fuzz/found/$target.tar.xz") bytes packed"
  rm -rf "$merged"
done
