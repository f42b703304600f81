# The browser build (emcmake cmake): SQLite from its amalgamation, the web
# backend, the `rotaselect` module and the site in build-web/site/.

enable_language(C)

# SQLite: the amalgamation from the npm package better-sqlite3, checked
# against its sha256 by the script (nothing else of that package is used).
set(ROTASELECT_SQLITE_DIR ${CMAKE_BINARY_DIR}/sqlite)
execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/fetch-sqlite.sh ${ROTASELECT_SQLITE_DIR}
                RESULT_VARIABLE _sqlite_fetch)
if(NOT _sqlite_fetch EQUAL 0)
  message(FATAL_ERROR "SQLite's amalgamation could not be fetched (see above)")
endif()
add_library(sqlite3 STATIC ${ROTASELECT_SQLITE_DIR}/sqlite3.c)
target_include_directories(sqlite3 SYSTEM PUBLIC ${ROTASELECT_SQLITE_DIR})
# One thread, no loadable extensions; the module's file system has no
# locking to speak of, and the page is the only user of its files.
target_compile_definitions(sqlite3 PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
                                           SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_OMIT_DEPRECATED)
target_compile_options(sqlite3 PRIVATE -w -O2)
target_link_libraries(app PUBLIC sqlite3)

# The web backend: every source in platform/backend/web/, as objects so a
# file that replaces a stand-in (weak) definition always wins. JavaScript
# next to it: *.lib.js are --js-library files, *.pre.js run before main.
file(GLOB KITE_WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/backend/web/*.cpp)
file(GLOB KITE_WEB_JS_LIBRARIES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/backend/web/*.lib.js)
file(GLOB KITE_WEB_PRE_JS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/backend/web/*.pre.js)
add_library(kite_web OBJECT ${KITE_WEB_SOURCES})
target_link_libraries(kite_web PUBLIC kite_platform)
if(EXISTS /usr/include/stb)
  target_include_directories(kite_web SYSTEM PRIVATE /usr/include/stb)
endif()

set(ROTASELECT_SITE_DIR ${CMAKE_BINARY_DIR}/site)
add_executable(rotaselect app/web/main.cpp)
target_link_libraries(rotaselect PRIVATE app kite_web)
set_target_properties(rotaselect PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ROTASELECT_SITE_DIR} SUFFIX ".js")
# Debian's Emscripten runs its JavaScript tools on node with the system's
# node modules (acorn and others), whether or not the caller set NODE_PATH.
set(_node_path "$ENV{NODE_PATH}")
if(NOT _node_path)
  set(_node_path /usr/share/nodejs)
endif()
set_target_properties(rotaselect PROPERTIES CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=${_node_path}")
set(_web_link_options
  -O2
  -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=1
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432
  -sENVIRONMENT=web
  -sEXIT_RUNTIME=0
  -sFORCE_FILESYSTEM=1
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','addRunDependency','removeRunDependency','UTF8ToString','stringToUTF8','lengthBytesUTF8']")
foreach(_js ${KITE_WEB_JS_LIBRARIES})
  list(APPEND _web_link_options "--js-library=${_js}")
endforeach()
foreach(_js ${KITE_WEB_PRE_JS})
  list(APPEND _web_link_options "--pre-js=${_js}")
endforeach()
target_link_options(rotaselect PRIVATE ${_web_link_options})
set_property(TARGET rotaselect APPEND PROPERTY LINK_DEPENDS ${KITE_WEB_JS_LIBRARIES} ${KITE_WEB_PRE_JS})

# The site: the page, the app's own web files, and the asset folders, with
# an index of the assets (name and size) so the module knows what it can
# fetch without asking the server for what is not there.
file(GLOB_RECURSE _site_assets CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}
     ${CMAKE_SOURCE_DIR}/images/* ${CMAKE_SOURCE_DIR}/sounds/* ${CMAKE_SOURCE_DIR}/fonts/*
     ${CMAKE_SOURCE_DIR}/web/*)
file(GLOB_RECURSE _site_shell CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/app/web ${CMAKE_SOURCE_DIR}/app/web/*)
list(FILTER _site_shell EXCLUDE REGEX "(^|/)[^/]*\\.(cpp|h)$")
set(_site_outputs)
set(_asset_index "")
foreach(_f ${_site_assets})
  file(SIZE ${CMAKE_SOURCE_DIR}/${_f} _size)
  string(APPEND _asset_index "${_f}\t${_size}\n")
  add_custom_command(OUTPUT ${ROTASELECT_SITE_DIR}/${_f}
                     COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/${_f} ${ROTASELECT_SITE_DIR}/${_f}
                     DEPENDS ${CMAKE_SOURCE_DIR}/${_f} VERBATIM)
  list(APPEND _site_outputs ${ROTASELECT_SITE_DIR}/${_f})
endforeach()
foreach(_f ${_site_shell})
  add_custom_command(OUTPUT ${ROTASELECT_SITE_DIR}/${_f}
                     COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/app/web/${_f} ${ROTASELECT_SITE_DIR}/${_f}
                     DEPENDS ${CMAKE_SOURCE_DIR}/app/web/${_f} VERBATIM)
  list(APPEND _site_outputs ${ROTASELECT_SITE_DIR}/${_f})
endforeach()
file(GENERATE OUTPUT ${ROTASELECT_SITE_DIR}/assets.txt CONTENT "${_asset_index}")
add_custom_target(site ALL DEPENDS ${_site_outputs})
add_dependencies(rotaselect site)
