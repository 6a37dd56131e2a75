#!/usr/bin/env bash
# Makes the gallery's pictures, docs/examples/NAME.png, from the real examples: each one runs
# from the normal build under its own Xvfb, for the fixed number of frames and with the
# arguments listed in build/examples/gallery.txt (examples/CMakeLists.txt), and saves its last
# frame. tests/examples runs them the same way and compares a fresh frame with these pictures,
# so run this after changing what an example draws, and look at the pictures before committing.
#
#   bash tools/example_shots.sh [NAME...]     (all examples without names)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

cmake --preset normal >/dev/null
cmake --build build -j "${ZARNEL_JOBS:-2}" --target examples

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The examples read their files from the repository root; they run in a scratch folder that
# links to them, so that what they write stays out of the tree. Sound goes nowhere.
for dir in gui_style zarnel_assets examples; do ln -s "$root/$dir" "$work/$dir"; done
printf '[general]\ndrivers = null\n' >"$work/alsoft.conf"

mkdir -p docs/examples
made=0
while read -r name args; do
  if [ $# -gt 0 ] && ! printf '%s\n' "$@" | grep -qx "$name"; then continue; fi
  rm -f "$work/shot.png"
  # shellcheck disable=SC2086
  if ! (cd "$work" && ALSOFT_CONF="$work/alsoft.conf" SDL_VIDEODRIVER=x11 \
      "$root/tests/support/with-xvfb.sh" "$root/build/examples/$name" $args >"$work/out.txt" 2>&1) ||
     [ ! -s "$work/shot.png" ]; then
    echo "example_shots: $name did not run to its end:" >&2
    cat "$work/out.txt" >&2
    exit 1
  fi
  # The same pixels as 8-bit RGBA, packed tighter than the example's own writer packs them.
  convert "$work/shot.png" -strip -define png:compression-level=9 "PNG32:docs/examples/$name.png"
  echo "docs/examples/$name.png  $(identify -format '%wx%h' "docs/examples/$name.png")  ($name $args)"
  made=$((made + 1))
done <build/examples/gallery.txt
[ "$made" -gt 0 ] || { echo "example_shots: no example named $*" >&2; exit 1; }
