#!/usr/bin/env bash
# wine-run.sh PROGRAM.exe [ARGUMENTS...]: the emulator CTest runs every Windows test through. It
# runs the program in the Wine slot CTest gave the test (CTEST_RESOURCE_GROUP_0_WINE, "id:s3,..."),
# or in slot s0 when none was given (test discovery), with the slot's prefix and display from
# $Q9_WINE_DIR/<slot>.env and Wine set up as scripts/wine-env.sh sets it. When the program ends
# with another code than 0 it says so with the slot and the time taken, so a run that never
# reached the test (Wine did not start, or the slot was gone) cannot pass for a silent test
# failure.
set -u
source "$(dirname "$0")/wine-env.sh"
dir=${Q9_WINE_DIR:-$q9_wine_top/build/wine}
slot=s0
if [ -n "${CTEST_RESOURCE_GROUP_COUNT:-}" ]; then
  grant=${CTEST_RESOURCE_GROUP_0_WINE:-}
  slot=${grant#id:}
  slot=${slot%%,*}
  [ -n "$grant" ] && [ -n "$slot" ] || { echo "wine-run: the test was given no Wine slot (${grant:-none})" >&2; exit 125; }
fi
envfile=$dir/$slot.env
if [ ! -f "$envfile" ]; then
  echo "wine-run: no Wine slot $slot in $dir: start one with q9_wine_up (scripts/wine-env.sh) or run scripts/test.sh" >&2
  exit 125
fi
WINEPREFIX= DISPLAY=
while IFS='=' read -r name value; do
  case "$name" in WINEPREFIX | DISPLAY) printf -v "$name" '%s' "$value" ;; esac
done <"$envfile"
if [[ "$DISPLAY" =~ ^:[0-9]+$ ]] && [ ! -S "/tmp/.X11-unix/X${DISPLAY#:}" ]; then
  echo "wine-run: the display $DISPLAY of slot $slot is gone" >&2
  exit 125
fi
q9_find_wine
q9_wine_vars "$WINEPREFIX"
# Wine's own errors stay on: they say why a program did not start.
export DISPLAY WINEDEBUG=${Q9_WINEDEBUG:-fixme-all}
start=$(date +%s%N)
q9_wine "$@"
code=$?
if [ "$code" -ne 0 ]; then
  ms=$((($(date +%s%N) - start) / 1000000))
  echo "wine-run: $(basename "$1") ended with exit code $code after $ms ms in slot $slot ($WINEPREFIX, display $DISPLAY)" >&2
fi
exit "$code"
