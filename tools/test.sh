#!/usr/bin/env bash
# Builds and runs every test: the API reference (every public name documented), the normal
# build, the AddressSanitizer/UBSan build, a short, bounded run of each fuzz harness, a short soak,
# the web build in a browser and the arm64 cross build under qemu. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

bash tools/setup.sh

echo "== API reference (fails on any public name without its comment)"
bash tools/docs.sh

echo "== build and test (normal)"
cmake --preset normal >/dev/null
cmake --build --preset normal -j "$jobs"
ctest --preset normal -j "$jobs"

echo "== build and test (address and undefined behaviour sanitizers)"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
# The sanitize test preset sets ASAN_OPTIONS, LSAN_OPTIONS (the suppressions in
# tests/support/lsan.supp) and UBSAN_OPTIONS. intercept_tls_get_addr=0 among them: the leak
# checker's own record of dynamic TLS blocks can go stale as the windows' GL libraries come and
# go; at exit its stop-the-world tracer then scans a range that is gone and crashes (facade tests
# beside three CPU hogs: 8 runs of 40 without this option, none of 40 with it). Static TLS,
# stacks and the heap are still scanned.
ctest --preset sanitize -j "$jobs"

echo "== fuzz (bounded)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
bash fuzz/run.sh build-fuzz "${ZARNEL_FUZZ_SECONDS:-30}"

echo "== benchmarks (smoke run: each benchmark once on small inputs; nothing is timed or judged)"
bash tools/bench.sh --smoke

echo "== soak (the real game for a few minutes of random play)"
bash tools/testing/soak.sh "${ZARNEL_SOAK_MINUTES:-3}" build

echo "== web build and browser test (Emscripten, Chromium and Firefox)"
bash tools/web.sh
node tests/web/browser_test.mjs build-web

echo "== arm64 (cross build, every test under qemu user emulation, Debian packages and lintian)"
bash tools/cross.sh arm64
bash tools/package.sh --arch arm64
lintian --fail-on error --display-info build-pkg/zarnel_*_arm64.deb build-pkg/libquarn-dev_*_arm64.deb

echo "== Debian packages (build, lintian, install, play the installed game, build the consumer, purge)"
bash tools/testing/package_test.sh
