#!/usr/bin/env bash
# Builds Plattix in Release and starts it. Installs what is missing on Debian 12.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/deps.sh
source "$root/scripts/deps.sh"
plattix_install_deps

build="${PLATTIX_BUILD_DIR:-$root/build/release}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2

app="$build/app/plattix"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running Plattix under xvfb-run (a virtual screen)."
  exec xvfb-run -a -s "-screen 0 1600x1100x24" "$app" "$@"
fi
exec "$app" "$@"
