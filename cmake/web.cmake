# The browser build (cmake --preset web, on the emscripten toolchain): the
# game as firstbell.js, firstbell.wasm and firstbell.data (the assets, put at
# the root of the browser's in-memory file system, where the game reads them
# from its working directory), with the page around it, index.html and
# page.js. The build folder can be served as it is; the installed folder
# (and the -web.zip) holds the page, the game and every licence.
#
# The game's loop blocks in its frames and waits as on the desktop: ASYNCIFY
# lets those calls hand control back to the page and carry on later. SDL2 is
# built without threads, so the page needs no special server headers.
set(FIRSTBELL_WEB_PAGE_DIR ${PROJECT_SOURCE_DIR}/packaging/web)

# SDL's browser audio calls two of emscripten's JavaScript helpers that this
# emscripten leaves out unless asked for (named in a file: their names start
# with a dollar sign).
file(WRITE ${CMAKE_BINARY_DIR}/js-helpers.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
target_link_options(firstbell PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sEXIT_RUNTIME=1
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/js-helpers.json
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/")
file(GLOB_RECURSE FIRSTBELL_WEB_ASSETS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
set_property(TARGET firstbell APPEND PROPERTY LINK_DEPENDS ${FIRSTBELL_WEB_ASSETS})
set_target_properties(firstbell PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

foreach(file index.html page.js)
  configure_file(${FIRSTBELL_WEB_PAGE_DIR}/${file} ${CMAKE_BINARY_DIR}/${file} COPYONLY)
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/packaging/icons/firstbell.png ${CMAKE_BINARY_DIR}/favicon.png COPYONLY)
