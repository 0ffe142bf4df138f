# Header-only libraries from Debian's packages. The web build must not see the host's
# /usr/include (it would pull in glibc's headers), so their headers are copied into the
# build tree and only that copy is put on the include path.
set(PLUMVANE_THIRD_PARTY_INCLUDE "${CMAKE_BINARY_DIR}/third_party_include")
foreach(_dir nlohmann stb)
  if(EXISTS "/usr/include/${_dir}")
    file(COPY "/usr/include/${_dir}" DESTINATION "${PLUMVANE_THIRD_PARTY_INCLUDE}")
  else()
    message(FATAL_ERROR "/usr/include/${_dir} is missing: run scripts/setup-deps.sh")
  endif()
endforeach()
add_library(plumvane_third_party INTERFACE)
target_include_directories(plumvane_third_party SYSTEM INTERFACE "${PLUMVANE_THIRD_PARTY_INCLUDE}")
