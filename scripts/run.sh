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

# The help pages open through the program the registry names for ".html" (its class's open
# command). With a browser on this machine, this prefix alone names Wine's bridge to it,
# winebrowser, which hands the page to that browser through scripts/help-browser.sh; without one
# the type stays unregistered and Q9 says that no program shows html pages. The test prefixes
# register nothing.
q9_html_viewer() { # LOGDIR
  local browser reg=$1/html.reg
  browser=$(command -v x-www-browser || command -v firefox-esr || command -v firefox || command -v chromium || true)
  if [ -n "$browser" ]; then
    export Q9_HELP_BROWSER=$browser
    cat >"$reg" <<'REG'
REGEDIT4

[HKEY_CLASSES_ROOT\.html]
@="htmlfile"

[HKEY_CLASSES_ROOT\htmlfile\shell\open\command]
@="\"C:\\windows\\system32\\winebrowser.exe\" \"%1\""

[HKEY_CURRENT_USER\Software\Wine\WineBrowser]
REG
    printf '"Browsers"="%s"\n' "$top/scripts/help-browser.sh" >>"$reg"
    echo "Help pages open in $browser."
  else
    printf 'REGEDIT4\n\n[-HKEY_CLASSES_ROOT\\.html]\n' >"$reg"
    echo "No browser found: the help pages cannot be shown (README: Help pages)."
  fi
  timeout 120 setarch "$(uname -m)" -R "$Q9_WINE" regedit /S "$reg" >/dev/null 2>&1 || echo "regedit failed: help pages may not open" >&2
}
q9_html_viewer "$top/build/wine-run"
[ -n "${Q9_XVFB_PID:-}" ] && echo "No display: Q9 runs on the private display $DISPLAY."
example=${1:-examples/Orderflode.q9}
cd build/win/Q9
q9_wine q9.exe "$example"
