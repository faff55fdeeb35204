# The sources of clap_check, for the native build (tests/clap) and the cross builds
# (tests/windows) alike; each adds its window system's host window.
set(here ${CMAKE_SOURCE_DIR}/tests/clap)
set(GRZ_CLAP_CHECK_SOURCES
  ${here}/clap_check.cpp ${here}/clap_host.cpp ${here}/clap_module.cpp ${here}/instance.cpp
  ${here}/check_editor.cpp ${here}/check_facts.cpp ${here}/check_identity.cpp ${here}/check_reload.cpp ${here}/check_render.cpp
  ${here}/check_robust.cpp ${here}/check_state.cpp
  ${CMAKE_SOURCE_DIR}/editor/toolkit/png_decode.cpp)
