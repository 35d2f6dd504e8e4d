# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (posix threads).
#
#   cmake --preset windows
#
# The Windows builds of SDL2 and its companions are looked up under
# FIRSTBELL_WIN_DEPS (a cache variable, or the environment variable of the
# same name), which tools/build/windows/build-deps.sh fills; by default the
# machine-wide cache that script keeps.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)
set(CMAKE_AR ${MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB ${MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "Ranlib")

if(NOT FIRSTBELL_WIN_DEPS)
  if(DEFINED ENV{FIRSTBELL_WIN_DEPS})
    set(FIRSTBELL_WIN_DEPS "$ENV{FIRSTBELL_WIN_DEPS}")
  else()
    set(FIRSTBELL_WIN_DEPS /var/cache/firstbell-win/current/prefix)
  endif()
endif()
set(FIRSTBELL_WIN_DEPS "${FIRSTBELL_WIN_DEPS}" CACHE PATH "Windows builds of SDL2 and friends")
# Try-compile projects see the same toolchain and the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES FIRSTBELL_WIN_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE} ${FIRSTBELL_WIN_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No mingw runtime DLLs to ship: libgcc, libstdc++ and winpthread go into the
# programs and DLLs statically; DLLs of the project's own libraries are still linked
# through their import libraries, which are named by full path.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
