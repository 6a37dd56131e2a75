#!/usr/bin/env bash
# Builds the game for the browser into build-web/ (index.html, zarnel.js, zarnel.wasm and
# zarnel.data), and every example into build-web/examples/ (NAME.html and its files, with the
# gallery index.html). Then installs the engine for the web into build-web/quarn-web/, as an
# engine user would install it, and builds a copy of examples/consumer against that install into
# build-web/consumer/ (index.html and consumer_zel.html with their files). With --serve it then
# serves build-web/ on 127.0.0.1 and prints the addresses.
set -euo pipefail
cd "$(dirname "$0")/.."

serve=false
port=${ZARNEL_WEB_PORT:-8080}
for arg in "$@"; do
  case "$arg" in
    --serve) serve=true ;;
    *) echo "usage: $0 [--serve]" >&2; exit 2 ;;
  esac
done

# Emscripten, CMake and the rest come from Debian's packages, installed when missing.
bash tools/setup.sh web

# The web preset configures with Emscripten's toolchain file and node as the emulator, as
# Emscripten's own configure wrapper would.
cmake --preset web >/dev/null
cmake --build --preset web -j "${ZARNEL_JOBS:-2}"

# A program of its own on the installed engine for the web, configured the way the README tells
# engine users to. The copy keeps the source's times, and the install leaves files that did not
# change as they are, so a second run builds only what changed.
prefix=$PWD/build-web/quarn-web
cmake --install build-web --prefix "$prefix" >/dev/null
rm -rf build-web/consumer-src
cp -rp examples/consumer build-web/consumer-src
emcmake cmake -S build-web/consumer-src -B build-web/consumer -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_FIND_ROOT_PATH="$prefix" >/dev/null
cmake --build build-web/consumer -j "${ZARNEL_JOBS:-2}"

if $serve; then
  echo "zarnel: http://127.0.0.1:$port/"
  echo "examples: http://127.0.0.1:$port/examples/"
  echo "a program on the installed engine: http://127.0.0.1:$port/consumer/"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web
fi
