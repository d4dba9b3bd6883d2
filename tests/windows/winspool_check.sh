#!/usr/bin/env bash
# The Windows spooler backend, cross-compiled and run under Wine. Wine shows each CUPS queue to Windows
# programs as a printer of the same name and hands its jobs to CUPS; a raw queue passes them on to a
# socket printer here, so what arrives is exactly what the Windows code wrote.
# Usage: winspool_check.sh <winspool_driver.exe> <ticket file> [wine prefix]
# Needs a running cupsd (scripts/test.sh starts one), wine64 and python3.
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

work=$(mktemp -d)
queue="plattix-winspool-$$"
listener_pid=""
cleanup() {
  lpadmin -x "$queue" 2>/dev/null || true
  if [ -n "$listener_pid" ]; then
    kill "$listener_pid" 2>/dev/null || true
    wait "$listener_pid" 2>/dev/null || true
  fi
  # Wine's server for this prefix leaves by itself shortly after its last program.
  "$wineserver" -w 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The socket printer: keeps every byte it is sent, in one file.
python3 -c '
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
  echo "no CUPS queue for the socket printer (is cupsd running?)"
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
fi

echo "winspool: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
