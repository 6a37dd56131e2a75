#!/usr/bin/env bash
# Builds the game and starts it from the project folder, where zarnel_assets/ lives.
# Without a display it says so; `--xvfb` runs it under a virtual display instead.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target zarnel

if [ "${1:-}" = "--xvfb" ]; then
  exec tests/support/with-xvfb.sh build/game/zarnel
fi
if [ -z "${DISPLAY:-}" ]; then
  echo "zarnel needs a display: no DISPLAY is set. Run it from a desktop session, or use" >&2
  echo "  bash tools/play.sh --xvfb   to run it under a virtual display (nothing is shown)." >&2
  exit 2
fi
exec build/game/zarnel
