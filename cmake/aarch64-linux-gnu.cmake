# Toolchain for 64-bit ARM Linux with Debian's cross compiler (crossbuild-essential-arm64).
# The target's libraries and headers come from a sysroot of unpacked arm64 packages, which
# tools/cross.sh prepares; built programs run under qemu's user-mode emulator, which finds the
# target's loader and libraries in the same sysroot. The arm64 preset (CMakePresets.json) uses it
# with the sysroot in build-arm64/sysroot:
#
#   cmake --preset arm64        (tools/cross.sh adds Debian's flags for the target)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

if(NOT ZARNEL_SYSROOT)
  set(ZARNEL_SYSROOT $ENV{ZARNEL_SYSROOT})
endif()
if(NOT IS_DIRECTORY "${ZARNEL_SYSROOT}/usr/lib/aarch64-linux-gnu")
  message(FATAL_ERROR "ZARNEL_SYSROOT (\"${ZARNEL_SYSROOT}\") is not an arm64 sysroot: "
                      "tools/cross.sh arm64 prepares one")
endif()
# try_compile runs its own configure with this file: hand the sysroot on.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZARNEL_SYSROOT)
set(CMAKE_SYSROOT ${ZARNEL_SYSROOT})

# Libraries, headers and CMake packages only from the sysroot; programs (pkg-config, the
# compilers) from the build machine.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The build machine's pkg-config reads the target's .pc files and puts the sysroot in front of
# the paths they name.
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${ZARNEL_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR}
    "${ZARNEL_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${ZARNEL_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# ctest starts test programs through the emulator; tests that start other programs of the build
# take the same command (ZARNEL_EMULATOR in tests/support).
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static -L ${ZARNEL_SYSROOT})
