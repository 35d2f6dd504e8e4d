# Install rules and packages.
#
# The game reads everything relative to its working directory, so each
# platform puts the assets where that directory will be:
#
# Linux (cmake --preset package; cpack --preset linux: .tar.gz and .deb)
#   <prefix>/games/firstbell                 launcher: cd to the assets, exec the game
#   <prefix>/lib/games/firstbell/firstbell   the game
#   <prefix>/share/games/firstbell/          assets (pictures, sounds, maps, font)
#   <prefix>/share/applications/firstbell.desktop
#   <prefix>/share/icons/hicolor/256x256/apps/firstbell.png
#   <prefix>/share/metainfo/firstbell.metainfo.xml   the software-centre entry
#   <prefix>/share/doc/firstbell/            COPYING and the font's licence
#
# Windows (cmake --preset windows; cpack --preset windows: .zip)
#   firstbell.exe and the SDL2 DLLs, with the assets beside them: a
#   double-clicked program starts in its own folder. Licences under licenses/.
#
# Browser (cmake --preset web; cpack --preset web: -web.zip, cmake/web.cmake)
#   index.html, lang.js, page.js and page/, the page; firstbell.js, .wasm and .data, the game
#   with its assets. Licences under licenses/. Any static host serves it.

set(FIRSTBELL_ASSETS_DIR ${PROJECT_SOURCE_DIR}/assets)
set(FIRSTBELL_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
# Where the game's page and the screenshots under docs/ are published; the
# software-centre entry links them.
set(FIRSTBELL_HOMEPAGE "https://firstbell.invalid" CACHE STRING
    "The game's home page, with docs/ beneath it (for the software-centre entry)")

# The software-centre entry lists every release, newest first: the newest is
# this version.
file(READ ${FIRSTBELL_PACKAGING_DIR}/linux/firstbell.metainfo.xml.in FIRSTBELL_METAINFO)
string(REGEX MATCH "<release version=\"([^\"]*)\"" _ "${FIRSTBELL_METAINFO}")
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/linux/firstbell.metainfo.xml.in: the newest release is "
                      "\"${CMAKE_MATCH_1}\", not this version ${PROJECT_VERSION}: add its entry")
endif()
configure_file(${FIRSTBELL_PACKAGING_DIR}/linux/firstbell.metainfo.xml.in
               ${CMAKE_CURRENT_BINARY_DIR}/packaging/firstbell.metainfo.xml @ONLY)

if(WIN32)
  # A windowed program: no console opens beside it.
  set_target_properties(firstbell PROPERTIES WIN32_EXECUTABLE ON)
  if(CMAKE_RC_COMPILER)
    enable_language(RC)
    configure_file(${FIRSTBELL_PACKAGING_DIR}/windows/firstbell.rc.in
                   ${CMAKE_CURRENT_BINARY_DIR}/firstbell.rc @ONLY)
    target_sources(firstbell PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/firstbell.rc)
  endif()

  install(TARGETS firstbell RUNTIME DESTINATION .)
  # SDL2, SDL2_image, SDL2_mixer and SDL2_ttf (FreeType is inside SDL2_ttf).
  install(FILES $<TARGET_RUNTIME_DLLS:firstbell> DESTINATION .)
  # The generators' records of what made the pictures and sounds are for
  # the developers, not the players.
  # The desktop draws with the whole font; its subset is the browser's.
  install(DIRECTORY ${FIRSTBELL_ASSETS_DIR}/ DESTINATION .
          PATTERN GENERATED-WITH.json EXCLUDE PATTERN fbgothic-web.otf EXCLUDE)
  install(FILES ${FIRSTBELL_PACKAGING_DIR}/windows/README.txt DESTINATION .)
  install(DIRECTORY ${FIRSTBELL_WIN_DEPS}/share/licenses/ DESTINATION licenses)
  install(FILES ${FIRSTBELL_ASSETS_DIR}/font/OFL.txt ${FIRSTBELL_PACKAGING_DIR}/FONT.txt
          DESTINATION licenses/FirstbellGothic)
  install(FILES ${PROJECT_SOURCE_DIR}/COPYING DESTINATION licenses/firstbell)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
elseif(EMSCRIPTEN)
  # Every file of the site, as the build lists them (tools/build/web/finish_site.py),
  # each in its folder.
  install(CODE "
    file(STRINGS \"${CMAKE_BINARY_DIR}/site-files.txt\" site_files)
    foreach(file IN LISTS site_files)
      get_filename_component(folder \"\${file}\" DIRECTORY)
      file(INSTALL \"${CMAKE_BINARY_DIR}/\${file}\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/\${folder}\")
    endforeach()")
  install(DIRECTORY ${FIRSTBELL_WEB_DEPS}/share/licenses/ DESTINATION licenses)
  # The font is made from M+ 1 SemiBold (tools/assets/make_font.py): its licence
  # and how it was made go with it.
  install(FILES ${FIRSTBELL_ASSETS_DIR}/font/OFL.txt ${FIRSTBELL_PACKAGING_DIR}/FONT.txt
          DESTINATION licenses/FirstbellGothic)
  # emscripten's runtime, C and C++ libraries are in firstbell.js and .wasm.
  install(FILES /usr/share/doc/emscripten/copyright
          DESTINATION licenses/emscripten RENAME debian-copyright.txt)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME web)
  # Hosts take a zip with index.html at its root.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  include(GNUInstallDirs)
  set(FIRSTBELL_GAME_BINDIR lib/games/firstbell)
  set(FIRSTBELL_GAME_DATADIR ${CMAKE_INSTALL_DATADIR}/games/firstbell)
  set(FIRSTBELL_LAUNCHER_DIR games)

  install(TARGETS firstbell RUNTIME DESTINATION ${FIRSTBELL_GAME_BINDIR})
  install(DIRECTORY ${FIRSTBELL_ASSETS_DIR}/ DESTINATION ${FIRSTBELL_GAME_DATADIR}
          PATTERN GENERATED-WITH.json EXCLUDE PATTERN fbgothic-web.otf EXCLUDE)

  # The launcher finds the game and its assets relative to itself, so an
  # unpacked .tar.gz runs from wherever it was unpacked.
  file(RELATIVE_PATH FIRSTBELL_LAUNCHER_TO_DATA
       /${FIRSTBELL_LAUNCHER_DIR} /${FIRSTBELL_GAME_DATADIR})
  file(RELATIVE_PATH FIRSTBELL_LAUNCHER_TO_BIN
       /${FIRSTBELL_LAUNCHER_DIR} /${FIRSTBELL_GAME_BINDIR})
  configure_file(${FIRSTBELL_PACKAGING_DIR}/linux/firstbell.sh.in
                 ${CMAKE_CURRENT_BINARY_DIR}/packaging/firstbell @ONLY)
  install(PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/packaging/firstbell
          DESTINATION ${FIRSTBELL_LAUNCHER_DIR})

  # The menu entry names the launcher by its installed path: /usr/games is
  # not on every desktop session's PATH.
  set(FIRSTBELL_LAUNCHER_PATH ${CMAKE_INSTALL_PREFIX}/${FIRSTBELL_LAUNCHER_DIR}/firstbell)
  configure_file(${FIRSTBELL_PACKAGING_DIR}/linux/firstbell.desktop.in
                 ${CMAKE_CURRENT_BINARY_DIR}/packaging/firstbell.desktop @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/firstbell.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${FIRSTBELL_PACKAGING_DIR}/icons/firstbell.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/firstbell.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${PROJECT_SOURCE_DIR}/COPYING DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${FIRSTBELL_ASSETS_DIR}/font/OFL.txt ${FIRSTBELL_PACKAGING_DIR}/FONT.txt
          DESTINATION ${CMAKE_INSTALL_DOCDIR}/font)

  set(CPACK_GENERATOR TGZ DEB)
  # The .deb depends on the libraries the binary links, with their versions,
  # as dpkg-shlibdeps reads them off the binary: libsdl2-2.0-0,
  # libsdl2-image-2.0-0, libsdl2-mixer-2.0-0, libsdl2-ttf-2.0-0 and the C and
  # C++ runtime. Without dpkg-shlibdeps, the SDL2 ones are named here.
  find_program(FIRSTBELL_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(FIRSTBELL_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS
        "libsdl2-2.0-0, libsdl2-image-2.0-0, libsdl2-mixer-2.0-0, libsdl2-ttf-2.0-0")
  endif()
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
endif()

set(CPACK_PACKAGE_NAME firstbell)
set(CPACK_PACKAGE_VENDOR "firstbell")
set(CPACK_PACKAGE_CONTACT "firstbell developers <firstbell@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "escape a dark school before the bell")
# As a player reads it in a package manager: what the game is, what it is
# like to play, and what it needs.
set(CPACK_PACKAGE_DESCRIPTION
    "You arrive at school before anyone else. The corridors are dark, the doors\n\
are locked, and something is walking the floors. Find the keys, hide when it\n\
comes for you, and get out through the front entrance.\n\
.\n\
A short single-player escape game in six rooms of an empty school, with\n\
Japanese on-screen text. Pick up the keys that open the locked doors one\n\
after another; once the thing in the corridors has seen you it follows you\n\
through doors and stairs, and only the cleaning locker can make it lose you.\n\
Save from the pause menu and continue from the title.\n\
.\n\
Play with the keyboard or a game pad, in a window or full screen.")
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_STRIP_FILES ON)
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
