# The two Windows modules (and their test host) are separate cross builds of this same tree,
# driven from the native build so that one `cmake --build` makes all three modules.
include(ExternalProject)

foreach(arch i686 x86_64)
  ExternalProject_Add(windows-${arch}
    SOURCE_DIR "${CMAKE_SOURCE_DIR}"
    BINARY_DIR "${CMAKE_BINARY_DIR}/windows-${arch}"
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/toolchain-mingw-${arch}.cmake
      -DCMAKE_BUILD_TYPE=Release
      -DGRIZZLEWICK_DIST_DIR=${GRIZZLEWICK_DIST_DIR}
      -DGRIZZLEWICK_TESTS=${GRIZZLEWICK_TESTS}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD ON)
endforeach()

set(GRIZZLEWICK_WIN32_BINARY_DIR "${CMAKE_BINARY_DIR}/windows-i686" CACHE INTERNAL "")
set(GRIZZLEWICK_WIN64_BINARY_DIR "${CMAKE_BINARY_DIR}/windows-x86_64" CACHE INTERNAL "")
