# Every shipped Linux binary loads on glibc 2.28 or later (Debian 10, Ubuntu 18.10, RHEL 8),
# although it is built against Debian 12's glibc 2.36.
#
# The linker binds each reference to the newest version of the symbol in the glibc it links
# against, and a binary that needs a version its system's glibc lacks does not load at all.
# Two kinds of symbol would tie the modules to a newer glibc than 2.28:
# - symbols whose newest version is newer, but which glibc keeps under their first version (the
#   architecture's base version) for programs built long ago. Those references are bound to
#   the first version: in our own objects by `.symver` directives from a header that every
#   compilation includes (a directive for a symbol the file never uses emits nothing; weak
#   references stay weak), in the static C++ runtime (libstdc++.a, libgcc_eh.a) by linking
#   copies of its archives in which objcopy gave the references the same versioned names. On
#   Debian 12 the first version is the very code the newest one is (hypot's old version adds
#   only the error handling of System V programs, which modern programs never select).
# - symbols that came after 2.28 and have no older version: each module carries a stand-in of
#   its own (plugin/module_runtime_glibc.cpp).
# tests/module/check_glibc_versions.py checks the result on every Linux binary in dist/; a
# symbol it names is added to the list below (or given a stand-in) and the build run again.
#
# Applies to the Release and RelWithDebInfo builds that link the static runtime; sanitizer
# builds link the shared runtime and run only here.

set(GRIZZLEWICK_GLIBC_BASELINE 2.28)

# The first glibc version of each architecture we build for: the version of every symbol that
# glibc has had since it came to the architecture.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(GRZ_GLIBC_FIRST_VERSION GLIBC_2.2.5)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
  set(GRZ_GLIBC_FIRST_VERSION GLIBC_2.17)
else()
  message(FATAL_ERROR "cmake/GlibcBaseline.cmake: no first glibc version known for ${CMAKE_SYSTEM_PROCESSOR}")
endif()

# Referenced by our code or the static runtime, newer than 2.28 in Debian 12's glibc, and
# present in every glibc under the first version.
set(GRZ_GLIBC_REBOUND_SYMBOLS
  hypot                 # 2.35 in libm: the editor's line lengths
  pthread_once          # 2.34: the unwinder's one-time set-up (weak: absent without libpthread before 2.34)
  __pthread_key_create  # 2.34: how the runtime tells whether threads exist (weak, likewise)
)

set(GRZ_GLIBC_BASELINE_DIR ${CMAKE_BINARY_DIR}/glibc-baseline)

# The header every compilation includes.
set(directives "")
foreach(symbol ${GRZ_GLIBC_REBOUND_SYMBOLS})
  string(APPEND directives "__asm__(\".symver ${symbol}, ${symbol}@${GRZ_GLIBC_FIRST_VERSION}\");\n")
endforeach()
set(GRZ_GLIBC_SYMBOL_VERSIONS_HEADER ${GRZ_GLIBC_BASELINE_DIR}/glibc_symbol_versions.h)
file(WRITE ${GRZ_GLIBC_SYMBOL_VERSIONS_HEADER}.new
  "// Made by cmake/GlibcBaseline.cmake: binds references to their first glibc version.\n${directives}")
# Rewritten only when it changes: every object depends on it.
configure_file(${GRZ_GLIBC_SYMBOL_VERSIONS_HEADER}.new ${GRZ_GLIBC_SYMBOL_VERSIONS_HEADER} COPYONLY)
add_compile_options("SHELL:-include ${GRZ_GLIBC_SYMBOL_VERSIONS_HEADER}")

# The static runtime's archives with the same references renamed, where the compiler driver's
# -static-libstdc++ and -static-libgcc find them first (grizzlewick_glibc_baseline below).
set(redefinitions "")
foreach(symbol ${GRZ_GLIBC_REBOUND_SYMBOLS})
  list(APPEND redefinitions --redefine-sym ${symbol}=${symbol}@${GRZ_GLIBC_FIRST_VERSION})
endforeach()
if(NOT CMAKE_OBJCOPY)
  message(FATAL_ERROR "cmake/GlibcBaseline.cmake: no objcopy for ${CMAKE_CXX_COMPILER} (binutils)")
endif()
set(GRZ_GLIBC_BASELINE_ARCHIVES "")
foreach(archive libstdc++.a libgcc_eh.a)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${archive}
    OUTPUT_VARIABLE original OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${original}" OR NOT EXISTS "${original}")
    message(FATAL_ERROR "cmake/GlibcBaseline.cmake: ${CMAKE_CXX_COMPILER} has no ${archive}")
  endif()
  set(copy ${GRZ_GLIBC_BASELINE_DIR}/${archive})
  add_custom_command(OUTPUT ${copy}
    COMMAND ${CMAKE_OBJCOPY} ${redefinitions} ${original} ${copy}
    DEPENDS ${original} ${CMAKE_CURRENT_LIST_FILE}
    COMMENT "Binding the static runtime's ${archive} to glibc ${GRZ_GLIBC_FIRST_VERSION} symbols"
    VERBATIM)
  list(APPEND GRZ_GLIBC_BASELINE_ARCHIVES ${copy})
endforeach()
add_custom_target(grz_glibc_baseline_runtime DEPENDS ${GRZ_GLIBC_BASELINE_ARCHIVES})

# What a shipped module needs on top of the static runtime (called by grizzlewick_shipped_module).
function(grizzlewick_glibc_baseline target)
  add_dependencies(${target} grz_glibc_baseline_runtime)
  target_link_options(${target} PRIVATE -L${GRZ_GLIBC_BASELINE_DIR})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${GRZ_GLIBC_BASELINE_ARCHIVES})
  target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/plugin/module_runtime_glibc.cpp
    ${CMAKE_SOURCE_DIR}/plugin/loaded_object_linux.cpp)
endfunction()
