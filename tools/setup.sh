#!/usr/bin/env bash
# Installs everything the build, the game and the tests need on a Debian machine. Idempotent:
# when every package and node module is already there it touches nothing.
set -euo pipefail

packages=(
  # toolchain and test framework
  cmake g++ clang libclang-rt-14-dev pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  # engine dependencies
  libsdl1.2-dev zlib1g-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri libopenal-dev libopenal1 libstb-dev
  # virtual display and input for the window tests
  xvfb xauth x11-utils xdotool libx11-dev libxtst-dev
  # fixtures, asset generation and looking at output
  sox vorbis-tools libvorbis-dev imagemagick fonts-dejavu-core ffmpeg libjpeg-turbo-progs
  # building and checking the Debian packages
  dpkg-dev file lintian desktop-file-utils appstream
  # the web build (Emscripten; its JS optimiser needs acorn) and the browser test
  emscripten node-acorn chromium
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm drives the browser test; a Node.js that comes with its own npm needs no package for it.
command -v npm >/dev/null || missing+=(npm)
if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# The browser test's DevTools client (puppeteer-core, pinned by the lock file), from npm.
web_tests="$(cd "$(dirname "$0")/.." && pwd)/tests/web"
if [ ! -d "$web_tests/node_modules/puppeteer-core" ]; then
  echo "Installing the browser test's node modules"
  (cd "$web_tests" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi
