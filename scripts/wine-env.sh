# wine-env.sh: sourced by the run and test scripts. q9_wine_up DIR makes (or reuses) a private
# Wine prefix under DIR, starts a private Xvfb display and a persistent Wine server tied to it;
# q9_wine_down ends both. Nothing Wine offers may wait for a person: mono and gecko are disabled,
# the crash dialog is off, and a virtual desktop stands in for a window manager.

q9_find_wine() {
  Q9_WINE=$(command -v wine64 || true)
  [ -n "$Q9_WINE" ] || Q9_WINE=/usr/lib/wine/wine64
  Q9_WINESERVER=$(command -v wineserver || true)
  [ -n "$Q9_WINESERVER" ] || Q9_WINESERVER=/usr/lib/wine/wineserver
  export Q9_WINE Q9_WINESERVER
}

q9_wine_up() { # DIR [use-current-display]
  local dir=$1 reuse_display=${2:-}
  mkdir -p "$dir"
  q9_find_wine
  export WINEPREFIX="$dir/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
  if [ -n "$reuse_display" ] && [ -n "${DISPLAY:-}" ]; then
    Q9_XVFB_PID=
  else
    rm -f "$dir/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
    Q9_XVFB_PID=$!
    local i
    for i in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
    [ -s "$dir/display" ] || { echo "Xvfb did not start" >&2; cat "$dir/xvfb.log" >&2; return 1; }
    export DISPLAY=":$(head -n1 "$dir/display")"
  fi
  export Q9_XVFB_PID
  "$Q9_WINESERVER" -k >/dev/null 2>&1 || true
  "$Q9_WINESERVER" -w >/dev/null 2>&1 || true
  local fresh=
  [ -f "$WINEPREFIX/.q9-ready" ] || fresh=1
  mkdir -p "$WINEPREFIX"
  "$Q9_WINESERVER" -p
  timeout 120 "$Q9_WINE" wineboot --init >"$dir/wineboot.log" 2>&1 || { echo "wineboot failed" >&2; cat "$dir/wineboot.log" >&2; return 1; }
  if [ -n "$fresh" ]; then
    cat >"$dir/q9.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="1024x768"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000
REG
    timeout 60 "$Q9_WINE" regedit /S "$dir/q9.reg" >/dev/null 2>&1
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    [ -f /usr/share/wine/fonts/marlett.ttf ] && cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    # The registry and the desktop take effect with a new server.
    "$Q9_WINESERVER" -k >/dev/null 2>&1 || true
    "$Q9_WINESERVER" -w >/dev/null 2>&1 || true
    "$Q9_WINESERVER" -p
    timeout 120 "$Q9_WINE" wineboot >/dev/null 2>&1
    touch "$WINEPREFIX/.q9-ready"
  fi
  # The dialogs' font "Arial" is Liberation Sans (fonts-liberation), metric-compatible.
  grep -q '"Arial"="Liberation Sans"' "$WINEPREFIX/user.reg" 2>/dev/null || { printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\n"Arial"="Liberation Sans"\n' >"$dir/fonts.reg"; timeout 60 "$Q9_WINE" regedit /S "$dir/fonts.reg" >/dev/null 2>&1; }
  # The virtual desktop's process is started here, detached: started on demand by the first
  # window of a test, it would inherit that test's output pipe and hold CTest waiting for it.
  setsid "$Q9_WINE" explorer.exe /desktop=Default,1024x768 </dev/null >/dev/null 2>&1 &
  local i
  for i in $(seq 50); do
    pgrep -f 'explorer.exe /desktop' >/dev/null 2>&1 && break
    sleep 0.1
  done
  sleep 1
}

q9_wine_down() {
  [ -n "${Q9_WINESERVER:-}" ] && "$Q9_WINESERVER" -k >/dev/null 2>&1 || true
  [ -n "${Q9_WINESERVER:-}" ] && "$Q9_WINESERVER" -w >/dev/null 2>&1 || true
  [ -n "${Q9_XVFB_PID:-}" ] && kill "$Q9_XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
}
