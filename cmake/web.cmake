# The browser build (cmake --preset web, on the emscripten toolchain): the
# game as firstbell.js and firstbell.wasm (which the page downloads in
# pieces, firstbell-1.wasm ...), its files in two parts in the order play
# needs them, firstbell-title.data and firstbell-play.data (in pieces,
# firstbell-play-1.data ...), with their manifest firstbell-files.json
# (tools/build/web/pack_data.py), and the page around it, index.html and page.js
# (with its modules in page/), which download them and put the files at
# the root of the browser's in-memory file system, where the game reads
# them from its working directory. The font is the subset of the bundled
# one with the game's characters (assets/font/fbgothic-web.otf,
# tools/assets/make_font.py). The page's poster and icons are cut from the title
# picture (tools/build/web/make_icons.py); the service worker, which keeps the
# game for play without a network, and the brotli and gzip (zopfli) copies of the files that
# compress come last (tools/build/web/finish_site.py). The build folder can be
# served as it is; the installed folder (and the -web.zip) holds the page,
# the game and every licence.
#
# The game's loop blocks in its frames and waits as on the desktop: ASYNCIFY
# lets those calls hand control back to the page and carry on later. SDL2 is
# built without threads, so the page needs no special server headers.
set(FIRSTBELL_WEB_PAGE_DIR ${PROJECT_SOURCE_DIR}/packaging/web)

# SDL's browser audio calls two of emscripten's JavaScript helpers that this
# emscripten leaves out unless asked for (named in a file: their names start
# with a dollar sign).
file(WRITE ${CMAKE_BINARY_DIR}/js-helpers.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
# ASYNCIFY rewrites every function that might be on the stack when the game
# hands control back to the page. Only the game's own waits do
# (src/kit/sdl/browser/browser.cpp), and none is reached through a call
# through a pointer (a virtual function, std::function, std::visit): the
# frame's draw calls are made directly, and the decoding queue waits for a
# file before it calls the job's Decode. So those calls are not followed;
# following them would rewrite nearly every function. SDL's own sleeps are
# switched off by its hint (browser.cpp). The decoders, the font renderer and
# the blitters never wait, and run faster left as they are.
set(FIRSTBELL_NEVER_WAITS
  "SDL_Delay" "Emscripten_GLES_SwapWindow" "Emscripten_UpdateWindowFramebuffer"
  "stbi*" "IMG_*" "drmp3*" "DRMP3_*" "MP3_*" "TTF_*"
  "FT_*" "ft_*" "tt_*" "cff_*" "cf2_*" "ps_*" "psh_*" "t1_*" "sfnt_*"
  "SDL_Blit*" "Blit*" "SDL_SoftBlit*" "SDL_UpperBlit*" "SDL_PrivateUpperBlitScaled"
  "SDL_SoftStretch*" "SDL_Convert*" "SDL_FillRect*")
list(TRANSFORM FIRSTBELL_NEVER_WAITS REPLACE "(.+)" "\"\\1\"" OUTPUT_VARIABLE never_waits)
list(JOIN never_waits ", " never_waits)
file(WRITE ${CMAKE_BINARY_DIR}/never-waits.json "[${never_waits}]\n")
# FreeType's start-up with only the modules the game's font needs
# (src/kit/sdl/browser/freetype_modules.cpp) reads FreeType's headers.
target_include_directories(kit_sdl PRIVATE ${FIRSTBELL_WEB_DEPS}/include/freetype2)
# The optimisation of the whole program as it links (emscripten's wasm-opt
# pass over the game and the libraries alike).
set(FIRSTBELL_WEB_OPT "" CACHE STRING "The browser build's link-time optimisation (e.g. -Oz)")
# The JavaScript the game calls (the page's side of the backend), and those
# of its calls that hand control back to the page until a promise settles.
set(FIRSTBELL_WEB_LIBRARY ${PROJECT_SOURCE_DIR}/src/kit/sdl/browser/library.js)
file(WRITE ${CMAKE_BINARY_DIR}/page-waits.json
  "[\"firstbell_wait_for_frame_tick\", \"firstbell_await_fetch\", \"firstbell_hold_for_page\"]\n")
set_property(TARGET firstbell APPEND PROPERTY LINK_DEPENDS ${FIRSTBELL_WEB_LIBRARY})
target_link_options(firstbell PRIVATE ${FIRSTBELL_WEB_OPT} --js-library=${FIRSTBELL_WEB_LIBRARY}
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sASYNCIFY_IGNORE_INDIRECT
  -sASYNCIFY_REMOVE=@${CMAKE_BINARY_DIR}/never-waits.json
  -sASYNCIFY_IMPORTS=@${CMAKE_BINARY_DIR}/page-waits.json
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sEXIT_RUNTIME=1
  # Less of firstbell.js: every browser the game runs in decodes text with
  # TextDecoder, and the page, not SDL, asks for full screen, so no request
  # of SDL's waits for the next key or click.
  -sTEXTDECODER=2 -sHTML5_SUPPORT_DEFERRING_USER_SENSITIVE_REQUESTS=0
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/js-helpers.json
  # The page writes the files into the file system before the game starts.
  -sFORCE_FILESYSTEM=1 "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency']")
set_target_properties(firstbell PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The data and its manifest, made again whenever the game or an asset changes.
# The font is the subset unless another is named (packaging/FONT.txt);
# the game reads it as font/fbgothic.otf.
set(FIRSTBELL_WEB_FONT ${PROJECT_SOURCE_DIR}/assets/font/fbgothic-web.otf CACHE FILEPATH
    "The font the browser build draws its text with")
# Debian's own Python, which has python3-pil for the pictures.
find_program(FIRSTBELL_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(FIRSTBELL_PYTHON python3 REQUIRED)
find_program(FIRSTBELL_BROTLI brotli REQUIRED)
find_program(FIRSTBELL_ZOPFLI zopfli REQUIRED)
file(GLOB_RECURSE FIRSTBELL_WEB_ASSETS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
# The pieces' number follows their sizes: the manifest stands for them all.
set(FIRSTBELL_WEB_DATA ${CMAKE_BINARY_DIR}/firstbell-files.json)
add_custom_command(OUTPUT ${FIRSTBELL_WEB_DATA}
  COMMAND ${FIRSTBELL_PYTHON} ${PROJECT_SOURCE_DIR}/tools/build/web/pack_data.py ${PROJECT_SOURCE_DIR}/assets
          ${FIRSTBELL_WEB_FONT} ${CMAKE_BINARY_DIR}
          ${CMAKE_BINARY_DIR}/firstbell.js ${CMAKE_BINARY_DIR}/firstbell.wasm
  # The title picture comes as the poster, whose size the manifest gives.
  DEPENDS firstbell ${FIRSTBELL_WEB_ASSETS} ${FIRSTBELL_WEB_FONT} ${PROJECT_SOURCE_DIR}/tools/build/web/pack_data.py
          ${CMAKE_BINARY_DIR}/poster.webp ${CMAKE_BINARY_DIR}/poster-en.webp
  COMMENT "Packing the game's files for the browser")

# The page: index.html, lang.js and page.js, with page.js's modules in page/,
# the app's manifests, its pictures, and last the service worker and the
# compressed copies.
file(GLOB FIRSTBELL_WEB_PAGE_MODULES RELATIVE ${FIRSTBELL_WEB_PAGE_DIR} CONFIGURE_DEPENDS
     ${FIRSTBELL_WEB_PAGE_DIR}/page/*.js)
set(FIRSTBELL_WEB_PAGE_CODE index.html lang.js page.js ${FIRSTBELL_WEB_PAGE_MODULES})
set(FIRSTBELL_WEB_PAGE ${FIRSTBELL_WEB_PAGE_CODE} firstbell.webmanifest firstbell-en.webmanifest)
foreach(file firstbell.webmanifest firstbell-en.webmanifest)
  configure_file(${FIRSTBELL_WEB_PAGE_DIR}/${file} ${CMAKE_BINARY_DIR}/${file} COPYONLY)
endforeach()
# The page's code as the site sends it: minified by terser (and its styles
# by clean-css), as firstbell.js is once linked (src/CMakeLists.txt).
list(TRANSFORM FIRSTBELL_WEB_PAGE_CODE PREPEND ${FIRSTBELL_WEB_PAGE_DIR}/ OUTPUT_VARIABLE page_code_sources)
list(TRANSFORM FIRSTBELL_WEB_PAGE_CODE PREPEND ${CMAKE_BINARY_DIR}/ OUTPUT_VARIABLE page_code)
add_custom_command(OUTPUT ${page_code} ${CMAKE_BINARY_DIR}/sw-template.js
  COMMAND ${FIRSTBELL_MINIFY} ${FIRSTBELL_WEB_PAGE_DIR} ${CMAKE_BINARY_DIR} ${FIRSTBELL_WEB_PAGE_CODE}
  COMMAND ${FIRSTBELL_MINIFY} --template ${FIRSTBELL_WEB_PAGE_DIR}/sw.js ${CMAKE_BINARY_DIR}/sw-template.js
  DEPENDS ${page_code_sources} ${FIRSTBELL_WEB_PAGE_DIR}/sw.js ${FIRSTBELL_MINIFY_TOOL}
  COMMENT "Minifying the page's code")
set(FIRSTBELL_WEB_PICTURES favicon.png icon-192.png icon-512.png icon-maskable-512.png apple-touch-icon.png
    poster.webp poster-en.webp)
list(TRANSFORM FIRSTBELL_WEB_PICTURES PREPEND ${CMAKE_BINARY_DIR}/ OUTPUT_VARIABLE pictures)
add_custom_command(OUTPUT ${pictures}
  COMMAND ${FIRSTBELL_PYTHON} ${PROJECT_SOURCE_DIR}/tools/build/web/make_icons.py ${PROJECT_SOURCE_DIR}/assets
          ${CMAKE_BINARY_DIR}
  DEPENDS ${PROJECT_SOURCE_DIR}/assets/RuvoImg/Title.png ${PROJECT_SOURCE_DIR}/assets/en/RuvoImg/Title.png
          ${PROJECT_SOURCE_DIR}/tools/build/web/make_icons.py
  COMMENT "Cutting the page's poster and icons from the title picture")
list(TRANSFORM FIRSTBELL_WEB_PAGE PREPEND ${FIRSTBELL_WEB_PAGE_DIR}/ OUTPUT_VARIABLE page_sources)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/sw.js ${CMAKE_BINARY_DIR}/site-files.txt
  COMMAND ${FIRSTBELL_PYTHON} ${PROJECT_SOURCE_DIR}/tools/build/web/finish_site.py ${CMAKE_BINARY_DIR}
          ${CMAKE_BINARY_DIR}/sw-template.js ${FIRSTBELL_WEB_PAGE} ${FIRSTBELL_WEB_PICTURES}
  DEPENDS ${FIRSTBELL_WEB_DATA} ${pictures} ${page_sources} ${page_code} ${CMAKE_BINARY_DIR}/sw-template.js
          ${PROJECT_SOURCE_DIR}/tools/build/web/finish_site.py
  COMMENT "The service worker and the brotli and gzip copies of the site's files")
add_custom_target(firstbell_web_data ALL DEPENDS ${FIRSTBELL_WEB_DATA} ${CMAKE_BINARY_DIR}/sw.js)
