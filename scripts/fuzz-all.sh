#!/usr/bin/env bash
# Runs every fuzz target in turn, each for SECONDS (default 300), and appends one line per
# run to build/fuzz-campaign.txt: target, seconds taken, processor seconds, inputs tried,
# inputs per second, coverage and corpus size as libFuzzer last reported them, and whether
# it stopped on a finding.
#   scripts/fuzz-all.sh [SECONDS] [TARGET...]
# A run that finds a crash, leak or timeout leaves its input in build/fuzz-crashes/ and the
# campaign goes on with the next target; the script exits 1 at the end if any run did.
set -uo pipefail
seconds=${1:-300}
shift || true
root=$(cd "$(dirname "$0")/.." && pwd)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in "$root"/fuzz/*.cpp; do
    stem=$(basename "$src" .cpp)
    [ "$stem" = ReplayMain ] || targets+=("$stem")
  done
fi
log_dir="$root/build/fuzz-logs"
summary="$root/build/fuzz-campaign.txt"
mkdir -p "$log_dir"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
failed=0
for target in "${targets[@]}"; do
  log="$log_dir/$target.log"
  start=$(date +%s)
  "$root/scripts/fuzz.sh" "$target" "$seconds" >"$log" 2>&1
  status=$?
  took=$(( $(date +%s) - start ))
  # The last status line libFuzzer printed: "#N  DONE|pulse|NEW  cov: C ft: F corp: K/S ... exec/s: E"
  last=$(grep -E '^#[0-9]+' "$log" | tail -1)
  runs=$(sed -E 's/^#([0-9]+).*/\1/' <<<"$last")
  cov=$(grep -oE 'cov: [0-9]+' <<<"$last" | cut -d' ' -f2)
  corp=$(grep -oE 'corp: [0-9]+' <<<"$last" | cut -d' ' -f2)
  rate=$(grep -oE 'exec/s: [0-9]+' <<<"$last" | cut -d' ' -f2)
  cpu=$(grep -oE '^cpu: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)
  verdict=clean
  if [ $status -ne 0 ]; then
    verdict="FOUND ($(grep -m1 -oE 'ERROR: [A-Za-z]+: [a-z-]+|ALARM: working on the last Unit for [0-9]+ seconds|out-of-memory|runtime error: .*' "$log" | head -1))"
    failed=1
  fi
  printf '%s\t%ss\tcpu %ss\t%s runs\t%s/s\tcov %s\tcorpus %s\t%s\n' \
    "$target" "$took" "${cpu:-?}" "${runs:-?}" "${rate:-?}" "${cov:-?}" "${corp:-?}" "$verdict" |
    tee -a "$summary"
done
exit $failed
