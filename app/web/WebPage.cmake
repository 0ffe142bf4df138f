# Turns an Emscripten executable into a browser page.
#
#   plumvane_web_page(<target>
#     OUTPUT_DIR <dir>            # the page: index.html, sw.js, the manifest, <name>.<hash>.js ...
#     [NAME <name>]               # file name of the program's files (default: plumvane)
#     [TITLE <text>]              # page title and loading-screen title
#     [DESCRIPTION <text>]        # the page's description for search results and shares
#     [PRELOAD <src>@<dst> ...]   # folders or files packed into the page's file system
#     [EXCLUDE <pattern> ...])    # files of those folders left out (shell patterns on the full
#                                 # source path, e.g. */CMakeLists.txt)
#
# The program is linked for size (link-time optimisation, -Oz, which runs the wasm
# optimiser's size passes) with WebGL 2, OpenAL, IDBFS and WebAssembly's own exceptions
# (the content readers catch; cmake/Warnings.cmake compiles every object of the web build so), with pre.js (data folder, visibility, back key, audio unlock) and
# library_plumvane.js (the functions declared in web_bridge.h). After each link,
# finish_page.cmake gives the program's files names with their content's hash, draws the
# icons (make_icons.mjs), writes the manifest, index.html from shell.html and loader.js,
# and sw.js (the service worker, service_worker.js), and compresses every file that gets
# smaller by it (.gz, and .br where brotli is there).
#
# Nothing here downloads: the system libraries come from the packaged Emscripten cache,
# and no Emscripten ports are used.

set(PLUMVANE_WEB_DIR "${CMAKE_CURRENT_LIST_DIR}" CACHE INTERNAL "")
# Emscripten's JS optimiser, run by the link, finds its parser (acorn) through NODE_PATH;
# Debian installs it in /usr/share/nodejs.
set(PLUMVANE_WEB_NODE_PATH "/usr/share/nodejs" CACHE PATH "NODE_PATH for Emscripten's link step")
# Emscripten runs on node anyway; the page's icons are drawn with it too.
find_program(PLUMVANE_WEB_NODE node REQUIRED NO_CMAKE_FIND_ROOT_PATH)

function(plumvane_web_page TARGET)
  cmake_parse_arguments(ARG "" "OUTPUT_DIR;NAME;TITLE;DESCRIPTION" "PRELOAD;EXCLUDE" ${ARGN})
  if(NOT ARG_OUTPUT_DIR)
    message(FATAL_ERROR "plumvane_web_page(${TARGET}): OUTPUT_DIR is required")
  endif()
  if(NOT ARG_NAME)
    set(ARG_NAME plumvane)
  endif()
  if(NOT ARG_TITLE)
    set(ARG_TITLE "Plumvane runner")
  endif()
  if(NOT ARG_DESCRIPTION)
    set(ARG_DESCRIPTION "${ARG_TITLE}: a 3D runner game for phones. Steer with one finger, collect coins, beat the boss; plays offline after the first visit.")
  endif()

  # The link writes beside the build tree, not into the page: the page folder holds only
  # what the page asks for (the hashed copies finish_page.cmake makes).
  set(_link_dir "${CMAKE_CURRENT_BINARY_DIR}/${TARGET}-link")
  set_target_properties(${TARGET} PROPERTIES
    OUTPUT_NAME "${ARG_NAME}"
    SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY "${_link_dir}")

  # The link gets its NODE_PATH here, so that a plain `cmake --build build-web` works too.
  set_property(TARGET ${TARGET} PROPERTY RULE_LAUNCH_LINK
    "${CMAKE_COMMAND} -E env NODE_PATH=${PLUMVANE_WEB_NODE_PATH}")
  target_compile_options(${TARGET} PRIVATE -fwasm-exceptions)
  target_link_options(${TARGET} PRIVATE
    -fwasm-exceptions
    -Oz -flto
    -sENVIRONMENT=web
    -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1
    -sMALLOC=emmalloc
    # The glue keeps only what the page uses: the Module fields loader.js hands in, no
    # eval-made code (the page's policy would refuse it), no script fallbacks for what every
    # WebGL 2 browser has, no GL error bookkeeping (the renderer asks only where told to).
    "-sINCOMING_MODULE_JS_API=[canvas,locateFile,instantiateWasm,onRuntimeInitialized,print,printErr,setStatus,onAbort,preRun]"
    -sDYNAMIC_EXECUTION=0
    -sTEXTDECODER=2
    -sGL_TRACK_ERRORS=0
    # The renderer uses WebGL 2's core only and reads GL_VERSION only to see that a context is
    # current: no extension enabling, no version string rewritten to GLES's form.
    -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0 -sGL_SUPPORT_SIMPLE_ENABLE_EXTENSIONS=0
    -sGL_EXTENSIONS_IN_PREFIXED_FORMAT=0 -sGL_EMULATE_GLES_VERSION_STRING_FORMAT=0
    # Browsers older than WebAssembly's exceptions cannot run the program anyway: no script
    # fallbacks for them.
    -sMIN_CHROME_VERSION=95 -sMIN_FIREFOX_VERSION=100 -sMIN_SAFARI_VERSION=150200 -sMIN_EDGE_VERSION=2147483647
    -sHTML5_SUPPORT_DEFERRING_USER_SENSITIVE_REQUESTS=0
    -sSUPPORT_LONGJMP=0
    -lopenal -lidbfs.js
    "SHELL:--js-library ${PLUMVANE_WEB_DIR}/library_plumvane.js"
    "SHELL:--pre-js ${PLUMVANE_WEB_DIR}/pre.js")

  # The page is written after the link, so a change to any of its parts relinks too.
  set(_depends "${PLUMVANE_WEB_DIR}/library_plumvane.js" "${PLUMVANE_WEB_DIR}/pre.js"
    "${PLUMVANE_WEB_DIR}/shell.html" "${PLUMVANE_WEB_DIR}/loader.js" "${PLUMVANE_WEB_DIR}/finish_page.cmake"
    "${PLUMVANE_WEB_DIR}/service_worker.js" "${PLUMVANE_WEB_DIR}/make_icons.mjs")
  set(_has_data OFF)
  foreach(_pair IN LISTS ARG_PRELOAD)
    string(FIND "${_pair}" "@" _at REVERSE)
    if(_at LESS 1)
      message(FATAL_ERROR "plumvane_web_page(${TARGET}): PRELOAD entry '${_pair}' is not <source>@<destination>")
    endif()
    string(SUBSTRING "${_pair}" 0 ${_at} _src)
    if(NOT EXISTS "${_src}")
      message(FATAL_ERROR "plumvane_web_page(${TARGET}): PRELOAD source '${_src}' does not exist")
    endif()
    target_link_options(${TARGET} PRIVATE "SHELL:--preload-file ${_pair}")
    set(_has_data ON)
    if(IS_DIRECTORY "${_src}")
      file(GLOB_RECURSE _content CONFIGURE_DEPENDS "${_src}/*")
      list(APPEND _depends ${_content})
    else()
      list(APPEND _depends "${_src}")
    endif()
  endforeach()
  foreach(_pattern IN LISTS ARG_EXCLUDE)
    target_link_options(${TARGET} PRIVATE "SHELL:--exclude-file ${_pattern}")
  endforeach()
  # The content package is written by the link as well.
  set_property(TARGET ${TARGET} APPEND PROPERTY LINK_DEPENDS ${_depends})

  add_custom_command(TARGET ${TARGET} POST_BUILD
    COMMAND "${CMAKE_COMMAND}"
      "-DPAGE_DIR=${ARG_OUTPUT_DIR}"
      "-DLINK_DIR=${_link_dir}"
      "-DNAME=${ARG_NAME}"
      "-DTITLE=${ARG_TITLE}"
      "-DDESCRIPTION=${ARG_DESCRIPTION}"
      "-DHAS_DATA=${_has_data}"
      "-DSHELL=${PLUMVANE_WEB_DIR}/shell.html"
      "-DLOADER=${PLUMVANE_WEB_DIR}/loader.js"
      "-DSW_TEMPLATE=${PLUMVANE_WEB_DIR}/service_worker.js"
      "-DICONS_SCRIPT=${PLUMVANE_WEB_DIR}/make_icons.mjs"
      "-DNODE=${PLUMVANE_WEB_NODE}"
      -P "${PLUMVANE_WEB_DIR}/finish_page.cmake"
    COMMENT "Writing the page ${ARG_OUTPUT_DIR}/index.html"
    VERBATIM)
endfunction()
