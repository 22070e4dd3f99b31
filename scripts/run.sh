#!/usr/bin/env bash
# Installs what is missing, builds the program folder build/win/Q9 and starts Q9 on an example
# diagram: under Wine on Linux, on the current display (or a private Xvfb when there is none).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
scripts/deps.sh
scripts/build.sh
source scripts/wine-env.sh
q9_wine_up "$top/build/wine-run" current-display
trap q9_wine_down EXIT
[ -n "${Q9_XVFB_PID:-}" ] && echo "No display: Q9 runs on the private display $DISPLAY."
example=${1:-examples/Orderflode.q9}
cd build/win/Q9
q9_wine q9.exe "$example"
