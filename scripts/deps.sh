#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need; only what is missing.
set -euo pipefail

PLATTIX_PACKAGES=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev libbenchmark-dev
  qt6-base-dev qt6-declarative-dev qt6-websockets-dev qt6-httpserver-dev qt6-lottie-dev qt6-multimedia-dev
  qt6-svg-dev qt6-tools-dev qt6-5compat-dev qtkeychain-qt6-dev qcoro-qt6-dev libzxing-dev libqrcodegencpp-dev
  nlohmann-json3-dev libsimdjson-dev libsodium-dev libcups2-dev cups xvfb xauth
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript qml6-module-qtquick
  qml6-module-qtquick-window qml6-module-qtquick-templates qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qt-labs-lottieqt qml6-module-qtmultimedia qml6-module-qttest gstreamer1.0-plugins-base
  fonts-wqy-microhei fonts-material-design-icons-iconfont fonts-katex
  gnome-keyring dbus-daemon dbus-bin libsecret-tools clang-format
)

# The Windows spooler backend's check: a MinGW cross compiler and a console-only Wine, without the
# desktop extras apt would recommend.
PLATTIX_PACKAGES_NO_RECOMMENDS=(g++-mingw-w64-x86-64-posix wine64)

plattix_missing() {
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
      echo "$p"
    fi
  done
}

plattix_install_deps() {
  local missing=() lean=()
  mapfile -t missing < <(plattix_missing "${PLATTIX_PACKAGES[@]}")
  mapfile -t lean < <(plattix_missing "${PLATTIX_PACKAGES_NO_RECOMMENDS[@]}")
  if [ ${#missing[@]} -eq 0 ] && [ ${#lean[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing $((${#missing[@]} + ${#lean[@]})) missing packages: ${missing[*]} ${lean[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  if [ ${#missing[@]} -gt 0 ]; then
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  fi
  if [ ${#lean[@]} -gt 0 ]; then
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${lean[@]}" >/dev/null
  fi
}

# How many compile jobs the machine takes: one per core, but no more than its memory holds (a unit of this
# tree takes up to about 1.5 GB, more under the sanitizers).
plattix_jobs() {
  local cores mem_kb by_memory
  cores=$(nproc 2>/dev/null || echo 2)
  mem_kb=$(awk '/MemAvailable/ {print $2}' /proc/meminfo 2>/dev/null || echo 4000000)
  by_memory=$((mem_kb / 1600000))
  [ "$by_memory" -lt 1 ] && by_memory=1
  echo $((cores < by_memory ? cores : by_memory))
}
