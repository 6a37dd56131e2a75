#!/usr/bin/env bash
# Installs everything the build, the game and the tests need on a Debian machine. Idempotent:
# when every package is already there it touches nothing.
set -euo pipefail

packages=(
  # toolchain and test framework
  cmake g++ clang libclang-rt-14-dev pkg-config libgtest-dev libgmock-dev
  # engine dependencies
  libsdl1.2-dev zlib1g-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri libopenal-dev libopenal1 libstb-dev
  # virtual display and input for the window tests
  xvfb xauth x11-utils xdotool libx11-dev libxtst-dev
  # fixtures, asset generation and looking at output
  sox vorbis-tools libvorbis-dev imagemagick fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
