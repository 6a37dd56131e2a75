#!/usr/bin/env bash
# Builds the two Debian packages, checks them (lintian, desktop-file-validate, appstreamcli),
# installs them with apt-get, plays the installed game from an empty folder under Xvfb, builds
# and runs examples/consumer against the installed engine with CMake and with pkg-config, and
# finally purges the packages and whatever apt-get brought in with them, also after a failure.
# Needs root (apt-get). Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD

if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
scratch=$(mktemp -d)
installed_before=$scratch/installed-before.txt
dpkg-query -W -f='${Package}\n' | sort >"$installed_before"

fail() {
  echo "package test: $*" >&2
  exit 1
}

cleanup() {
  local rc=$?
  set +e
  echo "== packages: purge"
  local added
  added=$(comm -13 "$installed_before" <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' |
    awk '$1 ~ /^.i/ {print $2}' | sort))
  if [ -n "$added" ]; then
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get purge -y -qq $added >/dev/null
  fi
  for p in zarnel libquarn-dev; do
    if dpkg -L "$p" >/dev/null 2>&1; then
      echo "package test: $p is still known to dpkg after the purge" >&2
      rc=1
    fi
  done
  [ -e /usr/games/zarnel ] && { echo "package test: /usr/games/zarnel is still there" >&2; rc=1; }
  rm -rf "$scratch"
  [ "$rc" -eq 0 ] && echo "== packages: all checks passed, machine left as it was"
  exit "$rc"
}
trap cleanup EXIT

echo "== packages: configure with tests and tools off needs only the engine's libraries"
cmake -S . -B "$scratch/engine-only" -DBUILD_TESTING=OFF -DZARNEL_TOOLS=OFF >/dev/null
if grep -iE '^(VORBIS|GTEST|GMOCK)' "$scratch/engine-only/CMakeCache.txt"; then
  fail "a configure without tests and tools still looks for the test or generator libraries"
fi

echo "== packages: a prefix too long for the installed font's sheet name is refused"
if cmake -S . -B "$scratch/long-prefix" -DBUILD_TESTING=OFF \
  -DCMAKE_INSTALL_PREFIX=/opt/a-prefix-long-enough/to-overflow-the-sheet-name >"$scratch/long-prefix.txt" 2>&1; then
  fail "a prefix too long for the GUI font's sheet name was accepted"
fi
grep -q "a .bft sheet name has at most 63" "$scratch/long-prefix.txt" || fail "no clear message for a too long prefix"

echo "== packages: build"
bash tools/package.sh
game_deb=$(ls build-pkg/zarnel_*_"$(dpkg --print-architecture)".deb)
dev_deb=$(ls build-pkg/libquarn-dev_*_"$(dpkg --print-architecture)".deb)

echo "== packages: lintian"
lintian --fail-on error --display-info "$game_deb" "$dev_deb" | tee "$scratch/lintian.txt"

echo "== packages: desktop entry and AppStream data as packaged"
dpkg-deb -x "$game_deb" "$scratch/unpacked"
desktop-file-validate "$scratch/unpacked/usr/share/applications/zarnel.desktop"
appstreamcli validate --no-net "$scratch"/unpacked/usr/share/metainfo/*.metainfo.xml
for size in 32 64 128; do
  icon=$scratch/unpacked/usr/share/icons/hicolor/${size}x${size}/apps/zarnel.png
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "icon $icon is not ${size}x${size}"
done

echo "== packages: install with apt-get"
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "$root/$game_deb" "$root/$dev_deb" >/dev/null

echo "== packages: the installed game from an empty folder"
[ "$(/usr/games/zarnel --version)" = "zarnel 1.0.0" ] || fail "zarnel --version"
/usr/games/zarnel --help | grep -q '^Usage: zarnel' || fail "zarnel --help"
msg=$(env -u XDG_STATE_HOME HOME=/proc/no-such-home /usr/games/zarnel 2>&1) && fail "an unmakeable state folder was accepted"
[ "$(printf '%s\n' "$msg" | wc -l)" -eq 1 ] && printf '%s\n' "$msg" | grep -q "cannot create the state folder" ||
  fail "unmakeable state folder: unexpected message: $msg"
mkdir "$scratch/start" "$scratch/home"
printf '[general]\ndrivers = wave\n[wave]\nfile = %s\n' "$scratch/game-sound.wav" >"$scratch/alsoft.conf"
cat >"$scratch/play.sh" <<'PLAY'
# Starts the launcher, waits for its window, releases Escape over it, reports the exit status.
/usr/games/zarnel >"$SCRATCH/game-stdout.txt" 2>"$SCRATCH/game-stderr.txt" &
pid=$!
window=
for _ in $(seq 300); do
  window=$(xdotool search --name '^zarnel$' 2>/dev/null | tail -n1) && [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$window" ]; then echo "no window captioned zarnel" >&2; kill "$pid"; exit 1; fi
# On a bare X server the keyboard focus follows the pointer: put it over the game's window (the
# first window found may be replaced while the game sets up its video mode).
placed=
for _ in $(seq 50); do
  sleep 0.2
  window=$(xdotool search --name '^zarnel$' 2>/dev/null | tail -n1) || continue
  xdotool mousemove --window "$window" 240 132 2>/dev/null && placed=1 && break
done
if [ -z "$placed" ]; then echo "could not move the pointer over the game" >&2; kill "$pid"; exit 1; fi
sleep 0.5
xdotool keydown Escape
sleep 0.2
xdotool keyup Escape
for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then echo "the game did not quit on Escape" >&2; kill -9 "$pid"; exit 1; fi
wait "$pid"
PLAY
(cd "$scratch/start" && env -u XDG_STATE_HOME HOME="$scratch/home" SCRATCH="$scratch" \
  ALSOFT_CONF="$scratch/alsoft.conf" timeout 120 "$root/tests/support/with-xvfb.sh" bash "$scratch/play.sh") ||
  { cat "$scratch"/game-std*.txt >&2; fail "the installed game did not run and quit with status 0"; }
state=$scratch/home/.local/state/zarnel
[ "$(tail -n1 "$state/zarnel.log")" = "INFO: Log closed" ] || fail "the log in $state does not end with Log closed"
[ -z "$(ls -A "$scratch/start")" ] || fail "the game wrote into the folder it was started from: $(ls -A "$scratch/start")"
echo "window shown, Escape quit with status 0, log in $state ends with \"Log closed\", start folder empty"

echo "== packages: a start runs no program before the game's own; a copy elsewhere finds its own game"
# The programs and forks of a start, in order, up to the game program (which, without a display,
# ends at once): "fork" for each process made, the path of each program run.
start_trace() {
  timeout 60 strace -f -qq -e trace=execve,clone,clone3,fork,vfork -e signal=none \
    -o "$scratch/start-trace.txt" -E DISPLAY -E XDG_STATE_HOME -E HOME="$scratch/home" "$@" \
    >/dev/null 2>&1 || true
  awk '/ execve\(/ { match($0, /execve\("[^"]*"/); path = substr($0, RSTART + 8, RLENGTH - 9)
                     printf "%s ", path; if (path ~ /zarnel-game$/) exit }
       / (clone3?|v?fork)\(/ { printf "fork " }' "$scratch/start-trace.txt"
}
installed_ran=$(start_trace /usr/games/zarnel)
[ "$installed_ran" = "/usr/games/zarnel /usr/games/zarnel-game " ] ||
  fail "the launcher ran more than the game once its state folder was there: $installed_ran"
copy_ran=$(start_trace "$scratch/unpacked/usr/games/zarnel")
case "$copy_ran" in
  *" $scratch/unpacked/usr/games/zarnel-game ") ;;
  *) fail "the unpacked copy of the launcher did not start its own game: $copy_ran" ;;
esac
[ "$state/zarnel_assets" -ef "$scratch/unpacked/usr/share/games/zarnel/zarnel_assets" ] ||
  fail "the unpacked copy did not link its own game data into the state folder"
echo "installed launcher ran: $installed_ran; the unpacked copy: $copy_ran"

echo "== packages: the engine's API reference and its manual page"
ref=/usr/share/doc/libquarn-dev/html
# One page per installed header (Doxygen names a group's page with its underscores doubled), and
# every local file a page links to or loads is installed.
for header in /usr/include/quarn/*.h /usr/include/zel/*.h; do
  unit=$(basename "$header" .h)
  [ -f "$ref/group__${unit//_/__}.html" ] || fail "the API reference has no page for $unit"
done
missing=$(cd "$ref" && grep -ohE '(href|src)="[^"]*"' ./*.html | sed -E 's/^[a-z]+="//; s/"$//; s/[#?].*//' |
  grep -v -e : -e '^$' | sort -u | while read -r target; do [ -e "$target" ] || echo "$target"; done)
[ -z "$missing" ] || fail "the API reference links to files that are not installed: $missing"
[ "$(man -w 3 quarn)" = /usr/share/man/man3/quarn.3.gz ] || fail "man 3 quarn: $(man -w 3 quarn 2>&1)"
overview=$(MANWIDTH=100 man 3 quarn 2>&1 | col -b)
printf '%s\n' "$overview" | grep -q "quarn - small 2D game engine" || fail "man 3 quarn: no NAME line"
printf '%s\n' "$overview" | grep -q "$ref/index.html" || fail "man 3 quarn does not name the reference"
echo "reference: $(find "$ref" -type f | wc -l) files in $ref; man 3 quarn: $(printf '%s\n' "$overview" | wc -l) lines"

echo "== packages: installed headers compile alone"
for header in /usr/include/quarn/*.h /usr/include/zel/*.h; do
  name=${header#/usr/include/}
  printf '#include <%s>\n' "$name" >"$scratch/header.cpp"
  g++ -std=c++17 -Wall -Wextra -Wpedantic -Werror -fsyntax-only $(pkg-config --cflags zel) \
    "$scratch/header.cpp" || fail "$name does not compile on its own"
  if grep -nE '"(engine|facade)/|ZARNEL_|gtest|_test' "$header"; then fail "$name names the source tree or tests"; fi
done

echo "== packages: quarn-assetcheck from libquarn-dev on a small folder"
[ "$(quarn-assetcheck --version)" = "quarn-assetcheck 1.0.0" ] || fail "quarn-assetcheck --version"
[ "$(command -v quarn-assetcheck)" = /usr/bin/quarn-assetcheck ] || fail "quarn-assetcheck is not /usr/bin/quarn-assetcheck"
zcat /usr/share/man/man1/quarn-assetcheck.1.gz | grep -q '^\.TH QUARN-ASSETCHECK 1 ' ||
  fail "no manual page quarn-assetcheck(1)"
check=$scratch/assetcheck
mkdir -p "$check/assets"
convert -size 16x16 xc:red PNG32:"$check/assets/good.png"
convert -size 100x64 xc:red PNG32:"$check/assets/odd.png"
sox -n -r 22050 -b 16 -c 1 "$check/assets/beep.wav" synth 0.1 sine 440
# The installed GUI font names its sheet by absolute path, so it checks from any folder.
cp /usr/share/quarn/gui_style/nova.bft "$check/assets/"
status=0
(cd "$check" && quarn-assetcheck assets >"$check/out.txt") || status=$?
[ "$status" -eq 1 ] || fail "quarn-assetcheck: status $status for a folder with a refused image"
[ "$(head -n1 "$check/out.txt")" = "assets/odd.png: refused (unsupported): image of 100 x 64 pixels: its sides must be powers of 2" ] ||
  fail "quarn-assetcheck: unexpected first line: $(head -n1 "$check/out.txt")"
read -r -a all <<<"$(grep '^all ' "$check/out.txt")"
[ "${all[*]:0:5}" = "all 4 3 0 1" ] || fail "quarn-assetcheck: unexpected totals: ${all[*]}"
rm "$check/assets/odd.png"
(cd "$check" && quarn-assetcheck assets >/dev/null) || fail "quarn-assetcheck refused the good files"
echo "quarn-assetcheck: odd.png refused with status 1, the good image, sound and installed font accepted"

echo "== packages: the façade links from the installed zel.pc"
# Its compiler flags name the engine's headers only: SDL's and OpenAL's stay out of reach.
zel_cflags=$(pkg-config --cflags zel)
case "$zel_cflags" in *SDL* | */AL* | *_GNU_SOURCE*) fail "pkg-config --cflags zel gives the engine's libraries' flags: $zel_cflags" ;; esac
printf '#include <SDL.h>\n' >"$scratch/sdl_user.cpp"
# shellcheck disable=SC2086
g++ -std=c++17 -fsyntax-only $zel_cflags "$scratch/sdl_user.cpp" 2>/dev/null && fail "<SDL.h> compiles with pkg-config --cflags zel"
echo "pkg-config --cflags zel: '$zel_cflags'"
cat >"$scratch/zel_user.cpp" <<'ZEL'
#include <zel/zel.h>
int quarn_main(int, char**) {
  zel::Random::init(7);
  const int32_t roll = zel::Random::_int(3, 4);
  const zel::Vector2 v = zel::Vector2(3, 4) * 2.0f;
  return (roll == 3 && v.length() == 10.0f) ? 0 : 1;
}
ZEL
g++ -std=c++17 -Wall -Wextra -Werror "$scratch/zel_user.cpp" -o "$scratch/zel_user" $(pkg-config --cflags --libs zel)
"$scratch/zel_user" || fail "a program on the installed façade did not run"

echo "== packages: examples/consumer with find_package"
cp -r examples/consumer "$scratch/consumer-src"
cmake -S "$scratch/consumer-src" -B "$scratch/consumer-cmake" >/dev/null
cmake --build "$scratch/consumer-cmake" >/dev/null
echo "== packages: examples/consumer with pkg-config (the lines from its README)"
grep '^    g++ .*pkg-config' examples/consumer/README.md | sed 's/^    //' | while IFS= read -r line; do
  (cd "$scratch/consumer-src/.." && eval "${line//examples\/consumer\//consumer-src/}")
done
mv "$scratch/consumer" "$scratch/consumer-pkgconfig"
mv "$scratch/consumer_zel" "$scratch/consumer_zel-pkgconfig"

# The façade's program: the GUI in the installed default style, from an empty folder.
for bin in "$scratch/consumer-cmake/consumer_zel" "$scratch/consumer_zel-pkgconfig"; do
  run=$(mktemp -d "$scratch/run-zel.XXXX")
  (cd "$run" && timeout 120 "$root/tests/support/with-xvfb.sh" "$bin" --frames 30) || fail "$bin failed"
  grep -qE "ERROR|WARNING" "$run/consumer_zel.log" && fail "$bin logged: $(grep -E 'ERROR|WARNING' "$run/consumer_zel.log")"
  [ "$(tail -n1 "$run/consumer_zel.log")" = "INFO: Log closed" ] || fail "$bin: log not closed"
  echo "$bin: 30 frames with the GUI from /usr/share/quarn/gui_style/, log closed without warnings"
done

for build in cmake pkgconfig; do
  if [ "$build" = cmake ]; then bin=$scratch/consumer-cmake/consumer; else bin=$scratch/consumer-pkgconfig; fi
  run=$scratch/run-$build
  mkdir "$run"
  printf '[general]\ndrivers = wave\n[wave]\nfile = %s\n' "$run/sound.wav" >"$run/alsoft.conf"
  (cd "$run" && ALSOFT_CONF="$run/alsoft.conf" timeout 120 "$root/tests/support/with-xvfb.sh" \
    "$bin" --frames 90 --screenshot "$run/shot.ppm") || fail "consumer ($build) failed"
  grep -qE "ERROR|FATAL" "$run/consumer.log" && fail "consumer ($build) logged an error"
  [ "$(tail -n1 "$run/consumer.log")" = "INFO: Log closed" ] || fail "consumer ($build): log not closed"
  peak=$(sox "$run/sound.wav" -n stat 2>&1 | awk '/Maximum amplitude/ {print $3}')
  awk -v p="$peak" 'BEGIN { exit !(p > 0.1) }' || fail "consumer ($build): no tone in its sound output (peak $peak)"
  # The style's picture fills the left square, the text in the style's font runs along the top.
  picture=$(convert "$run/shot.ppm" -crop 144x144+8+40 -format '%[fx:mean]' info:)
  text=$(convert "$run/shot.ppm" -crop 300x30+10+5 -colorspace gray -threshold 50% -format '%[fx:mean]' info:)
  awk -v p="$picture" -v t="$text" 'BEGIN { exit !(p > 0.05 && t > 0.02 && t < 0.5) }' ||
    fail "consumer ($build): picture or text missing from its frame (picture mean $picture, white text share $text)"
  echo "consumer ($build): ran 90 frames from $run, style from /usr/share/quarn/gui_style/, picture mean $picture, white text share $text, tone peak $peak"
done

echo "== packages: a fatal error in a program on the installed engine reaches its fatal hook once"
run=$scratch/run-fatal
mkdir "$run"
printf '[general]\ndrivers = null\n' >"$run/alsoft.conf"
status=0
(cd "$run" && ALSOFT_CONF="$run/alsoft.conf" timeout 120 "$root/tests/support/with-xvfb.sh" \
  "$scratch/consumer-cmake/consumer" --fatal >"$run/out.txt" 2>"$run/err.txt") || status=$?
[ "$status" -eq 1 ] || fail "consumer --fatal: exit status $status, not 1 ($(cat "$run/err.txt"))"
hooked=$(grep -c '^fatal hook: ' "$run/out.txt" || true)
[ "$hooked" -eq 1 ] || fail "consumer --fatal: the hook ran $hooked times ($(cat "$run/out.txt"))"
message=$(sed -n 's/^fatal hook: //p' "$run/out.txt")
[ -n "$message" ] || fail "consumer --fatal: the hook was given no message"
[ "$(tail -n1 "$run/err.txt")" = "ERROR: $message" ] ||
  fail "consumer --fatal: standard error does not end with the hook's message ($(cat "$run/err.txt"))"
[ "$(tail -n2 "$run/consumer.log")" = "$(printf 'ERROR: %s\nINFO: Log closed' "$message")" ] ||
  fail "consumer --fatal: the log does not end with the error line and \"Log closed\""
echo "consumer --fatal: the hook saw \"$message\" once, exit status 1, the log ends with the error line and \"Log closed\""

echo "== packages: every program of examples/ built against the installed engine"
# examples/CMakeLists.txt is a project of its own when configured alone, and it refuses a program
# in examples/ that it does not list; warnings count as errors here.
cmake -S examples -B "$scratch/examples-build" -DCMAKE_CXX_FLAGS=-Werror >/dev/null
cmake --build "$scratch/examples-build" -j "$(nproc)" >/dev/null || fail "the examples do not build against the installed engine"
names=$(cd examples && ls -- *.cpp | sed 's/\.cpp$//' | grep -vx example_run)
# Each runs a few frames from a folder with what it reads; the GUI style is the installed one.
run=$scratch/examples-run
mkdir "$run"
ln -s "$root/zarnel_assets" "$run/zarnel_assets"
ln -s "$root/examples" "$run/examples"
printf '[general]\ndrivers = null\n' >"$run/alsoft.conf"
# shellcheck disable=SC2016,SC2086
(cd "$run" && ALSOFT_CONF="$run/alsoft.conf" timeout 300 "$root/tests/support/with-xvfb.sh" \
  bash -c 'for name in "$@"; do "$0/$name" --frames 10 >"$name.out" 2>&1 || { cat "$name.out"; exit 1; }; done' \
  "$scratch/examples-build" $names) || fail "an example built against the installed engine did not run"
for name in $names; do
  [ "$(tail -n1 "$run/$name.log")" = "INFO: Log closed" ] || fail "example $name: log not closed"
done
echo "examples built against the installed engine, each ran 10 frames:" $names
