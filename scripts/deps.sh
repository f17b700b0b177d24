#!/usr/bin/env bash
# Installs, from Debian's packages, everything the project builds, tests and runs with.
# Does nothing when every package is already present. `deps.sh fuzz` adds what scripts/fuzz.sh needs
# (clang and its libFuzzer and sanitizer runtimes); the normal build never asks for them.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev zlib1g-dev
  libcairo2-dev
  libprotobuf-dev protobuf-compiler
  nlohmann-json3-dev
  libssl-dev
  libcurl4-openssl-dev
  libcpp-httplib-dev
  libsqlite3-dev
  libpugixml-dev
  fonts-dejavu-core
)

if [ "${1:-}" = "fuzz" ]; then
  packages+=(clang libclang-rt-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
