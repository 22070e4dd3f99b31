#!/usr/bin/env bash
# Installs what is missing, builds every build and runs every test. The Windows build comes
# first, then the Wine slots and the test printer are made; then the tests under Wine (the core,
# front-end, print and end-to-end tests through CTest, each test in a Wine slot of its own: a
# private prefix, Xvfb display and desktop, scripts/wine-env.sh; as many slots as cores; one
# private CUPS server with a PDF printer, scripts/printer-env.sh, that print tests take in turn)
# run beside the native sanitizer, fuzz and benchmark builds, the native core tests under
# ASan+UBSan and a short fixed run of each fuzz target (the same inputs on every run). The Wine
# tests mostly wait for the program, so those builds fill the cores they leave, at a lower
# priority so the waits stay short.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
jobs=$(nproc)
slots=${Q9_WINE_SLOTS:-$jobs}

scripts/deps.sh
source scripts/wine-env.sh
source scripts/printer-env.sh
running=()
ending() {
  for p in "${running[@]}"; do kill "$p" 2>/dev/null || true; done
  q9_wine_slots_down "$top/build/wine"
  q9_printer_down
}
trap ending EXIT
mkdir -p build

echo "== the Windows build"
scripts/build.sh win
q9_printer_up "$top/build/printer"
q9_wine_slots_up "$top/build/wine" "$slots"

echo "== Windows tests under Wine ($slots slots), beside the native builds and tests (their output follows those)"
# A Wine test that fails is run once more before the run counts it failed: on a loaded machine
# this Wine now and then loses an input or a repaint (the first failure's output stays in the log).
ctest --test-dir build/win -j "$jobs" --output-on-failure --timeout 180 --repeat until-pass:2 \
  >build/win/tests.log 2>&1 &
wine=$!
running+=("$wine")

nice -n 10 scripts/build.sh native
echo "== native core tests (ASan+UBSan) and fuzz targets (a fixed number of runs each from a fixed seed)"
# The fuzz runs have no clock in them; the timeout only ends a hang.
nice -n 10 ctest --test-dir build/fuzz -j "$jobs" --timeout 600 --output-on-failure \
  >build/fuzz/tests.log 2>&1 &
fuzzing=$!
running+=("$fuzzing")
nice -n 10 ctest --test-dir build/native -j "$jobs" --output-on-failure --timeout 300
wait "$fuzzing" || { cat build/fuzz/tests.log; exit 1; }
grep -E "Test +#|tests passed" build/fuzz/tests.log

echo "== Windows tests under Wine"
status=0
wait "$wine" || status=$?
cat build/win/tests.log
exit "$status"
