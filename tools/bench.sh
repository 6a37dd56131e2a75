#!/usr/bin/env bash
# Builds the benchmark suite optimised and runs it: Google Benchmark's own lines, then a table of
# throughputs and ratios against the plain reference versions. Times are thread CPU time, each
# benchmark repeated and its median kept, so other work on the machine disturbs them less;
# still, on a shared machine compare the ratios, not the absolute figures.
#
#   bash tools/bench.sh                 # full run, a few minutes
#   bash tools/bench.sh --smoke         # every benchmark once on small inputs: does it still run?
#   bash tools/bench.sh --benchmark_filter=lz_   # extra arguments go to Google Benchmark
#
# With --frame-wait it compares the engine's two frame waits instead (bench/frame_wait.cpp): a
# program with the game's 1.3 ms of work a frame runs SECONDS (60) with each wait, on the machine
# as it is and then beside two busy processes (`yes >/dev/null`, which it starts and ends), each
# run under its own Xvfb. A table in Markdown follows: the CPU the program took (% of one core),
# the share of its frame gaps within 16 +- 1 ms, the 99th percentile and the longest gap, the
# work a frame took and how long it waited for a CPU, with the load average before and after
# each run (the 1-minute figure: on a shared machine "quiet" is only as quiet as the others let it be).
#
#   bash tools/bench.sh --frame-wait [SECONDS]    # four runs, about four minutes
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZARNEL_BENCH_BUILD:-build-bench}
jobs=${ZARNEL_JOBS:-$(nproc)}

if [ "${1:-}" = --frame-wait ]; then
  seconds=${2:-60}
  cmake --preset bench -B "$build" >/dev/null
  cmake --build "$build" -j "$jobs" --target quarn_frame_wait >/dev/null
  program=$(pwd)/$build/bench/quarn_frame_wait
  xvfb=$(pwd)/tests/support/with-xvfb.sh
  work=$(mktemp -d /tmp/quarn-frame-wait-XXXXXX)
  hogs=()
  stop_hogs() {
    for pid in "${hogs[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${hogs[@]}"; do wait "$pid" 2>/dev/null || true; done
    hogs=()
  }
  trap 'stop_hogs; rm -rf "$work"' EXIT
  load() { cut -d' ' -f1 /proc/loadavg; }
  # key=value figures of the program's line, by name.
  figure() { tr ' ' '\n' <<<"$1" | sed -n "s/^$2=//p"; }
  rows=()
  for machine in quiet "two CPU hogs"; do
    if [ "$machine" != quiet ]; then
      for _ in 1 2; do
        yes >/dev/null &
        hogs+=($!)
      done
    fi
    for wait in poll sleep; do
      before=$(load)
      line=$(cd "$work" && "$xvfb" "$program" "$wait" "$seconds")
      after=$(load)
      echo "$machine, $wait: $line (load average $before -> $after)" >&2
      rows+=("| $machine | $wait | $before -> $after | $(figure "$line" cpu) % \
| $(figure "$line" within) % | $(figure "$line" p99) ms | $(figure "$line" worst) ms \
| $(figure "$line" work) ms | $(figure "$line" waited) ms |")
    done
    stop_hogs
  done
  echo "| machine | wait | load average | CPU of a core | gaps of 16 +- 1 ms | p99 gap | worst gap | work a frame | loop waited for a CPU |"
  echo "|---|---|---|---|---|---|---|---|---|"
  printf '%s\n' "${rows[@]}"
  exit 0
fi

# The bench preset, in another folder when ZARNEL_BENCH_BUILD names one.
cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" -j "$jobs" --target quarn_bench >/dev/null

smoke=0
for arg in "$@"; do
  [ "$arg" = --smoke ] && smoke=1
done
if [ "$smoke" = 1 ]; then
  exec "$build/bench/quarn_bench" --benchmark_min_time=0.001 "$@"
fi
exec "$build/bench/quarn_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  "$@"
