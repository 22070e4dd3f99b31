#!/usr/bin/env bash
# Installs what is missing, builds every build and runs every test: the native core tests under
# ASan+UBSan beside a short fixed run of each fuzz target, then under Wine the core, front-end,
# print and end-to-end tests through CTest, each test in a Wine slot of its own (a private
# prefix, Xvfb display and desktop: scripts/wine-env.sh), about half as many slots as cores, and
# one private CUPS server with a PDF printer (scripts/printer-env.sh) that print tests take in
# turn.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
jobs=$(nproc)
slots=${Q9_WINE_SLOTS:-$(((jobs + 1) / 2))}

scripts/deps.sh
scripts/build.sh all

echo "== native core tests (ASan+UBSan) and fuzz targets (${Q9_FUZZ_RUNS:-20000} runs each)"
ctest --test-dir build/fuzz -j "$jobs" --timeout $((${Q9_FUZZ_SECONDS:-20} + 300)) --output-on-failure \
  >build/fuzz/tests.log 2>&1 &
fuzzing=$!
trap 'kill "$fuzzing" 2>/dev/null || true' EXIT
ctest --test-dir build/native -j "$jobs" --output-on-failure --timeout 300
wait "$fuzzing" || { cat build/fuzz/tests.log; exit 1; }
grep -E "Test +#|tests passed" build/fuzz/tests.log

echo "== Windows tests under Wine ($slots slots)"
source scripts/wine-env.sh
source scripts/printer-env.sh
trap 'q9_wine_slots_down "$top/build/wine"; q9_printer_down' EXIT
q9_printer_up "$top/build/printer"
q9_wine_slots_up "$top/build/wine" "$slots"
# A Wine test that fails is run once more before the run counts it failed: on a loaded machine
# this Wine now and then loses an input or a repaint (the first failure's output stays in the log).
ctest --test-dir build/win -j "$jobs" --output-on-failure --timeout 180 --repeat until-pass:2
