#!/usr/bin/env bash
# Builds the game and starts it from the project folder, where zarnel_assets/ lives.
# Without a display it says so; `--xvfb` runs it under a virtual display instead.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
cmake --preset normal >/dev/null
cmake --build build -j "$(nproc)" --target zarnel

if [ "${1:-}" = "--xvfb" ]; then
  # A machine without a display usually has no sound card either: the mix goes to a WAV file.
  conf=$PWD/build/zarnel-xvfb-alsoft.conf
  printf '[general]\ndrivers = wave\n[wave]\nfile = %s\n' "$PWD/build/zarnel-sound.wav" >"$conf"
  echo "Running under a virtual display; the sound goes to build/zarnel-sound.wav. Ctrl-C quits." >&2
  ALSOFT_CONF=$conf exec tests/support/with-xvfb.sh build/game/zarnel
fi
if [ -z "${DISPLAY:-}" ]; then
  echo "zarnel needs a display: no DISPLAY is set. Run it from a desktop session, or use" >&2
  echo "  bash tools/play.sh --xvfb   to run it under a virtual display (nothing is shown)." >&2
  exit 2
fi
exec build/game/zarnel
