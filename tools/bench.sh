#!/usr/bin/env bash
# Builds the benchmark suite optimised and runs it: Google Benchmark's own lines, then a table of
# throughputs and ratios against the plain reference versions. Times are thread CPU time, each
# benchmark repeated and its median kept, so other work on the machine disturbs them less;
# still, on a shared machine compare the ratios, not the absolute figures.
#
#   bash tools/bench.sh                 # full run, a few minutes
#   bash tools/bench.sh --smoke         # every benchmark once on small inputs: does it still run?
#   bash tools/bench.sh --benchmark_filter=lz_   # extra arguments go to Google Benchmark
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZARNEL_BENCH_BUILD:-build-bench}
jobs=${ZARNEL_JOBS:-$(nproc)}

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
