# Build-time script: cmake -DRC=<grizzlewick.rc> -DOUT=<file.cpp> -P embed_images.cmake
# Writes the PNG resources of the script as byte arrays with the table of embedded_images.h.
include("${CMAKE_CURRENT_LIST_DIR}/rc_images.cmake")
grz_read_rc_images("${RC}" ids files)

# 16 bytes a line (CMake's expressions have no repeat count).
string(REPEAT "0x..," 16 line_of_16)
set(arrays "")
set(table "")
set(count 0)
foreach(id file IN ZIP_LISTS ids files)
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" digits)
  if(digits EQUAL 0)
    message(FATAL_ERROR "${file}: empty")
  endif()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(${line_of_16})" "\\1\n    " bytes "${bytes}")
  get_filename_component(name "${file}" NAME)
  string(APPEND arrays "// ${name}\nconst unsigned char image${id}[] = {\n    ${bytes}\n};\n\n")
  string(APPEND table "    {${id}, image${id}, sizeof image${id}},\n")
  math(EXPR count "${count} + 1")
endforeach()

set(text "// Generated at build time by resources/embed_images.cmake from grizzlewick.rc.
#include \"resources/embedded_images.h\"

namespace grizzlewick {

namespace {

${arrays}}  // namespace

const EmbeddedImage kEmbeddedImages[] = {
${table}};
const std::size_t kEmbeddedImageCount = ${count};

}  // namespace grizzlewick
")
file(WRITE "${OUT}" "${text}")
