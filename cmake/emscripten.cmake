# Builds for the browser (WebAssembly) with Debian's emscripten.
#
#   cmake --preset web          (or tools/run/web.sh, which also fills the cache)
#
# The browser builds of SDL2 and its companions are looked up under
# FIRSTBELL_WEB_DEPS (a cache variable, or the environment variable of the
# same name), which tools/build/web/build-deps.sh fills; by default the
# machine-wide cache that script keeps.
if(DEFINED ENV{EMSCRIPTEN_ROOT})
  set(FIRSTBELL_EMSCRIPTEN_ROOT "$ENV{EMSCRIPTEN_ROOT}")
else()
  set(FIRSTBELL_EMSCRIPTEN_ROOT /usr/share/emscripten)
endif()
include(${FIRSTBELL_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

if(NOT FIRSTBELL_WEB_DEPS)
  if(DEFINED ENV{FIRSTBELL_WEB_DEPS})
    set(FIRSTBELL_WEB_DEPS "$ENV{FIRSTBELL_WEB_DEPS}")
  else()
    set(FIRSTBELL_WEB_DEPS /var/cache/firstbell-web/current/prefix)
  endif()
endif()
set(FIRSTBELL_WEB_DEPS "${FIRSTBELL_WEB_DEPS}" CACHE PATH "Browser builds of SDL2 and friends")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES FIRSTBELL_WEB_DEPS)
list(PREPEND CMAKE_FIND_ROOT_PATH ${FIRSTBELL_WEB_DEPS})

# emscripten's linker runs its JavaScript tools on the first node on PATH,
# which finds their modules (acorn) only where Debian keeps them.
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
