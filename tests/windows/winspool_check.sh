#!/usr/bin/env bash
# The Windows spooler backend, cross-compiled and run under Wine. Wine shows each CUPS queue to Windows
# programs as a printer of the same name and hands its jobs to CUPS; a raw queue passes them on to a
# socket printer here, so what arrives is exactly what the Windows code wrote.
# The CUPS scheduler is one of this run's own (its folder, its socket, CUPS_SERVER pointing at it), so Wine
# sees no printer of the machine and the machine's scheduler gets no queue of the check.
# Usage: winspool_check.sh <winspool_driver.exe> <ticket file> [wine prefix]
# Needs cupsd and the CUPS tools (package cups), wine64 and python3.
set -euo pipefail

driver=$(realpath "$1")
ticket=$(realpath "$2")
export WINEPREFIX=${3:-$(dirname "$driver")/wineprefix}
wine64=${PLATTIX_WINE64:-$(command -v wine64 || echo /usr/lib/wine/wine64)}
wineserver=$(dirname "$wine64")/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)
# A console program: no window, no debug chatter, and no Mono or Gecko offered on the prefix's creation.
unset DISPLAY WAYLAND_DISPLAY
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# cupsd and lpadmin live in sbin, which a user's PATH may lack.
export PATH="$PATH:/usr/sbin:/usr/local/sbin:/sbin"

# As root cupsd runs its backends as "lp", which must reach the spool: /tmp rather than a private TMPDIR.
work=$(mktemp -d /tmp/plattix-winspool-XXXXXX)
cups="$work/cups"
queue="plattix-winspool-$$"
listener_pid=""
cupsd_pid=""
cleanup() {
  if [ -n "$listener_pid" ]; then
    kill "$listener_pid" 2>/dev/null || true
    wait "$listener_pid" 2>/dev/null || true
  fi
  # Wine's server for this prefix leaves by itself shortly after its last program.
  "$wineserver" -w 2>/dev/null || true
  if [ -n "$cupsd_pid" ]; then
    # A SIGTERM that comes while cupsd is busy is seen only after its next second-long wait.
    for _ in $(seq 100); do
      kill "$cupsd_pid" 2>/dev/null || break
      sleep 0.05
    done
    wait "$cupsd_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The scheduler: one local socket in a folder of this user's alone, no network, no authentication, every
# file it writes in its own folder.
mkdir -p "$cups" "$work/sock"
# As root the backends run as "lp": it passes through to the spool, but lists nothing and reaches no socket.
chmod 711 "$work"
chmod 700 "$work/sock"
socket="$work/sock/cups.sock"
cat >"$cups/cupsd.conf" <<EOF
Listen $socket
Browsing No
BrowseLocalProtocols none
DefaultShared No
WebInterface No
DefaultAuthType None
LogLevel warn
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
cat >"$cups/cups-files.conf" <<EOF
ServerRoot $cups
RequestRoot $cups/spool
CacheDir $cups/cache
StateDir $cups/state
Printcap $cups/printcap
ErrorLog $cups/error_log
AccessLog $cups/access_log
PageLog $cups/page_log
EOF
# Off the machine's D-Bus: no printer of the check is announced there or registered with colord. It ends
# with this script, even one killed on a time-out.
ends_with_us=()
command -v setpriv >/dev/null && ends_with_us=(setpriv --pdeathsig TERM)
DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/no-bus" "${ends_with_us[@]}" cupsd -f -c "$cups/cupsd.conf" \
  -s "$cups/cups-files.conf" </dev/null >"$work/cupsd.out" 2>&1 &
cupsd_pid=$!
export CUPS_SERVER="$socket"
for _ in $(seq 1000); do
  lpstat -r 2>/dev/null | grep -q "is running" && break
  kill -0 "$cupsd_pid" 2>/dev/null || break
  sleep 0.02
done
if ! lpstat -r 2>/dev/null | grep -q "is running"; then
  echo "the check's own cupsd did not start:"
  cat "$work/cupsd.out" "$cups/error_log" 2>/dev/null || true
  exit 1
fi

# The socket printer: keeps every byte it is sent, in one file.
"${ends_with_us[@]}" python3 -c '
import socket, sys
server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(4)
print(server.getsockname()[1], flush=True)
with open(sys.argv[1], "wb") as out:
    while True:
        connection, _ = server.accept()
        while data := connection.recv(65536):
            out.write(data)
            out.flush()
        connection.close()
' "$work/received" >"$work/port" &
listener_pid=$!
for _ in $(seq 100); do
  [ -s "$work/port" ] && break
  sleep 0.1
done
port=$(cat "$work/port")
# Raw queues are deprecated in CUPS but still pass the bytes through untouched; the warning is noise.
if ! lpadmin -p "$queue" -E -v "socket://127.0.0.1:$port" -m raw 2>"$work/lpadmin"; then
  cat "$work/lpadmin"
  echo "no CUPS queue for the socket printer"
  exit 1
fi

passed=0
failed=0
check() {
  if [ "$2" = "$3" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: $1: got '$2', expected '$3'"
  fi
}

# Prints through the driver; its answer and exit code as "answer/code".
spool() {
  local answer code=0
  answer=$(timeout 120 "$wine64" "$driver" "$1" "Z:$ticket" | tr -d '\r') || code=$?
  echo "$answer/$code"
}

# A printer Windows does not know: the spooler refuses it at once.
check "missing printer" "$(spool "plattix-no-such-printer-$$")" "failed/1"

check "printer of a CUPS queue" "$(spool "$queue")" "success/0"
# CUPS sends the job on its own time; the bytes are compared once as many have arrived.
expected=$(stat -c %s "$ticket")
for _ in $(seq 200); do
  [ "$(stat -c %s "$work/received" 2>/dev/null || echo 0)" -ge "$expected" ] && break
  sleep 0.1
done
if cmp -s "$ticket" "$work/received"; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
  echo "FAIL: the socket printer got $(stat -c %s "$work/received" 2>/dev/null || echo 0) bytes, not the" \
    "$expected bytes of $(basename "$ticket")"
  lpstat -W all -o "$queue" 2>/dev/null || true
fi

echo "winspool: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
