# tavik_library(<name> [SOURCES <files...>] [PUBLIC <targets...>] [PRIVATE <targets...>])
#
# One library per folder of src/. Its include root holds only that folder (as a link named
# after it), so `#include "core/support_unit.h"` works exactly in the libraries that link
# tavik_core, directly or through a PUBLIC dependency: a header of a library that is not
# linked, a window's among them, does not compile.
function(tavik_library name)
  cmake_parse_arguments(L "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  get_filename_component(folder "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
  set(root "${PROJECT_BINARY_DIR}/include/${name}")
  file(MAKE_DIRECTORY "${root}")
  if(NOT EXISTS "${root}/${folder}")
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${root}/${folder}" SYMBOLIC)
  endif()
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC "${root}")
  target_link_libraries(${name} PUBLIC ${L_PUBLIC} PRIVATE tavik_options ${L_PRIVATE})
endfunction()
