#!/usr/bin/env bash
# Runs a command under a private Xvfb server (24-bit screen, GLX through Mesa's software
# renderer). The server picks a free display number itself, so parallel runs never collide.
# An interrupt or termination is passed on to the command, which then ends in its own order
# while the server is still there; the server goes last.
set -u
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# A session of its own keeps a terminal's Ctrl-C away from the server.
setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset +extension GLX \
  3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
for _ in $(seq 200); do
  [ -s "$tmp/display" ] && break
  sleep 0.05
done
if [ ! -s "$tmp/display" ]; then
  echo "with-xvfb: Xvfb did not start" >&2
  cat "$tmp/xvfb.log" >&2
  kill "$xvfb" 2>/dev/null
  exit 1
fi
export DISPLAY=":$(head -n1 "$tmp/display")"
# Tests that time things read how long the server waited for a CPU.
export ZARNEL_XVFB_PID=$xvfb
export LIBGL_ALWAYS_SOFTWARE=1
"$@" &
child=$!
trap 'kill -TERM "$child" 2>/dev/null' INT TERM
wait "$child"
rc=$?
# A trapped signal interrupts wait: wait again until the command has really ended.
while kill -0 "$child" 2>/dev/null; do
  wait "$child"
  rc=$?
done
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
exit $rc
