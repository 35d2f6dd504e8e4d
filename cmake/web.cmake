# The browser build (cmake --preset web, on the emscripten toolchain): the
# game as firstbell.js, firstbell.wasm and firstbell.data (the assets but the
# font, put at the root of the browser's in-memory file system, where the game
# reads them from its working directory), with the page around it, index.html and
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
target_link_options(firstbell PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sASYNCIFY_REMOVE=@${CMAKE_BINARY_DIR}/never-waits.json
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sEXIT_RUNTIME=1
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/js-helpers.json
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/"
  "SHELL:--exclude-file ${PROJECT_SOURCE_DIR}/assets/font/ipag.ttf")
file(GLOB_RECURSE FIRSTBELL_WEB_ASSETS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
set_property(TARGET firstbell APPEND PROPERTY LINK_DEPENDS ${FIRSTBELL_WEB_ASSETS})
set_target_properties(firstbell PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

foreach(file index.html lang.js page.js)
  configure_file(${FIRSTBELL_WEB_PAGE_DIR}/${file} ${CMAKE_BINARY_DIR}/${file} COPYONLY)
endforeach()
# The font is not needed for the title: the game downloads it beside the
# page once the title is up (src/kit/sdl/browser.cpp), at the same path.
configure_file(${PROJECT_SOURCE_DIR}/assets/font/ipag.ttf ${CMAKE_BINARY_DIR}/font/ipag.ttf COPYONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/icons/firstbell.png ${CMAKE_BINARY_DIR}/favicon.png COPYONLY)
