# The browser build (cmake --preset web, on the emscripten toolchain): the
# game as firstbell.js and firstbell.wasm, its files in two parts in the
# order play needs them, firstbell-title.data and firstbell-play.data, with
# their manifest firstbell-files.json (tools/web/pack_data.py), and the page
# around it, index.html and page.js (with its modules in page/), which downloads them and puts the files
# at the root of the browser's in-memory file system, where the game reads
# them from its working directory. The font is the subset of the bundled one
# with the game's characters (assets/font/fbgothic-web.otf, tools/make_font.py).
# The build folder can be served as it is; the installed folder (and the
# -web.zip) holds the page, the game and every licence.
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
# hands control back to the page, and through an indirect call that is
# nearly every function. The decoders, the font renderer and the blitters
# never are, and run faster left as they are.
set(FIRSTBELL_NEVER_WAITS
  "stbi*" "IMG_*" "drmp3*" "DRMP3_*" "MP3_*" "WAV_*" "TTF_*"
  "FT_*" "ft_*" "tt_*" "TT_*" "cff_*" "cf2_*" "ps_*" "psh_*" "af_*" "sfnt_*" "pfr_*"
  "cid_*" "t1_*" "T1_*" "t42_*" "raccess_*" "sdf_*" "bsdf_*" "pcf_*" "bdf_*" "afm_*" "gray_*"
  "SDL_Blit*" "Blit*" "SDL_SoftBlit*" "SDL_UpperBlit*" "SDL_PrivateUpperBlitScaled"
  "SDL_SoftStretch*" "SDL_Convert*" "SDL_FillRect*")
list(TRANSFORM FIRSTBELL_NEVER_WAITS REPLACE "(.+)" "\"\\1\"" OUTPUT_VARIABLE never_waits)
list(JOIN never_waits ", " never_waits)
file(WRITE ${CMAKE_BINARY_DIR}/never-waits.json "[${never_waits}]\n")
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
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sASYNCIFY_REMOVE=@${CMAKE_BINARY_DIR}/never-waits.json
  -sASYNCIFY_IMPORTS=@${CMAKE_BINARY_DIR}/page-waits.json
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sEXIT_RUNTIME=1
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/js-helpers.json
  # The page writes the files into the file system before the game starts.
  -sFORCE_FILESYSTEM=1 "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency']")
set_target_properties(firstbell PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The data and its manifest, made again whenever the game or an asset changes.
# The font is the subset unless another is named (packaging/FONT.txt);
# the game reads it as font/fbgothic.otf.
set(FIRSTBELL_WEB_FONT ${PROJECT_SOURCE_DIR}/assets/font/fbgothic-web.otf CACHE FILEPATH
    "The font the browser build draws its text with")
find_program(FIRSTBELL_PYTHON python3 REQUIRED)
file(GLOB_RECURSE FIRSTBELL_WEB_ASSETS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
set(FIRSTBELL_WEB_DATA ${CMAKE_BINARY_DIR}/firstbell-title.data ${CMAKE_BINARY_DIR}/firstbell-play.data
    ${CMAKE_BINARY_DIR}/firstbell-files.json)
# A language with pictures of its own (assets/en/RuvoImg) has parts of its own.
file(GLOB FIRSTBELL_WEB_LANGS LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/assets
     CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/??)
foreach(lang IN LISTS FIRSTBELL_WEB_LANGS)
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/assets/${lang}/RuvoImg)
    list(APPEND FIRSTBELL_WEB_DATA ${CMAKE_BINARY_DIR}/firstbell-title-${lang}.data
         ${CMAKE_BINARY_DIR}/firstbell-play-${lang}.data)
  endif()
endforeach()
add_custom_command(OUTPUT ${FIRSTBELL_WEB_DATA}
  COMMAND ${FIRSTBELL_PYTHON} ${PROJECT_SOURCE_DIR}/tools/web/pack_data.py ${PROJECT_SOURCE_DIR}/assets
          ${FIRSTBELL_WEB_FONT} ${CMAKE_BINARY_DIR}
          ${CMAKE_BINARY_DIR}/firstbell.js ${CMAKE_BINARY_DIR}/firstbell.wasm
  DEPENDS firstbell ${FIRSTBELL_WEB_ASSETS} ${FIRSTBELL_WEB_FONT} ${PROJECT_SOURCE_DIR}/tools/web/pack_data.py
  COMMENT "Packing the game's files for the browser")
add_custom_target(firstbell_web_data ALL DEPENDS ${FIRSTBELL_WEB_DATA})

# The page: index.html, lang.js and page.js, with page.js's modules in page/.
file(GLOB FIRSTBELL_WEB_PAGE_MODULES RELATIVE ${FIRSTBELL_WEB_PAGE_DIR} CONFIGURE_DEPENDS
     ${FIRSTBELL_WEB_PAGE_DIR}/page/*.js)
foreach(file index.html lang.js page.js ${FIRSTBELL_WEB_PAGE_MODULES})
  configure_file(${FIRSTBELL_WEB_PAGE_DIR}/${file} ${CMAKE_BINARY_DIR}/${file} COPYONLY)
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/packaging/icons/firstbell.png ${CMAKE_BINARY_DIR}/favicon.png COPYONLY)
