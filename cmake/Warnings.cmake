# One warning policy for every target of the project.
add_library(plumvane_warnings INTERFACE)
target_compile_options(plumvane_warnings INTERFACE -Wall -Wextra -Wpedantic
  -Wnon-virtual-dtor)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(plumvane_warnings INTERFACE -Wshadow=local)
else()
  target_compile_options(plumvane_warnings INTERFACE -Wshadow-uncaptured-local)
endif()
if(PLUMVANE_WERROR)
  target_compile_options(plumvane_warnings INTERFACE -Werror)
endif()
if(EMSCRIPTEN)
  target_compile_options(plumvane_warnings INTERFACE -fexceptions -Wno-gnu-zero-variadic-macro-arguments)
  target_link_options(plumvane_warnings INTERFACE -fexceptions)
endif()

# Gathers the sources of one layer: every .cpp below DIR, without backend files
# (those are chosen per front-end) and without files of a given name pattern.
function(plumvane_layer_sources OUT DIR)
  file(GLOB_RECURSE _all CONFIGURE_DEPENDS "${DIR}/*.cpp")
  list(FILTER _all EXCLUDE REGEX "/backend_[^/]*\\.cpp$")
  set(${OUT} ${_all} PARENT_SCOPE)
endfunction()
