# Cross build for the unit's processor: 32-bit ARMv7-A, hard float, glibc.
# Debian's cross compiler (g++-arm-linux-gnueabihf) with the unit's libraries
# from Debian's armhf multiarch packages (libdrm-dev:armhf). The compiler's
# defaults are the armhf baseline: ARMv7-A, Thumb-2, VFPv3-D16, hard-float ABI.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)

set(ZPK_TARGET_TRIPLE arm-linux-gnueabihf)
set(CMAKE_C_COMPILER ${ZPK_TARGET_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${ZPK_TARGET_TRIPLE}-g++)
# The whole program is built by one compiler: the note that GCC 7.1 changed
# how some aggregates are passed concerns mixing objects of older compilers.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")

# Debian's multiarch layout: the system root is "/", the armhf libraries sit
# in /usr/lib/arm-linux-gnueabihf and the cross toolchain's in
# /usr/arm-linux-gnueabihf.
set(CMAKE_LIBRARY_ARCHITECTURE ${ZPK_TARGET_TRIPLE})

# pkg-config answers with the armhf packages' .pc files, never the host's.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${ZPK_TARGET_TRIPLE}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# CTest runs the target's binaries through user-mode qemu. Two armhf C
# libraries are installed (the cross toolchain's, which the binaries are
# linked against, and the multiarch one that libdrm-dev:armhf brings); the
# loader and every library must come from the toolchain's, as a mix of the
# two crashes.
find_program(ZPK_QEMU_ARM NAMES qemu-arm qemu-arm-static)
if(ZPK_QEMU_ARM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZPK_QEMU_ARM} -L /usr/${ZPK_TARGET_TRIPLE}
      -E LD_LIBRARY_PATH=/usr/${ZPK_TARGET_TRIPLE}/lib)
endif()
