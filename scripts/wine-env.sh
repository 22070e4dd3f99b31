# wine-env.sh: sourced by the run and test scripts. Wine runs here in slots: a slot is a private
# prefix with its own Xvfb display, a persistent Wine server tied to that display and a process
# that holds the desktop open (build/win/q9_desktop.exe, so build first). Nothing Wine offers may
# wait for a person: mono and gecko are disabled, the crash dialog is off, and a virtual desktop
# stands in for a window manager.
#
#   q9_wine_up DIR [use-current-display]   one slot on the prefix DIR/prefix (made when missing),
#                                          with its WINEPREFIX and DISPLAY in this shell;
#                                          q9_wine_down ends it.
#   q9_wine_slots_up DIR N                 N slots for a whole test run, each a fresh copy of the
#                                          prefix DIR/template (made when missing, never run in);
#                                          q9_wine_slots_down DIR ends and removes them.
#
# Both write DIR/resources.json, the CTest resource file that hands each Wine test a slot of its
# own (CMakeLists.txt says how a test asks), and DIR/<slot>.env, from which scripts/wine-run.sh
# runs a test in its slot. CTest finds DIR through Q9_WINE_DIR, exported here.

q9_wine_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

q9_find_wine() {
  Q9_WINE=$(command -v wine64 || true)
  [ -n "$Q9_WINE" ] || Q9_WINE=/usr/lib/wine/wine64
  Q9_WINESERVER=$(command -v wineserver || true)
  [ -n "$Q9_WINESERVER" ] || Q9_WINESERVER=/usr/lib/wine/wineserver
  export Q9_WINE Q9_WINESERVER
}

# Debian's wine64 has no preloader: with address randomisation about one start in five thousand
# finds the address of the shared user data taken and ends at once ("failed to map the shared
# user data"). Without randomisation the layout is the same at every start. Processes that Wine
# starts inherit the setting.
q9_wine() { setarch "$(uname -m)" -R "$Q9_WINE" "$@"; }

q9_wine_vars() { # PREFIX
  export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
}

q9_wine_stop_server() { "$Q9_WINESERVER" -k >/dev/null 2>&1 || true; "$Q9_WINESERVER" -w >/dev/null 2>&1 || true; }

# Makes PREFIX ready to run tests in (a fresh one is booted and given the test settings; an
# existing one is brought up to date with the installed Wine) and ends its server, so the
# registry is on disk. No display is needed. A template (third argument) is booted with no printer
# in reach, since Wine writes every printer it sees into the registry and the slots copied from
# the template would then have one: the test printer may be up while the template is made. A
# template that took a printer all the same (an older checkout's) is made anew.
q9_wine_prepare() { # PREFIX LOGDIR [template]
  local prefix=$1 log=$2 template=${3:-}
  (
    unset DISPLAY
    if [ -n "$template" ]; then
      export CUPS_SERVER="$log/no-cups.sock"
      if grep -qs 'CUPS:' "$prefix/user.reg" "$prefix/system.reg"; then rm -rf "$prefix"; fi
    fi
    q9_wine_vars "$prefix"
    mkdir -p "$prefix" "$log"
    q9_wine_stop_server
    "$Q9_WINESERVER" -p
    local init=
    [ -f "$prefix/.q9-ready" ] || init=--init
    timeout 300 setarch "$(uname -m)" -R "$Q9_WINE" wineboot $init >"$log/wineboot.log" 2>&1 \
      || { echo "wineboot failed" >&2; cat "$log/wineboot.log" >&2; q9_wine_stop_server; exit 1; }
    if [ -n "$init" ]; then
      cat >"$log/q9.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="1024x768"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000
REG
      timeout 120 setarch "$(uname -m)" -R "$Q9_WINE" regedit /S "$log/q9.reg" >/dev/null 2>&1 || { echo "regedit failed" >&2; q9_wine_stop_server; exit 1; }
      mkdir -p "$prefix/drive_c/windows/Fonts"
      [ -f /usr/share/wine/fonts/marlett.ttf ] && cp /usr/share/wine/fonts/marlett.ttf "$prefix/drive_c/windows/Fonts/"
    fi
    # The dialogs' font "Arial" is Liberation Sans (fonts-liberation), metric-compatible.
    # Printing's "Times New Roman" and "Courier" need no entry: their fonts ask for their family,
    # and Wine gives Liberation Serif and Liberation Mono for it.
    if ! grep -q '"Arial"="Liberation Sans"' "$prefix/user.reg" 2>/dev/null; then
      printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\n"Arial"="Liberation Sans"\n' >"$log/fonts.reg"
      timeout 120 setarch "$(uname -m)" -R "$Q9_WINE" regedit /S "$log/fonts.reg" >/dev/null 2>&1 || { echo "regedit failed" >&2; q9_wine_stop_server; exit 1; }
    fi
    q9_wine_stop_server
    [ -n "$init" ] && touch "$prefix/.q9-ready"
    exit 0
  )
}

# A process is stopped by its recorded id only while that id still names the process that was
# started (its start time matches), never another one that has the id since.
q9_pid_record() { echo "$1 $(cut -d' ' -f22 "/proc/$1/stat" 2>/dev/null)"; }
q9_pid_kill() { # FILE
  local pid start
  [ -f "$1" ] || return 0
  read -r pid start <"$1" || true
  [ -n "$pid" ] && [ "$(cut -d' ' -f22 "/proc/$pid/stat" 2>/dev/null)" = "$start" ] && kill "$pid" 2>/dev/null
  rm -f "$1"
}

# Starts a slot on SLOTDIR/prefix: an Xvfb display (or the current one), a persistent server tied
# to it and the desktop holder, and writes ENVFILE for scripts/wine-run.sh. Exports the slot's
# WINEPREFIX and DISPLAY. The holder is started detached: a desktop process started on demand by
# the first window of a test would inherit that test's output pipe and keep CTest waiting. The
# display is as large as the largest desktop a test asks for (1280 x 1000); the Wine desktop in it
# is 1024 x 768 until a test sets another size for its time (tests/e2e/driver/q9drive.h).
q9_wine_slot_start() { # SLOTDIR ENVFILE [use-current-display]
  local dir=$1 envfile=$2 reuse_display=${3:-} keeper="$q9_wine_top/build/win/q9_desktop.exe" i
  [ -f "$keeper" ] || { echo "$keeper is missing: build first (scripts/build.sh)" >&2; return 1; }
  q9_wine_vars "$dir/prefix"
  rm -f "$dir/display" "$dir/desktop.ready" "$envfile"
  q9_pid_kill "$dir/xvfb.pid"
  Q9_XVFB_PID=
  if [ -z "$reuse_display" ] || [ -z "${DISPLAY:-}" ]; then
    Xvfb -displayfd 3 -screen 0 1280x1000x24 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
    Q9_XVFB_PID=$!
    q9_pid_record "$Q9_XVFB_PID" >"$dir/xvfb.pid"
    for i in $(seq 300); do [ -s "$dir/display" ] && break; sleep 0.1; done
    [ -s "$dir/display" ] || { echo "Xvfb did not start" >&2; cat "$dir/xvfb.log" >&2; return 1; }
    export DISPLAY=":$(head -n1 "$dir/display")"
  fi
  export Q9_XVFB_PID
  q9_wine_stop_server
  "$Q9_WINESERVER" -p
  local ready="$dir/desktop.ready"
  setsid setarch "$(uname -m)" -R "$Q9_WINE" "$keeper" "Z:${ready//\//\\}" </dev/null >"$dir/desktop.log" 2>&1 &
  for i in $(seq 1200); do [ -f "$ready" ] && break; sleep 0.1; done
  [ -f "$ready" ] || { echo "the desktop of $dir did not come up" >&2; cat "$dir/desktop.log" >&2; return 1; }
  printf 'WINEPREFIX=%s\nDISPLAY=%s\n' "$WINEPREFIX" "$DISPLAY" >"$envfile"
}

q9_wine_slot_stop() { # SLOTDIR
  ( q9_wine_vars "$1/prefix"; q9_wine_stop_server )
  q9_pid_kill "$1/xvfb.pid"
}

q9_wine_resources() { # DIR SLOT-IDS...
  local dir=$1 id sep=
  shift
  {
    printf '{"version": {"major": 1, "minor": 0}, "local": [{\n  "wine": ['
    for id in "$@"; do printf '%s{"id": "%s"}' "$sep" "$id"; sep=', '; done
    # One printer for the whole run, taken as a lock (see CMakeLists.txt).
    printf '],\n  "printer": [{"id": "cups"}]\n}]}\n'
  } >"$dir/resources.json"
}

q9_wine_up() { # DIR [use-current-display]
  local dir=$1
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  q9_find_wine
  q9_wine_prepare "$dir/prefix" "$dir" || return 1
  q9_wine_slot_start "$dir" "$dir/s0.env" "${2:-}" || return 1
  Q9_WINE_UP_DIR=$dir
  export Q9_WINE_DIR=$dir
  q9_wine_resources "$dir" s0
}

q9_wine_down() {
  [ -n "${Q9_WINE_UP_DIR:-}" ] || return 0
  q9_wine_slot_stop "$Q9_WINE_UP_DIR"
  rm -f "$Q9_WINE_UP_DIR/resources.json" "$Q9_WINE_UP_DIR/s0.env"
  Q9_WINE_UP_DIR=
}

# A slot's prefix is the prepared one with its programs and libraries hard-linked (Wine only
# reads them: about 640 MB a slot not written) and every other file copied, since Wine may
# rewrite such a file in place. The record of the server's temporary folder is left out: each
# slot's server makes its own.
q9_wine_copy_prefix() { # FROM TO
  local from=$1 to=$2 f
  cp -al "$from" "$to"
  rm -f "$to/wineserver"
  (cd "$from" && find . -type f ! \( -iname '*.dll' -o -iname '*.exe' -o -iname '*.drv' -o -iname '*.sys' \
    -o -iname '*.ocx' -o -iname '*.acm' -o -iname '*.tlb' -o -iname '*.cpl' -o -iname '*.ax' -o -iname '*.ds' \) \
    ! -name wineserver -print0 | xargs -0 -r cp -p --parents --remove-destination -t "$to")
}

q9_wine_slots_up() { # DIR N
  local dir=$1 n=$2 k ids=() starts=() failed=0
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  q9_find_wine
  export Q9_WINE_DIR=$dir
  q9_wine_slots_down "$dir"
  q9_wine_prepare "$dir/template" "$dir" template || return 1
  for k in $(seq 0 $((n - 1))); do
    mkdir -p "$dir/slots/s$k"
    q9_wine_copy_prefix "$dir/template" "$dir/slots/s$k/prefix"
    ids+=("s$k")
  done
  for k in "${ids[@]}"; do
    (q9_wine_slot_start "$dir/slots/$k" "$dir/$k.env" >"$dir/slots/$k/start.log" 2>&1) &
    starts+=($!)
  done
  wait "${starts[@]}" || true
  for k in "${ids[@]}"; do
    [ -f "$dir/$k.env" ] || { echo "Wine slot $k did not start:" >&2; cat "$dir/slots/$k/start.log" >&2; failed=1; }
  done
  [ "$failed" = 0 ] || return 1
  q9_wine_resources "$dir" "${ids[@]}"
}

q9_wine_slots_down() { # DIR
  local dir=$1 slot tmp stops=()
  [ -d "$dir/slots" ] || return 0
  q9_find_wine
  rm -f "$dir/resources.json" "$dir"/s*.env
  for slot in "$dir"/slots/s*; do
    [ -d "$slot" ] || continue
    q9_wine_slot_stop "$slot" &
    stops+=($!)
  done
  [ ${#stops[@]} -eq 0 ] || wait "${stops[@]}" || true
  for slot in "$dir"/slots/s*; do
    tmp=$(cat "$slot/prefix/wineserver" 2>/dev/null || true)
    case "$tmp" in wine-?*) rm -rf "${TMPDIR:-/tmp}/$tmp" ;; esac
  done
  rm -rf "$dir/slots"
}
