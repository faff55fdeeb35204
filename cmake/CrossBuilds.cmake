# The other targets' modules (and the programs their tests run) come from cross builds of this
# same tree, driven from the native build so that one `cmake --build` makes every module:
#   windows-i686, windows-x86_64   mingw-w64; modules in dist/, tests under wine
#   linux-aarch64                  g++-aarch64-linux-gnu; modules in dist/linux-aarch64/, tests
#                                  under qemu-aarch64
# Each builds in ${CMAKE_BINARY_DIR}/<name> with cmake/toolchain-<toolchain>.cmake and puts its
# binary into the one VST 3 bundle.
include(ExternalProject)

function(grizzlewick_cross_build name toolchain distDir)
  ExternalProject_Add(${name}
    SOURCE_DIR "${CMAKE_SOURCE_DIR}"
    BINARY_DIR "${CMAKE_BINARY_DIR}/${name}"
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/toolchain-${toolchain}.cmake
      -DCMAKE_BUILD_TYPE=Release
      -DGRIZZLEWICK_DIST_DIR=${distDir}
      -DGRIZZLEWICK_VST3_BUNDLE=${GRIZZLEWICK_VST3_BUNDLE}
      -DGRIZZLEWICK_TESTS=${GRIZZLEWICK_TESTS}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD ON)
endfunction()

if(GRIZZLEWICK_WINDOWS_MODULES)
  foreach(arch i686 x86_64)
    grizzlewick_cross_build(windows-${arch} mingw-${arch} ${GRIZZLEWICK_DIST_DIR})
  endforeach()
  set(GRIZZLEWICK_WIN32_BINARY_DIR "${CMAKE_BINARY_DIR}/windows-i686" CACHE INTERNAL "")
  set(GRIZZLEWICK_WIN64_BINARY_DIR "${CMAKE_BINARY_DIR}/windows-x86_64" CACHE INTERNAL "")
endif()

if(GRIZZLEWICK_AARCH64_MODULES)
  # What the cross build and its tests need (scripts/setup.sh installs it): said here, at once,
  # rather than by a failure deep inside the build.
  set(missing)
  foreach(program aarch64-linux-gnu-g++ qemu-aarch64)
    find_program(GRZ_HAVE_${program} ${program})
    if(NOT GRZ_HAVE_${program})
      list(APPEND missing ${program})
    endif()
  endforeach()
  foreach(library libX11.so libXtst.so liblilv-0.so libsndfile.so libgtest.a libstdc++.so.6)
    if(NOT EXISTS /usr/lib/aarch64-linux-gnu/${library})
      list(APPEND missing /usr/lib/aarch64-linux-gnu/${library})
    endif()
  endforeach()
  if(missing)
    list(JOIN missing ", " missing)
    message(FATAL_ERROR "The aarch64 editions need ${missing}: run scripts/setup.sh as root "
      "(or configure with -DGRIZZLEWICK_AARCH64_MODULES=OFF)")
  endif()
  set(GRIZZLEWICK_AARCH64_DIST_DIR "${GRIZZLEWICK_DIST_DIR}/linux-aarch64" CACHE INTERNAL "")
  grizzlewick_cross_build(linux-aarch64 linux-aarch64 ${GRIZZLEWICK_AARCH64_DIST_DIR})
  set(GRIZZLEWICK_AARCH64_BINARY_DIR "${CMAKE_BINARY_DIR}/linux-aarch64" CACHE INTERNAL "")
  # lilv's tools for arm64, which the tests run under qemu: scripts/setup.sh unpacks them there.
  set(GRIZZLEWICK_ARM_LILV_TOOLS /opt/grizzlewick/lilv-utils-arm64/usr/bin CACHE PATH "The ARM lilv tools")
endif()
