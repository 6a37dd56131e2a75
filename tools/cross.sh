#!/usr/bin/env bash
# Cross-builds the engine, the game, the tests and the tools for another processor and runs the
# tests under qemu's user-mode emulator. One target so far: arm64 (64-bit ARM Linux).
#
#   bash tools/cross.sh arm64              # sysroot, build into build-arm64/, every test
#   bash tools/cross.sh arm64 -LE long     # arguments after the architecture go to ctest
#   bash tools/cross.sh arm64 --build      # sysroot and build only (tools/package.sh)
#
# The build is the one the arm64 packages are made from (tools/package.sh --arch arm64 packs
# build-arm64/): Debian's compiler and hardening flags for the target, the install paths of a
# Debian package, the API reference without a warning, and the tests beside them, so the tests
# run the very binaries that are shipped.
#
# The target's libraries come from Debian's arm64 packages, downloaded with a private apt state
# (its own package lists, cache and an empty dpkg status, architecture arm64) and unpacked into
# build-arm64/sysroot: the machine's own package set, apt sources and dpkg architectures stay as
# they are. Only the cross compiler and qemu are installed on the machine itself (tools/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${ZARNEL_JOBS:-$(nproc)}

arch=${1:-}
[ "$arch" = arm64 ] || { echo "usage: $0 arm64 [--build | ctest arguments...]" >&2; exit 2; }
shift
triplet=aarch64-linux-gnu
build=$root/build-$arch
sysroot=$build/sysroot

bash tools/setup.sh --"$arch"

# What the build, the tests and the packages link or load on the target: the engine's libraries,
# Mesa's software renderer for the window tests, the test and benchmark frameworks, and the
# Vorbis encoder of the asset generator. apt adds what these depend on.
packages=(
  libsdl1.2-dev libgl-dev libglu1-mesa-dev libopenal-dev libstb-dev zlib1g-dev libx11-dev
  libgl1-mesa-dri libglx-mesa0 libxtst-dev
  libgtest-dev libgmock-dev libbenchmark-dev libvorbis-dev
)

prepare_sysroot() {
  local stamp=$sysroot/.packages
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "${packages[*]}" ]; then
    return
  fi
  echo "== $arch sysroot: downloading and unpacking Debian's $arch packages"
  local apt=$build/apt
  rm -rf "$sysroot" "$apt"
  mkdir -p "$apt/lists/partial" "$apt/archives/partial" "$sysroot/DEBIAN"
  : >"$apt/status"
  local opts=(
    -o Dir::State::Lists="$apt/lists" -o Dir::State::status="$apt/status"
    -o Dir::State::extended_states="$apt/extended_states"
    -o Dir::Cache="$apt" -o Dir::Cache::archives="$apt/archives"
    -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=
    -o APT::Architecture="$arch" -o APT::Architectures::="$arch"
    -o APT::Sandbox::User=root -o APT::Install-Recommends=false
  )
  apt-get "${opts[@]}" -qq update
  # With the empty status nothing counts as installed, so the download is the whole closure.
  apt-get "${opts[@]}" -qq -y --download-only install "${packages[@]}" >/dev/null
  local deb
  for deb in "$apt"/archives/*.deb; do
    dpkg-deb -x "$deb" "$sysroot"
    # The libraries' dependency information, gathered where dpkg-shlibdeps looks for the
    # packages it is building: a DEBIAN folder above the library.
    dpkg-deb --ctrl-tarfile "$deb" | tar -xO --wildcards './symbols' >>"$sysroot/DEBIAN/symbols" \
      2>/dev/null || true
    dpkg-deb --ctrl-tarfile "$deb" | tar -xO --wildcards './shlibs' >>"$sysroot/DEBIAN/shlibs" \
      2>/dev/null || true
  done
  # Links that name an absolute path mean that path inside the sysroot.
  local link target
  while IFS= read -r -d '' link; do
    target=$(readlink "$link")
    ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$sysroot$target")" "$link"
  done < <(find "$sysroot" -type l -lname '/*' -print0)
  # Only libraries, headers and data are wanted. Without the packages' programs, a program the
  # emulated tests start by absolute path (the shell of system()) is always the build machine's.
  rm -rf "$sysroot"/bin "$sysroot"/sbin "$sysroot"/usr/bin "$sysroot"/usr/sbin "$apt"
  echo "${packages[*]}" >"$stamp"
}

prepare_sysroot

echo "== $arch: build"
# The arm64 preset: the package preset's settings with the toolchain file, the sysroot above and
# Debian's multiarch folder for the libraries, as a native build on Debian puts them (CMake does
# that only when not cross-compiling). The flags are dpkg-buildflags' for the target (the cross
# compiler's), exported for the configure, which passes them in full every time so that a build
# folder made with other flags takes them too.
(
  eval "$(DEB_HOST_ARCH=$arch DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
  cmake --preset "$arch" >/dev/null
)
cmake --build --preset "$arch" -j "$jobs"
if [ "${1:-}" = --build ]; then
  exit 0
fi

echo "== $arch: tests under qemu-$triplet"
ctest --preset "$arch" -j "$jobs" "$@"
