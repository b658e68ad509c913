#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and runs with.
# Idempotent: only missing packages are installed.
set -euo pipefail

packages=(
  # toolchain
  cmake ninja-build g++ pkg-config git
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the layering check and the generated-content checks
  python3
  # the sanitizer pass and the fuzz targets (clang, its sanitizer and libFuzzer run-times, the symbolizer)
  clang libclang-rt-14-dev llvm
  # libraries
  nlohmann-json3-dev libssl-dev libcurl4-openssl-dev libicu-dev libglm-dev
  libstb-dev libtinygltf-dev libcpp-httplib-dev
  # the protected store: Secret Service client, and a keyring daemon on a private bus for its tests
  libsecret-1-dev gnome-keyring dbus-daemon
  # window, input, audio, OpenGL (window and offscreen through Mesa)
  libsdl2-dev libsdl2-ttf-dev libepoxy-dev libegl-dev libgl-dev libegl-mesa0
  libgl1-mesa-dri libgles-dev
  # the font the UI draws with
  fonts-dejavu-core
  # the browser sign-in opens the system browser with xdg-open
  xdg-utils
  # the restart soak: a private X server and real mouse input
  xvfb xdotool
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "[install-deps] all ${#packages[@]} packages present"
  exit 0
fi

echo "[install-deps] installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
