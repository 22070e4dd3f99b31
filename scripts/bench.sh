#!/usr/bin/env bash
# Builds the benchmarks and runs each once: the native ones from the optimised build without
# sanitizers (build/bench), then under Wine (private prefix, private Xvfb) drawing, start-up and
# the list window.
# Each prints its figures beside a baseline measured in the same run on the same data, and the
# ratio; the machine's load goes first, since figures from a busy machine are noisy.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
scripts/deps.sh
scripts/build.sh bench
echo "== load: $(uptime)"
for b in build/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  (cd build/bench && "./$(basename "$b")")
done
source scripts/wine-env.sh
q9_wine_up "$top/build/wine"
trap q9_wine_down EXIT
for b in bench_draw bench_start bench_listwindow; do
  echo "== $b (under Wine)"
  (cd build/win && "$Q9_WINE" "$b.exe")
done
