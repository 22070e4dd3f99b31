#!/usr/bin/env bash
# Installs what is missing, builds every build and runs every test: the native core tests under
# ASan+UBSan, a short fixed run of each fuzz target, then under Wine (private prefix, private
# Xvfb, a private CUPS server with a PDF printer) the core, front-end, print and end-to-end
# tests through CTest.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
jobs=$(nproc)
fuzz_runs=${Q9_FUZZ_RUNS:-20000}

scripts/deps.sh
scripts/build.sh all

echo "== native core tests (ASan+UBSan)"
ctest --test-dir build/native -j "$jobs" --output-on-failure --timeout 300

echo "== fuzz targets ($fuzz_runs runs each)"
for f in build/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  scratch=$(mktemp -d)
  "$f" -runs="$fuzz_runs" -max_total_time="${Q9_FUZZ_SECONDS:-20}" -max_len=4096 -timeout=10 "$scratch" "fuzz/corpus/$name" >"build/fuzz/$name.log" 2>&1 \
    || { tail -n 40 "build/fuzz/$name.log"; rm -rf "$scratch"; exit 1; }
  rm -rf "$scratch"
  echo "$name: $(grep -Eo 'Done [0-9]+ runs.*' "build/fuzz/$name.log" || echo done)"
done

echo "== Windows tests under Wine"
source scripts/wine-env.sh
source scripts/printer-env.sh
q9_wine_up "$top/build/wine"
q9_printer_up "$top/build/printer"
trap 'q9_printer_down; q9_wine_down' EXIT
ctest --test-dir build/win -j "$jobs" --output-on-failure --timeout 180
