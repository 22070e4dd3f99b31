# printer-env.sh: sourced by the test script. q9_printer_up DIR starts a CUPS server of our own
# (its configuration, spool, logs and socket under DIR), adds a cups-pdf queue "Q9PDF" and makes
# it the default, with the PDF files going to DIR/pdf (Q9_PDF_DIR); q9_printer_down stops that
# server, by its pid, and removes the queue's cups-pdf settings. Wine reaches the server through
# CUPS_SERVER, which a test may point elsewhere; Q9_CUPS_SOCKET keeps the server's address.
# Another engineer's CUPS (the system's or a private one) is never touched.

q9_printer_up() { # DIR
  local dir
  dir=$(mkdir -p "$1" && cd "$1" && pwd) || return 1
  rm -rf "$dir/cups"
  mkdir -p "$dir/cups/conf/ppd" "$dir/cups/spool" "$dir/cups/cache" "$dir/cups/state" \
           "$dir/cups/log" "$dir/cups/tmp" "$dir/cups/pdf-spool" "$dir/pdf"
  # Filters run as the lp user and cups-pdf writes as the job's user (nobody for root): they
  # must reach the spool, temporary and output folders.
  chmod 755 "$dir" "$dir/cups"
  chmod 1777 "$dir/cups/tmp" "$dir/cups/pdf-spool" "$dir/pdf"
  rm -f "$dir/pdf/"*
  local sock="$dir/cups/cups.sock"
  cat >"$dir/cups/conf/cups-files.conf" <<EOF
SystemGroup root lpadmin
ServerRoot $dir/cups/conf
RequestRoot $dir/cups/spool
CacheDir $dir/cups/cache
StateDir $dir/cups/state
TempDir $dir/cups/tmp
AccessLog $dir/cups/log/access_log
ErrorLog $dir/cups/log/error_log
PageLog $dir/cups/log/page_log
EOF
  cat >"$dir/cups/conf/cupsd.conf" <<EOF
Listen $sock
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
MaxJobs 0
PreserveJobFiles No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
  # cups-pdf reads /etc/cups/cups-pdf-NAME.conf for the device URI cups-pdf:/NAME: a name of
  # this run's own keeps other engineers' queues on their settings.
  Q9_PDF_CONF_NAME="q9run$$_$RANDOM"
  Q9_PDF_CONF="/etc/cups/cups-pdf-$Q9_PDF_CONF_NAME.conf"
  cat >"$Q9_PDF_CONF" <<EOF
Out $dir/pdf
AnonDirName $dir/pdf
Spool $dir/cups/pdf-spool
UserPrefix 0
RemovePrefix 0
Log $dir/cups/log
LogType 1
EOF
  /usr/sbin/cupsd -f -c "$dir/cups/conf/cupsd.conf" -s "$dir/cups/conf/cups-files.conf" \
    </dev/null >"$dir/cups/log/cupsd.out" 2>&1 &
  Q9_CUPSD_PID=$!
  export CUPS_SERVER="$sock" Q9_CUPS_SOCKET="$sock" Q9_CUPSD_PID Q9_PDF_CONF Q9_PRINTER_DIR="$dir" Q9_PDF_DIR="$dir/pdf"
  local i
  for i in $(seq 100); do
    lpstat -r >/dev/null 2>&1 && break
    kill -0 "$Q9_CUPSD_PID" 2>/dev/null || break
    sleep 0.1
  done
  lpstat -r >/dev/null 2>&1 || { echo "cupsd did not start" >&2; cat "$dir/cups/log/"* >&2; q9_printer_down; return 1; }
  # A scheduler that has just begun to answer may still drop the first connection ("Bad file
  # descriptor"): the queue is added again until it takes, a few times at the most.
  for i in $(seq 20); do
    lpadmin -p Q9PDF -v "cups-pdf:/$Q9_PDF_CONF_NAME" -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd -E 2>"$dir/cups/log/lpadmin.err" \
      && lpadmin -d Q9PDF 2>>"$dir/cups/log/lpadmin.err" && lpstat -d 2>/dev/null | grep -q Q9PDF && break
    kill -0 "$Q9_CUPSD_PID" 2>/dev/null || break
    sleep 0.2
  done
  lpstat -d 2>/dev/null | grep -q Q9PDF \
    || { echo "lpadmin failed" >&2; cat "$dir/cups/log/lpadmin.err" >&2; q9_printer_down; return 1; }
}

q9_printer_down() {
  if [ -n "${Q9_CUPSD_PID:-}" ]; then
    kill "$Q9_CUPSD_PID" 2>/dev/null || true
    wait "$Q9_CUPSD_PID" 2>/dev/null || true
  fi
  if [ -n "${Q9_PDF_CONF:-}" ]; then rm -f "$Q9_PDF_CONF"; fi
  Q9_CUPSD_PID= Q9_PDF_CONF=
  unset CUPS_SERVER Q9_CUPS_SOCKET
  return 0
}
