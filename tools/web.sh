#!/usr/bin/env bash
# Builds the game for the browser into build-web/ (index.html, zarnel.js, zarnel.wasm and
# zarnel.data), and every example into build-web/examples/ (NAME.html and its files, with the
# gallery index.html). With --serve it then serves that folder on 127.0.0.1 and prints the
# addresses.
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

# Emscripten's JS optimiser needs acorn, which Debian installs among its shared node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The web preset configures with Emscripten's toolchain file and node as the emulator, as
# Emscripten's own configure wrapper would.
cmake --preset web >/dev/null
cmake --build --preset web -j "${ZARNEL_JOBS:-2}"

if $serve; then
  echo "zarnel: http://127.0.0.1:$port/"
  echo "examples: http://127.0.0.1:$port/examples/"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web
fi
