#!/usr/bin/env bash
# Runs the game under valgrind's memcheck for a short session and fails on any error it reports.
#
#   bash tools/testing/valgrind.sh [SECONDS] [BUILD_DIR]      (defaults: 60 seconds of play, build/)
#
# The game runs under its own Xvfb with its sound written to a WAV file; random arrow keys are
# pressed for SECONDS, then Escape is held until the game has quit. Leaks count as errors when
# they are definite. tools/testing/valgrind.supp lists what is left out (code outside the project) and
# why. Exits with the game's status under memcheck (42 when memcheck found an error).
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-60}
build=${2:-$root/build}
case $build in /*) ;; *) build=$root/$build ;; esac

if [ -z "${ZARNEL_VALGRIND_INNER:-}" ]; then
  export ZARNEL_VALGRIND_INNER=1
  exec "$root/tests/support/with-xvfb.sh" bash "$0" "$seconds" "$build"
fi

work=$(mktemp -d /tmp/zarnel-valgrind-XXXXXX)
ln -s "$root/zarnel_assets" "$work/zarnel_assets"
printf '[general]\ndrivers = wave\n[wave]\nfile = %s\n' "$work/capture.wav" >"$work/alsoft.conf"
cd "$work" || exit 2
ALSOFT_CONF=$work/alsoft.conf valgrind --error-exitcode=42 --leak-check=full \
  --errors-for-leak-kinds=definite --keep-debuginfo=yes --num-callers=40 \
  --suppressions="$root/tools/testing/valgrind.supp" "$build/game/zarnel" >game.out 2>valgrind.log &
pid=$!
window=$(timeout 600 xdotool search --sync --onlyvisible --name '^zarnel$' | head -n1)
if [ -z "$window" ]; then
  echo "valgrind: the game window never appeared" >&2
  kill "$pid" 2>/dev/null
  exit 1
fi
xdotool windowfocus "$window" 2>/dev/null
keys=(Left Right Up Down)
end=$((SECONDS + seconds))
while [ $SECONDS -lt $end ] && kill -0 "$pid" 2>/dev/null; do
  xdotool key --delay 80 "${keys[$((RANDOM % 4))]}"
  sleep 0.3
done
# Under memcheck a frame can take seconds: Escape is held long enough for a frame to see it.
while kill -0 "$pid" 2>/dev/null; do
  xdotool windowfocus "$window" 2>/dev/null
  xdotool keydown Escape
  sleep 3
  xdotool keyup Escape
  sleep 2
done
wait "$pid"
status=$?
grep -E "ERROR SUMMARY|definitely lost|indirectly lost" valgrind.log
tail -n 1 zarnel.log
echo "valgrind: game status $status; memcheck log $work/valgrind.log"
exit $status
