#!/usr/bin/env bash
# Builds Plattix in Release, starts the stand-in service with demo data, then the program pointed at it.
# Installs what is missing on Debian 12.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/deps.sh
source "$root/scripts/deps.sh"
plattix_install_deps

build="${PLATTIX_BUILD_DIR:-$root/build/release}"
(cd "$root" && cmake --preset release -B "$build" >/dev/null)
cmake --build "$build" --parallel "$(plattix_jobs)"

port="${PLATTIX_SERVICE_PORT:-18080}"
data="${PLATTIX_SERVICE_DATA:-$build/service}"
mkdir -p "$data"
"$build/app/plattix-service" --port "$port" --database "$data/plattix-service.db" &
service_pid=$!
trap 'kill "$service_pid" 2>/dev/null || true; wait "$service_pid" 2>/dev/null || true' EXIT

# Wait until the service answers.
for _ in $(seq 100); do
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    break
  fi
  if ! kill -0 "$service_pid" 2>/dev/null; then
    echo "plattix-service did not start" >&2
    exit 1
  fi
  sleep 0.1
done

app=("$build/app/plattix" --service-url "http://127.0.0.1:$port/prod-api/" --ws-url "ws://127.0.0.1:$port/ws-api/wss/")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running Plattix under xvfb-run (a virtual screen)."
  xvfb-run -a -s "-screen 0 1600x1100x24" "${app[@]}" "$@"
else
  "${app[@]}" "$@"
fi
