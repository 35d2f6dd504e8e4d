#!/usr/bin/env bash
# Builds SDL2, SDL2_image, SDL2_mixer and SDL2_ttf, with FreeType, for one of
# the game's other targets from Debian's own source packages, and keeps them
# in a machine-wide cache:
#
#   tools/build/build-deps.sh windows   Windows (x86_64, mingw-w64) DLLs, FreeType
#                                       linked into SDL2_ttf; cached in
#                                       $FIRSTBELL_WIN_CACHE (default /var/cache/firstbell-win)
#   tools/build/build-deps.sh web       the browser's (WebAssembly, emscripten) static
#                                       libraries; cached in $FIRSTBELL_WEB_CACHE
#                                       (default /var/cache/firstbell-web)
#
#   <cache>/<key>/prefix
#   <cache>/current -> <key>
#
# The key is made of the source package versions (and emscripten's for the
# browser), the hash of this script and that of the target's toolchain file,
# so a new Debian upload or a change here rebuilds, and a machine without the
# cache builds from scratch (about six minutes on two cores for Windows, ten
# for the browser). Prints the prefix on its last line.
#
# What goes in: SDL2_image decodes PNG with its built-in stb_image; SDL2_mixer
# decodes MP3 with its built-in dr_mp3; SDL2_ttf renders without HarfBuzz;
# FreeType has none of its optional external libraries (zlib, bzip2, libpng,
# HarfBuzz, Brotli). For the browser, SDL2 is built without threads (a page
# needs no special headers then), and emscripten's own "ports" of these
# libraries, which download their sources while building, are not used.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$root/tools/lib/apt.bash"
target=${1:-}
jobs=${FIRSTBELL_JOBS:-2}
log() { echo "build-deps ($target): $*" >&2; }

case "$target" in
  windows)
    toolchain="$root/cmake/mingw-w64.cmake"
    cache_root=${FIRSTBELL_WIN_CACHE:-/var/cache/firstbell-win}
    tools=(gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64)
    deps_variable=FIRSTBELL_WIN_DEPS
    ;;
  web)
    toolchain="$root/cmake/emscripten.cmake"
    cache_root=${FIRSTBELL_WEB_CACHE:-/var/cache/firstbell-web}
    tools=(emscripten)
    deps_variable=FIRSTBELL_WEB_DEPS
    source "$root/tools/build/web/env.sh"
    ;;
  *)
    echo "usage: tools/build/build-deps.sh windows|web" >&2
    exit 2
    ;;
esac

# Tools, and a deb-src entry for each configured deb entry.
apt_install cmake ninja-build dpkg-dev xz-utils "${tools[@]}" >&2
apt_deb_src >&2

# --- cache key ---------------------------------------------------------------
sources=(libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf freetype)
declare -A version
for s in "${sources[@]}"; do
  dsc=$(apt-get source --only-source --print-uris "$s" | grep -o "'[^']*/${s}_[^']*\.dsc'" | head -1)
  v=${dsc##*/${s}_}; v=${v%.dsc\'}
  v=$(printf '%b' "${v//%/\\x}")  # the URI is %-encoded: 2.0%2bdfsg is 2.0+dfsg
  [ -n "$v" ] || { log "no source package $s"; exit 1; }
  version[$s]=$v
done
versions=()
for s in "${sources[@]}"; do versions+=("$s=${version[$s]}"); done
if [ "$target" = web ]; then
  versions+=("emscripten=$(dpkg-query -W -f='${Version}' emscripten)")
fi

# This script's part of the key. Each target had a script of its own before
# this one: while this script is as it was when it took their place, the key
# keeps the hash of the target's old script, so the libraries built then
# still count; any change here gives a new key. Its move into tools/build/
# changed only the paths it names, so this script as it was moved counts as
# it was before the move.
script=$(grep -v '^merged_' "$0" | sha256sum | cut -d' ' -f1)
merged_moved=a5e8ed2a1ca85e1ab241ddc6447512ab495cb88fcea8166f226ed5de547e9a78
merged_from=71ace040332bda84db5e24a93754a08baa75ddbe8046824ebae7db7f1d03ece5
merged_windows=38dbf7134f5a6ddef8562febb842f367e2984e274b2cdefb381a29216b4f172e
merged_web=fee581d206cf0958bad3f887435c8a15d2ddc8374bdc55a8d9e8663f8226c258
if [ "$script" = "$merged_moved" ]; then
  script=$merged_from
fi
if [ "$script" = "$merged_from" ]; then
  merged=merged_$target
  script=${!merged}
fi
# The toolchain files changed then too, only in the paths their comments
# name: as they were then they count as they were before.
toolchain_sum=$(sha256sum "$toolchain" | cut -d' ' -f1)
merged_toolchain_windows="a13a602a1fb0e5dba1148cc64344ba51a9dc0147f7918adba0d0a556b64490c4 c1794097b124a3d567869f75e6be4857f58539f3cd654c09f54d39b237d62b5c"
merged_toolchain_web="42ab2f17c2725e8c8a3752910602368977a75ba744e20ef5fff09ef84e29a71a e92b73c9e76c2d0c42cf48a23cebea75a7ad6825774d077225233e1145254f66"
merged=merged_toolchain_$target
read -r moved_sum before_sum <<<"${!merged}"
if [ "$toolchain_sum" = "$moved_sum" ]; then
  toolchain_sum=$before_sum
fi
key=$( { printf '%s\n' "${versions[@]}" "$script" "$toolchain_sum"; } | sha256sum | cut -c1-16)
dest="$cache_root/$key"

if [ -f "$dest/prefix/.complete" ]; then
  log "cached: $dest"
  ln -sfn "$key" "$cache_root/current"
  echo "$dest/prefix"
  exit 0
fi

# --- build -------------------------------------------------------------------
start=$(date +%s)
# Only this build is kept: other keys are of older sources or scripts.
apt_as_root rm -rf "$cache_root"
apt_as_root mkdir -p "$dest"
apt_as_root chown "$(id -u):$(id -g)" "$cache_root" "$dest"
work=$(mktemp -d "/tmp/firstbell-$target-deps.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Installed in place: the CMake package files name their own location.
prefix="$dest/prefix"
mkdir -p "$prefix"

cd "$work"
specs=()
for s in "${sources[@]}"; do specs+=("$s=${version[$s]}"); done
log "fetching ${specs[*]}"
apt-get source --only-source -q "${specs[@]}" >"$work/source.log" 2>&1 ||
  { cat "$work/source.log" >&2; exit 1; }
srcdir() { find "$work" -maxdepth 1 -type d -name "$1-[0-9]*" | head -1; }

# Windows gets DLLs, stripped; the browser static libraries.
if [ "$target" = windows ]; then
  shared=ON; install=(--strip)
else
  shared=OFF; install=()
fi

build() {  # name srcdir cmake-args...
  local name=$1 src=$2; shift 2
  log "building $name"
  cmake -S "$src" -B "$work/build-$name" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -D"$deps_variable"="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS="$shared" \
    -DCMAKE_C_FLAGS="-ffile-prefix-map=$work=." "$@" >"$work/$name.log" 2>&1 &&
  cmake --build "$work/build-$name" -j "$jobs" >>"$work/$name.log" 2>&1 &&
  cmake --install "$work/build-$name" "${install[@]}" >>"$work/$name.log" 2>&1 ||
    { tail -60 "$work/$name.log" >&2; log "$name failed"; exit 1; }
}

if [ "$target" = windows ]; then
  build SDL2 "$(srcdir libsdl2)" \
    -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL2_DISABLE_UNINSTALL=ON
else
  # SDL's source, edited: each edit's lines are counted before and none is
  # left after, so that a new SDL whose code moved stops the build here.
  sdl_src=$(srcdir libsdl2)
  cut_lines() {  # file count extended-regex replacement
    local file="$sdl_src/$1" count=$2 pattern=$3 replacement=$4
    [ "$(grep -cE "$pattern" "$file")" = "$count" ] || { log "$1: not $count lines of $pattern"; exit 1; }
    sed -i -E "s/$pattern/$replacement/" "$file"
    ! grep -qE "$pattern" "$file" || { log "$1: $pattern left in"; exit 1; }
  }
  # The software renderer, which draws the frame where the page has no
  # WebGL, draws no lines or points: the game draws none (its outlines are
  # filled rectangles), and SDL's line and point drawing for every pixel
  # format weighs 60 KB.
  cut_lines src/render/software/SDL_render_sw.c 4 \
    '^( *)SDL_(Draw|Blend)(Points|Lines)\(surface, verts, count, .*\);$' '\1SDL_Unsupported();'
  # Its blended rectangles take the one routine for every format with an
  # alpha channel, which the canvas's pixels already took, not one of their
  # own for each of the formats the page never has.
  blendfill="$sdl_src/src/render/software/SDL_blendfillrect.c"
  [ "$(grep -c '^    switch (dst->format->BitsPerPixel) {$' "$blendfill")" = 2 ] ||
    { log "SDL_blendfillrect.c: the choice by pixel format not found"; exit 1; }
  sed -i '/^    switch (dst->format->BitsPerPixel) {$/,/^    }$/d' "$blendfill"
  ! grep -q 'SDL_BlendFillRect_ARGB8888(dst' "$blendfill" ||
    { log "SDL_blendfillrect.c: the choice by pixel format left in"; exit 1; }
  # No blits to pictures of one byte a pixel or of ten bits a colour: the
  # game's pictures, glyphs and screen are of 24 or 32 bits once drawn (SDL
  # falls back on its slow general blit, should one ever come).
  cut_lines src/video/SDL_blit_N.c 5 \
    '^( *)blitfun = (Blit_RGB888_index8|Blit_RGB101010_index8|BlitNto1|Blit2101010toN|BlitNto2101010);$' '\1blitfun = NULL;'
  cut_lines src/video/SDL_blit_N.c 1 '^( *)return BlitNto1Key;$' '\1return NULL;'
  cut_lines src/video/SDL_blit_A.c 3 '^( *)return (BlitNto1PixelAlpha|BlitNto1SurfaceAlpha|BlitNto1SurfaceAlphaKey);$' '\1return NULL;'
  cut_lines src/video/SDL_blit_1.c 2 '^( *\(SDL_BlitFunc\) NULL, )Blit1to1(Key)?, ' '\1NULL, '
  # Sound converted between mono and stereo alone: the page's sound and the
  # game's are stereo, its MP3s mono or stereo.
  converters="$sdl_src/src/audio/SDL_audio_channel_converters.h"
  sed -i -E '/channel_converters\[8\]\[8\]/,/^};/{s/SDL_Convert(Mono|Stereo|21|Quad|41|51|61|71)To(21|Quad|41|51|61|71)\b/NULL/g;s/SDL_Convert(21|Quad|41|51|61|71)To(Mono|Stereo)\b/NULL/g}' "$converters"
  [ "$(sed -n '/channel_converters\[8\]\[8\]/,/^};/p' "$converters" | grep -o 'SDL_Convert[A-Za-z0-9]*' | sort | tr '\n' ' ')" = \
    "SDL_ConvertMonoToStereo SDL_ConvertStereoToMono " ] || { log "SDL_audio_channel_converters.h: the table not as expected"; exit 1; }
  # The browser's SDL holds what the game calls and no more: no haptics,
  # sensors, power or locale, no HIDAPI pads (the browser has its own); no
  # YUV pictures, run-length coded surfaces, pictures of fewer than eight
  # bits a pixel or of RGB565 (the game has none: its pictures decode to 24
  # or 32 bits, its glyphs to 8); and SDL's own small character-set
  # conversion in place of the C library's iconv, whose tables of every Asian
  # encoding weigh 140 KB. SDL's own string formatting and scanning, which
  # read and write the few numbers SDL itself does, in place of the C
  # library's, which bring its floating-point parser and printer (with
  # 128-bit arithmetic) along. No offscreen or dummy video, no disk or dummy
  # sound: the page has a canvas, and a game without sound plays on silent.
  build SDL2 "$(srcdir libsdl2)" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_UNINSTALL=ON \
    -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF \
    -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_HIDAPI=OFF \
    -DSDL_OFFSCREEN=OFF -DSDL_DUMMYVIDEO=OFF -DSDL_DISKAUDIO=OFF -DSDL_DUMMYAUDIO=OFF \
    -DHAVE_SSCANF=0 -DHAVE_VSSCANF=0 -DHAVE_STRTOD=0 -DHAVE_ATOF=0 -DHAVE_VSNPRINTF=0 \
    -DSDL_SYSTEM_ICONV=OFF -DCMAKE_C_FLAGS="-ffile-prefix-map=$work=. -DSDL_HAVE_YUV=0 -DSDL_HAVE_RLE=0 -DSDL_HAVE_BLIT_0=0 -DSDL_HAVE_BLIT_N_RGB565=0"
  # SDL2_image's stb_image reads PNG alone: its JPEG decoder goes too.
  stb="$(srcdir libsdl2-image)/IMG_stb.c"
  grep -q '^#define STBI_ONLY_JPEG$' "$stb" || { log "IMG_stb.c: STBI_ONLY_JPEG not found"; exit 1; }
  sed -i '/^#define STBI_ONLY_JPEG$/d' "$stb"
  # FreeType without what the game's font (OpenType, PostScript outlines,
  # a Unicode cmap) never needs: compressed and Mac fonts, glyph names to
  # Unicode, embedded bitmaps, colour and SVG glyphs, variations, BDF
  # properties, incremental loading and AFM metrics; and of the character
  # maps, those of Unicode alone (formats 4 and 12: the font has a 4), none
  # of the old, Asian-encoding, many-to-one or variation-sequence ones.
  ftoption="$(srcdir freetype)/include/freetype/config/ftoption.h"
  for option in FT_CONFIG_OPTION_USE_LZW FT_CONFIG_OPTION_USE_ZLIB FT_CONFIG_OPTION_ADOBE_GLYPH_LIST \
      FT_CONFIG_OPTION_MAC_FONTS FT_CONFIG_OPTION_GUESSING_EMBEDDED_RFORK FT_CONFIG_OPTION_INCREMENTAL \
      FT_CONFIG_OPTION_SVG TT_CONFIG_OPTION_EMBEDDED_BITMAPS TT_CONFIG_OPTION_COLOR_LAYERS \
      TT_CONFIG_OPTION_GX_VAR_SUPPORT TT_CONFIG_OPTION_BDF \
      TT_CONFIG_CMAP_FORMAT_0 TT_CONFIG_CMAP_FORMAT_2 TT_CONFIG_CMAP_FORMAT_6 TT_CONFIG_CMAP_FORMAT_8 \
      TT_CONFIG_CMAP_FORMAT_10 TT_CONFIG_CMAP_FORMAT_13 TT_CONFIG_CMAP_FORMAT_14; do
    grep -q "^#define $option\$" "$ftoption" || { log "ftoption.h: $option not found"; exit 1; }
    sed -i "s|^#define $option\$|/* #undef $option */|" "$ftoption"
  done
  grep -q '^#undef T1_CONFIG_OPTION_NO_AFM$' "$ftoption" ||
    { log "ftoption.h: T1_CONFIG_OPTION_NO_AFM not found"; exit 1; }
  sed -i 's|^#undef T1_CONFIG_OPTION_NO_AFM$|#define T1_CONFIG_OPTION_NO_AFM|' "$ftoption"
fi

build SDL2_image "$(srcdir libsdl2-image)" \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_BACKEND_WIC=OFF \
  -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JPG_SAVE=OFF \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=ON -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
  -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
# Its package file asks for libpng even when stb_image decodes PNG.
sed -i 's/^if(SDL2IMAGE_PNG AND NOT SDL2IMAGE_VENDORED/if(SDL2IMAGE_PNG AND NOT SDL2IMAGE_BACKEND_STB AND NOT SDL2IMAGE_VENDORED/' \
  "$prefix/lib/cmake/SDL2_image/SDL2_imageConfig.cmake"
grep -q 'NOT SDL2IMAGE_BACKEND_STB AND' "$prefix/lib/cmake/SDL2_image/SDL2_imageConfig.cmake" ||
  { log "SDL2_imageConfig.cmake: the libpng lookup was not found to switch off"; exit 1; }

build SDL2_mixer "$(srcdir libsdl2-mixer)" \
  -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
  -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
  -DSDL2MIXER_WAVE="$([ "$target" = web ] && echo OFF || echo ON)" -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF

# FreeType is linked into SDL2_ttf, a DLL or not. The browser's are built for
# size: they render each line of the game's text once, and their bytes are
# downloaded before the title.
text_build=()
if [ "$target" = web ]; then text_build=(-DCMAKE_BUILD_TYPE=MinSizeRel); fi
build freetype "$(srcdir freetype)" \
  -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE \
  -DFT_DISABLE_PNG=TRUE -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE "${text_build[@]}"

build SDL2_ttf "$(srcdir libsdl2-ttf)" \
  -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF "${text_build[@]}"

# --- licences of what the libraries hold -----------------------------------------
lic="$prefix/share/licenses"
mkdir -p "$lic"
copy_lic() {  # package dest-name files...
  local pkg=$1 name=$2; shift 2
  local src; src=$(srcdir "$pkg")
  mkdir -p "$lic/$name"
  for f in "$@"; do cp "$src/$f" "$lic/$name/"; done
  cp "$src/debian/copyright" "$lic/$name/debian-copyright.txt"
}
copy_lic libsdl2 SDL2 LICENSE.txt
copy_lic libsdl2-image SDL2_image LICENSE.txt
copy_lic libsdl2-mixer SDL2_mixer LICENSE.txt
copy_lic libsdl2-ttf SDL2_ttf LICENSE.txt
copy_lic freetype FreeType LICENSE.TXT docs/FTL.TXT
# stb_image (in SDL2_image) and dr_mp3 (in SDL2_mixer): their notices are the
# closing comment of each header.
sed -n '/^This software is available under 2 licenses/,/^\*\//p' \
  "$(srcdir libsdl2-image)/stb_image.h" >"$lic/SDL2_image/stb_image-LICENSE.txt"
cp "$(srcdir libsdl2-mixer)/src/codecs/dr_libs/LICENSE" "$lic/SDL2_mixer/dr_libs-LICENSE.txt"
# FreeType's gzip module carries its own copy of zlib's inflate code.
sed -n '/Copyright (C) 1995/,/^\*\//p' "$(srcdir freetype)/src/gzip/zlib.h" \
  >"$lic/FreeType/zlib-LICENSE.txt"
for f in "$lic/SDL2_image/stb_image-LICENSE.txt" "$lic/FreeType/zlib-LICENSE.txt"; do
  [ -s "$f" ] || { log "empty licence $f"; exit 1; }
done
printf '%s\n' "${versions[@]}" | tr '=' ' ' >"$prefix/VERSIONS"
touch "$prefix/.complete"
ln -sfn "$key" "$cache_root/current"
log "built in $(( $(date +%s) - start )) s: $dest"
echo "$dest/prefix"
