# Fails when a file includes across a layer it must not cross:
#  - the engine (platform/) never includes the app (Classes/);
#  - only platform/backend/sdl/ includes SDL, only platform/backend/web/
#    includes Emscripten, and no other engine code includes a backend's
#    private headers;
#  - the app never includes a backend or the test harness, and never asks
#    which platform it runs on.
# Run as: cmake -DROOT=<source dir> -P CheckLayers.cmake
if(NOT ROOT)
  message(FATAL_ERROR "pass -DROOT=<source dir>")
endif()

file(GLOB _app_headers RELATIVE ${ROOT}/Classes ${ROOT}/Classes/*.h)
set(_problems "")

function(_check file pattern why)
  file(STRINGS ${file} _hits REGEX "${pattern}")
  if(_hits)
    file(RELATIVE_PATH _rel ${ROOT} ${file})
    foreach(_hit ${_hits})
      string(STRIP "${_hit}" _hit)
      set(_problems "${_problems}${_rel}: ${_hit}  (${why})\n" PARENT_SCOPE)
    endforeach()
  endif()
endfunction()

file(GLOB_RECURSE _engine ${ROOT}/platform/*.h ${ROOT}/platform/*.cpp)
foreach(_f ${_engine})
  if(NOT _f MATCHES "/platform/backend/sdl/")
    _check(${_f} "^[ \t]*#[ \t]*include[ \t]*[<\"](SDL2?/)?SDL" "only backend/sdl includes SDL")
    _check(${_f} "^[ \t]*#[ \t]*include[ \t]*\"backend/sdl/" "backend/sdl is private to the SDL backend")
  endif()
  if(NOT _f MATCHES "/platform/backend/web/")
    _check(${_f} "^[ \t]*#[ \t]*include[ \t]*<emscripten" "only backend/web includes Emscripten")
    _check(${_f} "^[ \t]*#[ \t]*include[ \t]*\"backend/web/" "backend/web is private to the web backend")
  endif()
  foreach(_h ${_app_headers})
    string(REPLACE "." "\\." _hre "${_h}")
    _check(${_f} "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*/)?${_hre}\"" "the engine never includes the app")
  endforeach()
endforeach()

file(GLOB _app ${ROOT}/Classes/*.h ${ROOT}/Classes/*.cpp)
foreach(_f ${_app})
  _check(${_f} "^[ \t]*#[ \t]*include[ \t]*[<\"](backend/|testing/|SDL|emscripten)" "the app sees only the engine")
  _check(${_f} "__EMSCRIPTEN__" "the app does not ask which platform it runs on")
endforeach()

if(_problems)
  message(FATAL_ERROR "Includes that cross a layer:\n${_problems}")
endif()
message(STATUS "layers: no include crosses a layer")
