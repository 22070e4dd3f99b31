#!/usr/bin/env bash
# Builds the benchmarks and runs each once: the native ones from the optimised build without
# sanitizers (build/bench), then under Wine (private prefix, private Xvfb) drawing, start-up, the
# text editor and the list window, and the report print on the test printer (scripts/printer-env.sh).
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
source scripts/printer-env.sh
trap 'q9_printer_down; q9_wine_down' EXIT
q9_wine_up "$top/build/wine"
for b in bench_draw bench_start bench_editor bench_listwindow; do
  echo "== $b (under Wine)"
  (cd build/win && q9_wine "$b.exe")
done
echo "== bench_report_print (under Wine, on the test printer)"
if q9_printer_up "$top/build/printer"; then
  (cd build/win && q9_wine bench_report_print.exe)
  echo "== bench_report_print full (every text the reader takes)"
  (cd build/win && q9_wine bench_report_print.exe full)
else
  echo "no test printer: not measured"
fi
