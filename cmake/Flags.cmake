# Compiler settings shared by every target.
#
# The audio path must give the same bits on every target: SSE2 arithmetic everywhere (never
# x87), no contraction into fused multiply-adds, no fast-math.

set(GRIZZLEWICK_WARNINGS -Wall -Wextra)

# The processor family, for the few sources written once per family (<name>_<family>.cpp): the
# floating-point control register (dsp/float_mode_x86.cpp, tools/host_float_modes_x86.cpp).
# The packed lanes are headers, picked by the compiler's own processor macros (dsp/lanes.h).
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86)$")
  set(GRZ_PROCESSOR_FAMILY x86)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  set(GRZ_PROCESSOR_FAMILY aarch64)
else()
  message(FATAL_ERROR "No processor family for ${CMAKE_SYSTEM_PROCESSOR}")
endif()
add_compile_options(-ffp-contract=off -fno-fast-math)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12's basic-block vectorizer drops the float rounding between two double operations when
  # it packs two such chains side by side (float(double(float(double(x) + c)) - c) becomes
  # float(double(x) + c - c)): wrong bits. Our own SSE code packs where it pays.
  add_compile_options(-fno-tree-slp-vectorize)
endif()

if(WIN32)
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
    # 32-bit hosts call us with only 4-byte stack alignment: realign where SSE needs it.
    add_compile_options(-msse2 -mfpmath=sse -mstackrealign)
  endif()
  # The whole runtime inside the DLL: it imports nothing but system DLLs.
  add_link_options(-static -static-libgcc -static-libstdc++)
else()
  add_compile_options(-fvisibility=hidden -fvisibility-inlines-hidden)
endif()

set(GRIZZLEWICK_SANITIZE "" CACHE STRING "Sanitizers for the Linux build: address,undefined or thread")
if(GRIZZLEWICK_SANITIZE)
  add_compile_options(-fsanitize=${GRIZZLEWICK_SANITIZE} -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=${GRIZZLEWICK_SANITIZE})
  if(GRIZZLEWICK_SANITIZE MATCHES "undefined")
    add_compile_options(-fno-sanitize-recover=undefined)
  endif()
endif()

# Linux modules that load on glibc 2.28: the builds that link the static runtime.
if(NOT WIN32 AND NOT GRIZZLEWICK_SANITIZE)
  include(${CMAKE_CURRENT_LIST_DIR}/GlibcBaseline.cmake)
endif()

function(grizzlewick_warnings target)
  target_compile_options(${target} PRIVATE ${GRIZZLEWICK_WARNINGS})
endfunction()

# What every shipped module links, whatever its plug-in format: its C++ runtime inside itself
# (Linux: hidden, so that it cannot clash with a host's; Windows: the whole mingw runtime, see
# above), with plugin/module_runtime.cpp in place of the runtime's fault reporting and releasing
# what the runtime keeps; no symbol table in a Release build; on Linux nothing newer from glibc
# than 2.28 (cmake/GlibcBaseline.cmake). Sanitizer builds link the shared runtime instead, which
# the module must then leave alone.
function(grizzlewick_shipped_module target)
  grizzlewick_warnings(${target})
  target_link_options(${target} PRIVATE $<$<CONFIG:Release>:-s>)
  if(WIN32 OR NOT GRIZZLEWICK_SANITIZE)
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/plugin/module_runtime.cpp)
  endif()
  if(NOT WIN32 AND NOT GRIZZLEWICK_SANITIZE)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc -Wl,--exclude-libs,ALL)
    grizzlewick_glibc_baseline(${target})
  endif()
endfunction()

if(GRIZZLEWICK_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
