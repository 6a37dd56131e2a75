#!/usr/bin/env bash
# Makes the README's pictures from the real game: docs/zarnel.png (a screenshot) and
# docs/zarnel-play.gif (a few seconds of play, the snake turning towards the apple and eating).
# The game runs under Xvfb from the normal build, played by tests/e2e/record_play, which keeps
# a frame every 100 ms; ImageMagick makes the files from those frames.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash tools/setup.sh
cmake --preset normal >/dev/null
cmake --build build -j "$(nproc)" --target record_play

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/game" "$work/frames"
ln -s "$root/zarnel_assets" "$work/game/zarnel_assets"
tests/support/with-xvfb.sh build/tests/e2e/record_play "$work/game" "$work/frames"

frames=("$work"/frames/frame-*.png)
mkdir -p docs
# The screenshot: the last frame, where the snake is longest.
convert "${frames[-1]}" -strip docs/zarnel.png
# 100 ms per frame as recorded, a shared 128-colour palette, only changed pixels per frame.
convert -delay 10 -loop 0 "${frames[@]}" -strip +dither -colors 128 -layers OptimizeTransparency \
  docs/zarnel-play.gif
echo "docs/zarnel.png and docs/zarnel-play.gif from ${#frames[@]} frames"
ls -l docs/zarnel.png docs/zarnel-play.gif
