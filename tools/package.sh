#!/usr/bin/env bash
# Builds the Debian packages "zarnel" (the game) and "libquarn-dev" (the engine for other
# projects) with CPack into build-pkg/, with Debian's compiler and hardening flags.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
# CMake reads CFLAGS, CXXFLAGS and LDFLAGS from the environment, but not CPPFLAGS.
export CFLAGS="$CPPFLAGS $CFLAGS" CXXFLAGS="$CPPFLAGS $CXXFLAGS"
# The build type None leaves the flags to dpkg-buildflags. The font baker comes with the tools;
# the API reference must build, without a warning (ZARNEL_DOCS=ON).
cmake -S . -B build-pkg -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DBUILD_TESTING=OFF -DZARNEL_TOOLS=ON -DZARNEL_DOCS=ON >/dev/null
cmake --build build-pkg -j "$(nproc)"
rm -f build-pkg/*.deb
(cd build-pkg && cpack -G DEB -B "$PWD" >/dev/null)
ls -1 build-pkg/*.deb
