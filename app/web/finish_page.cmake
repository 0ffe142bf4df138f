# Finishes a page after its program is linked (run with cmake -P by plumvane_web_page):
#  1. a copy of each of the program's files (script, wasm, content package), linked into
#     LINK_DIR, under a name with its content's hash in PAGE_DIR (NAME.<hash>.js ...), older
#     copies removed: what the page loads, and nothing else of the link;
#  2. the app icons (ICONS_SCRIPT, drawn by node), also under hashed names, and
#     manifest.webmanifest (id, name, icons, portrait, full screen, the game's colours);
#  3. index.html from shell.html, with loader.js inlined, the list of the program's files
#     (names, hashed names, uncompressed sizes, a version stamp) and a Content-Security-Policy
#     that lets in its own inline script and style by their hashes and nothing else inline;
#  4. sw.js from SW_TEMPLATE: the service worker that caches all of the above, its cache named
#     after a hash of every file, so that each build gets its own cache;
#  5. for every served file, NAME.gz (gzip -9) and NAME.br (brotli, when installed), each kept
#     only where it is smaller than the file itself.
# The same sources give the same bytes: the file packager's random package id is replaced by
# one made from the content package's hash, and nothing here writes a time or a path.
# Inputs: PAGE_DIR, LINK_DIR, NAME, TITLE, DESCRIPTION, HAS_DATA, SHELL, LOADER, SW_TEMPLATE,
# ICONS_SCRIPT, NODE.

foreach(_var PAGE_DIR LINK_DIR NAME TITLE DESCRIPTION SHELL LOADER SW_TEMPLATE ICONS_SCRIPT NODE)
  if(NOT DEFINED ${_var})
    message(FATAL_ERROR "finish_page.cmake: ${_var} is not set")
  endif()
endforeach()
# A first build (or one after build-web/page/ was removed) has no page folder yet.
file(MAKE_DIRECTORY "${PAGE_DIR}")

# The game's sky, the colour of the loading page, the manifest and the browser's bars.
set(_theme "#8FC3EE")
set(_icon_sizes 192 512)

set(_script "${LINK_DIR}/${NAME}.js")
set(_wasm "${LINK_DIR}/${NAME}.wasm")
set(_data "${LINK_DIR}/${NAME}.data")
foreach(_f "${_script}" "${_wasm}")
  if(NOT EXISTS "${_f}")
    message(FATAL_ERROR "finish_page.cmake: ${_f} was not written by the link")
  endif()
endforeach()
if(HAS_DATA)
  if(NOT EXISTS "${_data}")
    message(FATAL_ERROR "finish_page.cmake: ${_data} was not written by the link")
  endif()
endif()
# What links of older trees left in the page folder under the plain names: nothing asks for it.
foreach(_ext js wasm data)
  file(REMOVE "${PAGE_DIR}/${NAME}.${_ext}" "${PAGE_DIR}/${NAME}.${_ext}.gz" "${PAGE_DIR}/${NAME}.${_ext}.br")
endforeach()

# The file packager stamps the script with a random package id (a key for a cache of the
# package that this page does not use). One made from the package's own hash keeps the
# script's bytes, and so its hashed name, the same from link to link of the same sources.
if(HAS_DATA)
  file(READ "${_script}" _script_text)
  set(_uuid_pattern "\"package_uuid\":\"[0-9a-f-]+\"")
  string(REGEX MATCH "${_uuid_pattern}" _found "${_script_text}")
  if(NOT _found)
    message(FATAL_ERROR "finish_page.cmake: ${_script} has no \"package_uuid\" to make reproducible: "
      "the file packager's output changed")
  endif()
  file(SHA256 "${_data}" _data_sum)
  string(REGEX REPLACE "^(........)(....)(....)(....)(............).*$" "\\1-\\2-\\3-\\4-\\5" _uuid "${_data_sum}")
  string(REGEX REPLACE "${_uuid_pattern}" "\"package_uuid\":\"${_uuid}\"" _script_text "${_script_text}")
  set(_script "${LINK_DIR}/${NAME}.page.js")
  file(WRITE "${_script}.tmp" "${_script_text}")
  file(COPY_FILE "${_script}.tmp" "${_script}" ONLY_IF_DIFFERENT)
  file(REMOVE "${_script}.tmp")
endif()

# Copies SOURCE to <stem>.<hash>.<ext> in PAGE_DIR and removes the copies of earlier builds
# (<stem>.<other hash>.<ext> and their compressed forms). OUT: the new file's name.
function(_hashed_copy SOURCE STEM EXT OUT)
  file(SHA256 "${SOURCE}" _sum)
  string(SUBSTRING "${_sum}" 0 10 _sum)
  set(_name "${STEM}.${_sum}.${EXT}")
  file(GLOB _old "${PAGE_DIR}/${STEM}.*.${EXT}" "${PAGE_DIR}/${STEM}.*.${EXT}.gz" "${PAGE_DIR}/${STEM}.*.${EXT}.br")
  foreach(_f IN LISTS _old)
    get_filename_component(_old_name "${_f}" NAME)
    if(_old_name MATCHES "^${STEM}\\.[0-9a-f]+\\.${EXT}(\\.gz|\\.br)?$" AND NOT _old_name MATCHES "^${_name}(\\.gz|\\.br)?$")
      file(REMOVE "${_f}")
    endif()
  endforeach()
  file(COPY_FILE "${SOURCE}" "${PAGE_DIR}/${_name}" ONLY_IF_DIFFERENT)
  set(${OUT} "${_name}" PARENT_SCOPE)
endfunction()

# The entry of one program file in the page's list; its name is the one the program asks for.
function(_file_entry PATH HASHED OUT)
  file(SIZE "${PATH}" _bytes)
  get_filename_component(_ext "${PATH}" LAST_EXT)
  set(_name "${NAME}${_ext}")
  set(${OUT} "{\"name\": \"${_name}\", \"url\": \"${HASHED}\", \"bytes\": ${_bytes}}" PARENT_SCOPE)
endfunction()

_hashed_copy("${_script}" "${NAME}" js _script_url)
_hashed_copy("${_wasm}" "${NAME}" wasm _wasm_url)
_file_entry("${_script}" "${_script_url}" _script_entry)
_file_entry("${_wasm}" "${_wasm_url}" _wasm_entry)
set(_program_urls "${_script_url}" "${_wasm_url}")
set(_data_entry "null")
if(HAS_DATA)
  _hashed_copy("${_data}" "${NAME}" data _data_url)
  _file_entry("${_data}" "${_data_url}" _data_entry)
  list(APPEND _program_urls "${_data_url}")
else()
  file(GLOB _old_data "${PAGE_DIR}/${NAME}.*.data*")
  if(_old_data)
    file(REMOVE ${_old_data})
  endif()
endif()
string(SHA256 _version "${_program_urls}")
string(SUBSTRING "${_version}" 0 12 _version)

# ---- Icons, drawn by our own script (no image files), and the manifest.
set(_icon_dir "${PAGE_DIR}/.icons")
file(REMOVE_RECURSE "${_icon_dir}")
file(MAKE_DIRECTORY "${_icon_dir}")
execute_process(COMMAND "${NODE}" "${ICONS_SCRIPT}" "${_icon_dir}" ${_icon_sizes} RESULT_VARIABLE _rc ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "finish_page.cmake: drawing the icons with ${ICONS_SCRIPT} failed: ${_err}")
endif()
set(_icon_urls "")
set(_icon_entries "")
foreach(_size IN LISTS _icon_sizes)
  _hashed_copy("${_icon_dir}/icon-${_size}.png" "icon-${_size}" png _icon_url)
  list(APPEND _icon_urls "${_icon_url}")
  if(_icon_entries)
    string(APPEND _icon_entries ",\n")
  endif()
  string(APPEND _icon_entries "    {\"src\": \"${_icon_url}\", \"sizes\": \"${_size}x${_size}\", \"type\": \"image/png\", \"purpose\": \"any\"}")
  if(_size EQUAL 192)
    set(_small_icon "${_icon_url}")
  endif()
endforeach()
file(REMOVE_RECURSE "${_icon_dir}")

# The id names the app for good (an installed app is matched to its manifest by it): the
# page's own folder, whatever start_url becomes.
file(WRITE "${PAGE_DIR}/manifest.webmanifest" "{
  \"id\": \"./\",
  \"name\": \"${TITLE}\",
  \"short_name\": \"${TITLE}\",
  \"start_url\": \"./\",
  \"scope\": \"./\",
  \"display\": \"fullscreen\",
  \"orientation\": \"portrait\",
  \"background_color\": \"${_theme}\",
  \"theme_color\": \"${_theme}\",
  \"icons\": [
${_icon_entries}
  ]
}
")

# The notes of the page's own scripts and style are for their reader, not for the browser, and
# a tenth of what the first visit downloads: whole-line comments, comments set off from the
# code by two spaces (when they quote nothing), indentation and /* */ notes go. Lines stay
# lines, so no statement is joined to the next.
macro(_without_notes VAR)
  set(${VAR} "\n${${VAR}}")
  string(REGEX REPLACE "\n[ \t]*//[^\n]*" "" ${VAR} "${${VAR}}")
  string(REGEX REPLACE "[ \t][ \t]+// [^\n'\"]*\n" "\n" ${VAR} "${${VAR}}")
  string(REGEX REPLACE "/\\*[^*]*\\*+([^/*][^*]*\\*+)*/" "" ${VAR} "${${VAR}}")
  string(REGEX REPLACE "\n[ \t]+" "\n" ${VAR} "${${VAR}}")
  string(REGEX REPLACE "^\n+" "" ${VAR} "${${VAR}}")
endmacro()

# ---- index.html
set(_files "{\"v\": \"${_version}\", \"script\": ${_script_entry}, \"wasm\": ${_wasm_entry}, \"data\": ${_data_entry}}")
file(READ "${SHELL}" _html)
_without_notes(_html)
file(READ "${LOADER}" _loader)
_without_notes(_loader)
string(FIND "${_loader}" "</script" _closing)
if(NOT _closing EQUAL -1)
  message(FATAL_ERROR "finish_page.cmake: ${LOADER} contains '</script', which would end the inlined script early")
endif()
# The loader goes in last, so that nothing in it is taken for a placeholder.
string(REPLACE "@PLUMVANE_TITLE@" "${TITLE}" _html "${_html}")
string(REPLACE "@PLUMVANE_DESCRIPTION@" "${DESCRIPTION}" _html "${_html}")
string(REPLACE "@PLUMVANE_THEME@" "${_theme}" _html "${_html}")
string(REPLACE "@PLUMVANE_ICON@" "${_small_icon}" _html "${_html}")
string(REPLACE "@PLUMVANE_FILES@" "${_files}" _html "${_html}")
string(REPLACE "@PLUMVANE_LOADER@" "${_loader}" _html "${_html}")

# The policy names the page's one inline script and one inline style by their hashes, so an
# injected one does not run. The program's script runs from a blob: of the bytes the loader
# downloaded from the page's own origin, and its wasm is compiled from bytes too.
function(_inline_hash HTML OPEN CLOSE OUT)
  string(FIND "${HTML}" "${OPEN}" _at)
  if(_at EQUAL -1)
    message(FATAL_ERROR "finish_page.cmake: ${SHELL} has no ${OPEN}")
  endif()
  string(LENGTH "${OPEN}" _open_length)
  math(EXPR _at "${_at} + ${_open_length}")
  string(SUBSTRING "${HTML}" ${_at} -1 _rest)
  string(FIND "${_rest}" "${CLOSE}" _end)
  string(SUBSTRING "${_rest}" 0 ${_end} _body)
  set(_tmp "${PAGE_DIR}/.inline-hash")
  file(WRITE "${_tmp}" "${_body}")
  execute_process(COMMAND "${NODE}" -e
    "process.stdout.write(require('crypto').createHash('sha256').update(require('fs').readFileSync(process.argv[1])).digest('base64'))"
    "${_tmp}" OUTPUT_VARIABLE _hash RESULT_VARIABLE _rc)
  file(REMOVE "${_tmp}")
  if(NOT _rc EQUAL 0 OR _hash STREQUAL "")
    message(FATAL_ERROR "finish_page.cmake: hashing the inline ${OPEN} of ${SHELL} with node failed")
  endif()
  set(${OUT} "'sha256-${_hash}'" PARENT_SCOPE)
endfunction()
_inline_hash("${_html}" "<script>" "</script>" _script_hash)
_inline_hash("${_html}" "<style>" "</style>" _style_hash)
set(_csp "default-src 'none'; script-src ${_script_hash} blob: 'wasm-unsafe-eval'; style-src ${_style_hash}; img-src 'self'; connect-src 'self'; worker-src 'self'; manifest-src 'self'; base-uri 'none'; form-action 'none'; object-src 'none'")
string(REPLACE "@PLUMVANE_CSP@" "${_csp}" _html "${_html}")
file(WRITE "${PAGE_DIR}/index.html" "${_html}")

# ---- sw.js: every file above, in a cache named after all of their contents.
set(_cached "./" "manifest.webmanifest" ${_program_urls} ${_icon_urls})
file(SHA256 "${PAGE_DIR}/index.html" _page_sum)
file(SHA256 "${PAGE_DIR}/manifest.webmanifest" _manifest_sum)
string(SHA256 _cache_version "${_page_sum}${_manifest_sum}${_cached}")
string(SUBSTRING "${_cache_version}" 0 12 _cache_version)
set(_cached_json "")
foreach(_u IN LISTS _cached)
  if(_cached_json)
    string(APPEND _cached_json ", ")
  endif()
  string(APPEND _cached_json "\"${_u}\"")
endforeach()
file(READ "${SW_TEMPLATE}" _sw)
_without_notes(_sw)
string(REPLACE "@PLUMVANE_BUILD@" "${_version}" _sw "${_sw}")
string(REPLACE "@PLUMVANE_CACHE_VERSION@" "${_cache_version}" _sw "${_sw}")
string(REPLACE "@PLUMVANE_CACHE_FILES@" "[${_cached_json}]" _sw "${_sw}")
file(WRITE "${PAGE_DIR}/sw.js" "${_sw}")

# ---- Compressed forms.
find_program(_gzip gzip)
find_program(_brotli brotli)
if(NOT _gzip)
  message(FATAL_ERROR "finish_page.cmake: gzip is not installed")
endif()

set(_page_files "${PAGE_DIR}/index.html" "${PAGE_DIR}/sw.js" "${PAGE_DIR}/manifest.webmanifest")
foreach(_u IN LISTS _program_urls)
  list(APPEND _page_files "${PAGE_DIR}/${_u}")
endforeach()
set(_raw_total 0)
set(_served_total 0)
set(_sizes "")
foreach(_f IN LISTS _page_files)
  file(SIZE "${_f}" _raw)
  math(EXPR _raw_total "${_raw_total} + ${_raw}")
  set(_best ${_raw})
  file(REMOVE "${_f}.gz" "${_f}.br")
  execute_process(COMMAND "${_gzip}" -9 -n -c "${_f}" OUTPUT_FILE "${_f}.gz" RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "finish_page.cmake: gzip failed on ${_f}")
  endif()
  if(_brotli)
    execute_process(COMMAND "${_brotli}" -q 11 -f -o "${_f}.br" "${_f}" RESULT_VARIABLE _rc)
    if(NOT _rc EQUAL 0)
      message(FATAL_ERROR "finish_page.cmake: brotli failed on ${_f}")
    endif()
  endif()
  foreach(_c "${_f}.gz" "${_f}.br")
    if(EXISTS "${_c}")
      file(SIZE "${_c}" _size)
      if(_size LESS _raw)
        if(_size LESS _best)
          set(_best ${_size})
        endif()
      else()
        file(REMOVE "${_c}")
      endif()
    endif()
  endforeach()
  math(EXPR _served_total "${_served_total} + ${_best}")
  get_filename_component(_n "${_f}" NAME)
  string(APPEND _sizes " ${_n} ${_best};")
endforeach()
foreach(_u IN LISTS _icon_urls)
  file(SIZE "${PAGE_DIR}/${_u}" _raw)
  math(EXPR _raw_total "${_raw_total} + ${_raw}")
  math(EXPR _served_total "${_served_total} + ${_raw}")
  string(APPEND _sizes " ${_u} ${_raw};")
endforeach()
if(NOT _brotli)
  message(STATUS "brotli is not installed: the page is served with gzip only")
endif()
message(STATUS "page ${PAGE_DIR}: ${_raw_total} bytes, ${_served_total} bytes compressed:${_sizes}")
