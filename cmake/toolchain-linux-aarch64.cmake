# 64-bit ARM Linux, cross-compiled with Debian's g++-aarch64-linux-gnu against the arm64
# packages of this same machine (multiarch: libraries in /usr/lib/aarch64-linux-gnu, headers in
# /usr/include). Its programs run under qemu-aarch64, which finds their loader and libraries
# there too.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${CMAKE_LIBRARY_ARCHITECTURE}-gcc)
set(CMAKE_CXX_COMPILER ${CMAKE_LIBRARY_ARCHITECTURE}-g++)
find_program(GRZ_QEMU_AARCH64 qemu-aarch64)
if(NOT GRZ_QEMU_AARCH64)
  message(FATAL_ERROR "qemu-aarch64 is missing: install qemu-user (scripts/setup.sh does)")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${GRZ_QEMU_AARCH64})
# pkg-config reads the arm64 packages' descriptions, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/pkgconfig:/usr/share/pkgconfig)
