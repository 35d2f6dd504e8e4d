#!/usr/bin/env bash
# Builds the browser (WebAssembly, emscripten) static libraries of SDL2,
# SDL2_image, SDL2_mixer and SDL2_ttf, with FreeType, from Debian's own
# source packages, and keeps them in a machine-wide cache:
#
#   $FIRSTBELL_WEB_CACHE/<key>/prefix     (default /var/cache/firstbell-web)
#   $FIRSTBELL_WEB_CACHE/current -> <key>
#
# The key is made of the source package versions, the emscripten version and
# the hashes of this script and of the toolchain file, so a new Debian upload
# or a change here rebuilds, and a machine without the cache builds from
# scratch (about ten minutes on two cores). Prints the prefix on its last line.
#
# emscripten's own "ports" of these libraries download their sources while
# building and are not used. What goes in: SDL2 without threads (a page needs
# no special headers then); SDL2_image decodes PNG with its built-in
# stb_image; SDL2_mixer decodes MP3 with its built-in dr_mp3; SDL2_ttf renders
# without HarfBuzz; FreeType has none of its optional external libraries.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
toolchain="$root/cmake/emscripten.cmake"
cache_root=${FIRSTBELL_WEB_CACHE:-/var/cache/firstbell-web}
jobs=${FIRSTBELL_JOBS:-2}
source "$here/env.sh"

log() { echo "web-deps: $*" >&2; }

# Tools, and a deb-src entry for each configured deb entry.
"$root/tools/deb-src.sh" cmake ninja-build dpkg-dev xz-utils emscripten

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
emscripten=$(dpkg-query -W -f='${Version}' emscripten)
key=$( { for s in "${sources[@]}"; do echo "$s=${version[$s]}"; done
         echo "emscripten=$emscripten"
         sha256sum "$0" "$toolchain" | cut -d' ' -f1; } | sha256sum | cut -c1-16)
dest="$cache_root/$key"

if [ -f "$dest/prefix/.complete" ]; then
  log "cached: $dest"
  ln -sfn "$key" "$cache_root/current"
  echo "$dest/prefix"
  exit 0
fi

# --- build -------------------------------------------------------------------
start=$(date +%s)
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
# Only this build is kept: other keys are of older sources or scripts.
$SUDO rm -rf "$cache_root"
$SUDO mkdir -p "$dest"
$SUDO chown "$(id -u):$(id -g)" "$cache_root" "$dest"
work=$(mktemp -d /tmp/firstbell-web-deps.XXXXXX)
trap 'rm -rf "$work"' EXIT
prefix="$dest/prefix"
mkdir -p "$prefix"

cd "$work"
specs=()
for s in "${sources[@]}"; do specs+=("$s=${version[$s]}"); done
log "fetching ${specs[*]}"
apt-get source --only-source -q "${specs[@]}" >"$work/source.log" 2>&1 ||
  { cat "$work/source.log" >&2; exit 1; }
srcdir() { find "$work" -maxdepth 1 -type d -name "$1-[0-9]*" | head -1; }

build() {  # name srcdir cmake-args...
  local name=$1 src=$2; shift 2
  log "building $name"
  cmake -S "$src" -B "$work/build-$name" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DFIRSTBELL_WEB_DEPS="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_C_FLAGS="-ffile-prefix-map=$work=." "$@" >"$work/$name.log" 2>&1 &&
  cmake --build "$work/build-$name" -j "$jobs" >>"$work/$name.log" 2>&1 &&
  cmake --install "$work/build-$name" >>"$work/$name.log" 2>&1 ||
    { tail -60 "$work/$name.log" >&2; log "$name failed"; exit 1; }
}

build SDL2 "$(srcdir libsdl2)" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_UNINSTALL=ON \
  -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF

build SDL2_image "$(srcdir libsdl2-image)" \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON \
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
  -DSDL2MIXER_WAVE=ON -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF

build freetype "$(srcdir freetype)" \
  -DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE \
  -DFT_DISABLE_PNG=TRUE -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE

build SDL2_ttf "$(srcdir libsdl2-ttf)" \
  -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF

# --- licences of what the libraries hold ---------------------------------------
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
{ for s in "${sources[@]}"; do echo "$s ${version[$s]}"; done
  echo "emscripten $emscripten"; } >"$prefix/VERSIONS"
touch "$prefix/.complete"
ln -sfn "$key" "$cache_root/current"
log "built in $(( $(date +%s) - start )) s: $dest"
echo "$dest/prefix"
