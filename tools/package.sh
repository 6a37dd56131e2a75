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

build=build-pkg
cross=()
cpack_cross=()
if [ "$arch" != "$native" ]; then
  triplet=aarch64-linux-gnu
  sysroot=$(bash tools/cross.sh "$arch" --sysroot | tail -n 1)
  build=build-pkg-$arch
  # Libraries in Debian's multiarch folder, as a native build on Debian puts them (CMake does
  # that only when not cross-compiling).
  cross=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/$triplet.cmake" -DZARNEL_SYSROOT="$sysroot"
    -DCMAKE_INSTALL_LIBDIR=lib/$triplet)
  # dpkg-buildflags and dpkg-shlibdeps work for the target (the cross compiler, its objdump and
  # library folders). dpkg-shlibdeps finds the target's libraries in the sysroot, and their
  # dependency information in the sysroot's DEBIAN folder (tools/cross.sh gathers it there).
  export DEB_HOST_ARCH=$arch CC=$triplet-gcc
  cpack_cross=(-D CPACK_DEBIAN_PACKAGE_ARCHITECTURE="$arch"
    -D "CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS=$sysroot/lib/$triplet;$sysroot/usr/lib/$triplet")
else
  bash tools/setup.sh
fi

eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
# CMake reads CFLAGS, CXXFLAGS and LDFLAGS from the environment, but not CPPFLAGS.
export CFLAGS="$CPPFLAGS $CFLAGS" CXXFLAGS="$CPPFLAGS $CXXFLAGS"
# The build type None leaves the flags to dpkg-buildflags. The font baker comes with the tools;
# the API reference must build, without a warning (ZARNEL_DOCS=ON).
cmake -S . -B "$build" "${cross[@]}" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DBUILD_TESTING=OFF -DZARNEL_TOOLS=ON -DZARNEL_DOCS=ON >/dev/null
cmake --build "$build" -j "${ZARNEL_JOBS:-$(nproc)}"
mkdir -p build-pkg
rm -f build-pkg/*_"$arch".deb "$build"/*.deb
(cd "$build" && cpack -G DEB -B "$PWD" "${cpack_cross[@]}" >/dev/null)
[ "$build" = build-pkg ] || mv "$build"/*_"$arch".deb build-pkg/
ls -1 build-pkg/*_"$arch".deb
