#!/usr/bin/env bash
# Plays the real game for a long while as a restless player would and reports how it held up.
#
#   bash tools/testing/soak.sh [MINUTES] [BUILD_DIR]      (defaults: 10 minutes, build/)
#
# BUILD_DIR holds the game and is configured with -DZARNEL_TOOLS=ON: the silence checker
# (tools/testing/soak/silence.cpp) is built there.
# The game runs under its own Xvfb with its sound mixed into a WAV file. Random arrow keys are
# held 30-120 ms each, with pauses of up to 300 ms between them; once a second the window is
# looked at to count deaths (the screen fades to black before each restart). At the end Escape
# quits, and the report gives the resident memory at start and end, the longest silence in the
# music against the track's own loop padding, the deaths seen and the exit status. A watcher
# reads from the kernel how long the game waited for a CPU, so that a silence while the machine
# starved the game is told apart from one the game made itself. Exits 0 when the game quit with
# status 0 and a closed log, kept its memory (growth under 5 MB) and played without a gap
# longer than the padding that the machine does not explain.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
minutes=${1:-10}
build=${2:-$root/build}
case $build in /*) ;; *) build=$root/$build ;; esac

if [ -z "${ZARNEL_SOAK_INNER:-}" ]; then
  export ZARNEL_SOAK_INNER=1
  exec "$root/tests/support/with-xvfb.sh" bash "$0" "$minutes" "$build"
fi

game=$build/game/zarnel
if [ ! -x "$game" ]; then
  echo "soak: no game at $game (build it first)" >&2
  exit 2
fi
work=$(mktemp -d /tmp/zarnel-soak-XXXXXX)
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
  if [ -z "${ZARNEL_SOAK_KEEP:-}" ]; then rm -rf "$work"; else echo "soak: files kept in $work"; fi
}
trap cleanup EXIT

# The silence checker reads the capture through the engine's WAV reader, so it is built in the
# build folder with the tools; the stall watcher needs nothing but the C++ library.
if ! cmake --build "$build" --target soak_silence --parallel 2 >"$work/silence-build.txt" 2>&1; then
  echo "soak: cannot build soak_silence in $build (configure it with -DZARNEL_TOOLS=ON)" >&2
  cat "$work/silence-build.txt" >&2
  exit 2
fi
cp "$build/tools/testing/soak/soak_silence" "$work/silence" || exit 2
g++ -std=c++17 -O2 -o "$work/stall" "$root/tools/testing/soak/stall.cpp" || exit 2
ln -s "$root/zarnel_assets" "$work/zarnel_assets"
printf '[general]\ndrivers = wave\nfrequency = 44100\nchannels = stereo\nsample-type = int16\n[wave]\nfile = %s\n' \
  "$work/capture.wav" >"$work/alsoft.conf"

rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status" 2>/dev/null; }

cd "$work" || exit 2
ALSOFT_CONF=$work/alsoft.conf "$game" >"$work/stdout.txt" 2>"$work/stderr.txt" &
game_pid=$!
# How much the machine let the game run: silences during starvation are the machine's doing.
stall_t0=$(date +%s%3N)
"$work/stall" "$game_pid" ${ZARNEL_XVFB_PID:-} >"$work/stalls.txt" &

window=$(timeout 60 xdotool search --sync --onlyvisible --name '^zarnel$' | head -n1)
if [ -z "$window" ]; then
  echo "soak: the game window never appeared" >&2
  cat "$work/stderr.txt" >&2
  exit 1
fi
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
sleep 5  # past start-up: the assets are loaded and the music is streaming
rss_start=$(rss_kb "$game_pid")
echo "soak: playing for $minutes minute(s); window $window, pid $game_pid, RSS $rss_start kB"

# Deaths: the window turns completely black for about three seconds before each restart.
watch_deaths() {
  local black=0 deaths=0 looks=0 max
  while kill -0 "$game_pid" 2>/dev/null; do
    max=$(import -silent -window "$window" miff:- 2>/dev/null | convert miff:- -format '%[fx:int(255*maxima)]' info: 2>/dev/null)
    if [ -n "$max" ]; then
      looks=$((looks + 1))
      echo "$deaths $looks" >"$work/deaths"
      if [ "$max" -le 8 ]; then
        [ "$black" -eq 0 ] && deaths=$((deaths + 1)) && echo "$deaths $looks" >"$work/deaths"
        black=1
      else
        black=0
      fi
    fi
    sleep 1
  done
}
echo "0 0" >"$work/deaths"
watch_deaths &
watcher=$!

keys=(Up Down Left Right)
end=$((SECONDS + minutes * 60))
presses=0
while [ $SECONDS -lt $end ] && kill -0 "$game_pid" 2>/dev/null; do
  key=${keys[RANDOM % 4]}
  xdotool keydown "$key"
  sleep "0.$(printf '%03d' $((30 + RANDOM % 91)))"
  xdotool keyup "$key"
  sleep "0.$(printf '%03d' $((RANDOM % 300)))"
  presses=$((presses + 1))
done

# Milliseconds the game and the X server waited for a CPU between two moments (milliseconds
# since the epoch), from the stretches of starvation the watcher has reported so far.
starved_ms() {
  awk -v from=$(($1 - stall_t0)) -v to=$(($2 - stall_t0)) \
    '$1 < to && $1 + $2 > from { sum += $3 } END { printf "%d", sum }' "$work/stalls.txt"
}

rss_end=$(rss_kb "$game_pid")
# The game reads the keyboard once a frame: a press held while the machine starved it for more
# than half the hold may go unseen, and is given again (up to five times in all). A game that
# had the time to see it and still runs has failed to quit.
for attempt in 1 2 3 4 5; do
  pressed=$(date +%s%3N)
  xdotool keydown Escape
  sleep 0.1
  xdotool keyup Escape
  released=$(date +%s%3N)
  for _ in $(seq 30); do
    if ! kill -0 "$game_pid" 2>/dev/null; then break; fi
    sleep 0.1
  done
  kill -0 "$game_pid" 2>/dev/null || break
  waited=$(starved_ms "$pressed" "$released")
  [ "$waited" -gt 50 ] || break
  echo "soak: Escape held while the game and the X server waited $waited ms for a CPU; pressing it again"
done
status=
for _ in $(seq 100); do
  if ! kill -0 "$game_pid" 2>/dev/null; then break; fi
  sleep 0.1
done
if kill -0 "$game_pid" 2>/dev/null; then
  echo "soak: the game did not quit on Escape" >&2
  kill -KILL "$game_pid"
fi
wait "$game_pid"
status=$?
game_pid=
kill "$watcher" 2>/dev/null
wait "$watcher" 2>/dev/null

sox "$root/zarnel_assets/Feather Waltz.ogg" -t raw -e signed -b 16 -c 2 -r 44100 "$work/track.raw"
silence=$("$work/silence" "$work/capture.wav" "$work/track.raw" "$work/stalls.txt")
silence_ok=$?
last_line=$(tail -n1 "$work/zarnel.log" 2>/dev/null)

echo "soak: $presses key presses over $minutes minute(s)"
echo "soak: RSS at start $rss_start kB, at end ${rss_end:-?} kB ($(( ${rss_end:-0} - rss_start )) kB)"
echo "$silence" | sed 's/^/soak: /'
read -r deaths looks <"$work/deaths"
echo "soak: deaths seen: $deaths (in $looks looks at the window)"
echo "soak: exit status $status; last log line: $last_line"
if [ -s "$work/stderr.txt" ]; then
  echo "soak: the game wrote to stderr:"
  sed 's/^/  /' "$work/stderr.txt"
fi

ok=0
[ "$status" -eq 0 ] || { echo "soak: FAIL: exit status $status"; ok=1; }
[ "$last_line" = "INFO: Log closed" ] || { echo "soak: FAIL: the log does not end with its closing line"; ok=1; }
[ "$silence_ok" -eq 0 ] || { echo "soak: FAIL: a silence longer than the track's own while the game could run"; ok=1; }
if [ -n "$rss_end" ] && [ $((rss_end - rss_start)) -gt 5120 ]; then
  echo "soak: FAIL: memory grew by more than 5 MB"
  ok=1
fi
[ "$ok" -eq 0 ] && echo "soak: PASS"
exit "$ok"
