#!/usr/bin/env bash
# Runs every fuzz harness in a build folder for a bounded time, starting from its seeds.
# Usage: fuzz/run.sh BUILD_DIR SECONDS
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
status=0
# Harnesses whose decoder still has a known crash (see fuzz/findings/README.md): fuzzing them
# here would fail every run on that one fault. Run them by hand: ZARNEL_FUZZ_ALL=1.
known_faulty=""
for bin in "$build"/fuzz/*_fuzz; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin" _fuzz)
  if [ -z "${ZARNEL_FUZZ_ALL:-}" ] && [[ " $known_faulty " == *" $name "* ]]; then
    echo "skipping $name: known decoder crash, fuzz/findings/README.md"
    continue
  fi
  work=$(mktemp -d)
  [ -d "$here/corpus/$name" ] && cp -r "$here/corpus/$name/." "$work/"
  echo "fuzzing $name for ${seconds}s"
  # The API harness opens a real window: on an X server of its own. Its inputs are sequences of
  # calls, so they may be long from the start; a run that opens a window or ends in a fatal error
  # is slow, and the fast ones are preferred.
  wrap=()
  extra=()
  asan=allocator_may_return_null=1
  if [ "$name" = api ]; then
    wrap=("$here/../tests/support/with-xvfb.sh")
    # Its leaks are checked by the harness itself (the engine's tracked memory, after every
    # sequence): a fatal error's shutdown closes the window, and the GL driver, unloaded then,
    # leaves blocks behind whose stacks no suppression can name.
    extra=(-max_len=128 -len_control=0 -entropic_scale_per_exec_time=1 -detect_leaks=0)
    asan=$asan:detect_leaks=0
  fi
  # A failed allocation returns null, as the C library's does, rather than ending the run: the
  # decoders handle that themselves.
  if ! (cd "$work" && LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0" \
          ASAN_OPTIONS=$asan \
          "${wrap[@]}" "$bin" -max_total_time="$seconds" -print_final_stats=0 \
          -detect_leaks=1 -rss_limit_mb=2048 "${extra[@]}" . >"$work/fuzz.log" 2>&1); then
    echo "fuzz target $name failed:" >&2
    tail -n 60 "$work/fuzz.log" >&2
    status=1
  else
    grep -E "^Done|#[0-9]+.*DONE" "$work/fuzz.log" | tail -n 1 || true
  fi
  rm -rf "$work"
done
exit $status
