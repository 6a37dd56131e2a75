#!/usr/bin/env bash
# Builds the Debian packages "zarnel" (the game) and "libquarn-dev" (the engine for other
# projects) with CPack into build-pkg/, with Debian's compiler and hardening flags.
#
#   bash tools/package.sh               # for this machine's architecture
#   bash tools/package.sh --arch arm64  # cross-built for arm64, beside them in build-pkg/
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

native=$(dpkg --print-architecture)
arch=$native
case "${1:-}" in
  --arch) arch=${2:-} ;;
  "") ;;
  *) arch= ;;
esac
if [ "$arch" != "$native" ] && [ "$arch" != arm64 ]; then
  echo "usage: $0 [--arch arm64]" >&2
  exit 2
fi

mkdir -p build-pkg
rm -f build-pkg/*_"$arch".deb
if [ "$arch" != "$native" ]; then
  # The cross build that tools/cross.sh makes and tests is the one packed: its flags and install
  # paths are a package's (made here when it is not there yet, or brought up to date).
  triplet=aarch64-linux-gnu
  bash tools/cross.sh "$arch" --build
  build=build-$arch
  sysroot=$root/$build/sysroot
  # dpkg-shlibdeps works for the target (the cross compiler's objdump and library folders); it
  # finds the target's libraries in the sysroot, and their dependency information in the
  # sysroot's DEBIAN folder (tools/cross.sh gathers it there).
  export DEB_HOST_ARCH=$arch CC=$triplet-gcc
  rm -f "$build"/*.deb
  (cd "$build" && cpack -G DEB -B "$PWD" -D CPACK_DEBIAN_PACKAGE_ARCHITECTURE="$arch" \
    -D "CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS=$sysroot/lib/$triplet;$sysroot/usr/lib/$triplet" \
    >/dev/null)
  mv "$build"/*_"$arch".deb build-pkg/
else
  bash tools/setup.sh
  build=build-pkg
  # The package preset: the build type None leaves the flags to dpkg-buildflags, exported for the
  # configure (the preset puts CPPFLAGS in front of the compilers' flags). The font baker comes
  # with the tools; the API reference must build, without a warning (ZARNEL_DOCS=ON).
  (
    eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
    cmake --preset package >/dev/null
  )
  cmake --build --preset package -j "${ZARNEL_JOBS:-$(nproc)}"
  rm -f "$build"/*.deb
  (cd "$build" && cpack -G DEB -B "$PWD" >/dev/null)
fi
ls -1 build-pkg/*_"$arch".deb
