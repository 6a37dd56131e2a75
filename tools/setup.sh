#!/usr/bin/env bash
# Installs everything the build, the game and the tests need on a Debian machine. Idempotent:
# when every package and node module is already there it touches nothing.
#   bash tools/setup.sh           # the native build, the tests and the browser build
#   bash tools/setup.sh web       # only what tools/web.sh needs
#   bash tools/setup.sh docs      # only what tools/docs.sh needs
#   bash tools/setup.sh --arm64   # everything, and the 64-bit ARM cross compiler and emulator
set -euo pipefail

# What tools/web.sh needs to build the page (and serve it): `setup.sh web` installs only these.
# stb is header-only: the engine decodes images with stb_image, the examples save with
# stb_image_write.
web_build=(cmake emscripten node-acorn python3 libstb-dev)
# What tools/docs.sh needs for the API reference: `setup.sh docs` installs only this.
docs_build=(doxygen)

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
  dpkg-dev file lintian desktop-file-utils appstream strace
  # the web build and the browser test in both browsers (Firefox plays its sound to a private
  # PulseAudio server the test starts)
  "${web_build[@]}" chromium firefox-esr pulseaudio
  # the API reference (tools/docs.sh, and libquarn-dev's copy of it) and checking the manual pages
  "${docs_build[@]}" man-db
)
case "${1:-all}" in
  all) ;;
  web) packages=("${web_build[@]}") ;;
  docs) packages=("${docs_build[@]}") ;;
  --arm64) packages+=(crossbuild-essential-arm64 qemu-user-static) ;;
  *) echo "usage: $0 [web | docs | --arm64]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm drives the browser test; a Node.js that comes with its own npm needs no package for it.
case "${1:-all}" in
  web | docs) ;;
  *) command -v npm >/dev/null || missing+=(npm) ;;
esac
if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi

# Installs take the machine's package lock, which builds running side by side share. A script
# that already runs under `flock /tmp/zarnel-apt.lock ...` holds it through an ancestor process:
# waiting for it again would wait forever.
lock=/tmp/zarnel-apt.lock
lock_held_by_ancestor() {
  [ -e "$lock" ] || return 1
  local inode pid=$$
  inode=$(stat -c %i "$lock")
  while [ "$pid" -gt 1 ]; do
    grep -qE "^[0-9]+: FLOCK +ADVISORY +WRITE +$pid +[0-9a-f]+:[0-9a-f]+:$inode " /proc/locks && return 0
    pid=$(sed 's/.*) [A-Za-z] //; s/ .*//' "/proc/$pid/stat")
  done
  return 1
}
apt_install='apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$@" >/dev/null'
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if lock_held_by_ancestor; then
    $SUDO sh -c "$apt_install" sh "${missing[@]}"
  else
    $SUDO flock "$lock" sh -c "$apt_install" sh "${missing[@]}"
  fi
fi

case "${1:-all}" in web | docs) exit 0 ;; esac

# The browser test's DevTools client (puppeteer-core, pinned by the lock file), from npm.
web_tests="$(cd "$(dirname "$0")/.." && pwd)/tests/web"
if [ ! -d "$web_tests/node_modules/puppeteer-core" ]; then
  echo "Installing the browser test's node modules"
  (cd "$web_tests" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi
