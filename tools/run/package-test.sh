#!/usr/bin/env bash
# Builds the packages and plays each one:
#   1. the Windows libraries (SDL2 and friends from Debian's sources, cached
#      in /var/cache/firstbell-win between runs on one machine);
#   2. the Windows .zip, cross-compiled with mingw-w64, started under wine on
#      Xvfb (tests/package/windows-smoke.sh);
#   3. the Linux .tar.gz and .deb, the .deb installed with apt-get and removed
#      again, both started on Xvfb (tests/package/linux-smoke.sh);
#   4. the browser libraries (cached in /var/cache/firstbell-web) and the
#      browser .zip, built with emscripten, unpacked and played from the
#      title to the clear screen in headless Chromium (tests/package/web-smoke.sh).
# The packages are left in build-win/, build-pkg/ and build-web/.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=${FIRSTBELL_JOBS:-2}
t_all=$SECONDS
passed=0
failed=0
step() { echo; echo "=== package-test: $*"; }
timed() {  # label command...: runs it, prints how long it took
    local t=$SECONDS label=$1
    shift
    "$@"
    echo "--- package-test: $label took $((SECONDS - t)) s"
}
smoke() {  # label script args...
    local label=$1
    shift
    local t=$SECONDS
    if bash "$@"; then
        passed=$((passed + 1))
        echo "--- package-test: $label passed in $((SECONDS - t)) s"
    else
        failed=$((failed + 1))
        echo "--- package-test: $label FAILED after $((SECONDS - t)) s"
    fi
}

tools/build/install-deps.sh

step "Windows libraries"
timed "Windows libraries" tools/build/build-deps.sh windows

step "Windows package"
rm -rf build-win
timed "Windows build" bash -c "cmake --preset windows >/dev/null && cmake --build --preset windows -j $jobs"
timed "Windows package" cpack --preset windows
zip=$(ls build-win/firstbell-*-win64.zip)
smoke "windows-smoke" tests/package/windows-smoke.sh "$zip"

step "Linux packages"
rm -rf build-pkg
timed "Linux build" bash -c "cmake --preset package >/dev/null && cmake --build --preset package -j $jobs"
timed "Linux packages" cpack --preset linux
deb=$(ls build-pkg/firstbell_*.deb)
tgz=$(ls build-pkg/firstbell-*-Linux.tar.gz)
smoke "linux-smoke" tests/package/linux-smoke.sh "$deb" "$tgz"

step "Browser libraries"
timed "Browser libraries" tools/build/build-deps.sh web

step "Browser package"
rm -rf build-web
timed "Browser build" bash -c "source tools/build/web/env.sh && cmake --preset web >/dev/null && cmake --build --preset web -j $jobs"
timed "Browser package" bash -c "source tools/build/web/env.sh && cpack --preset web"
webzip=$(ls build-web/firstbell-*-web.zip)
smoke "web-smoke" tests/package/web-smoke.sh "$webzip"

step "summary"
for f in "$zip" "$deb" "$tgz" "$webzip"; do
    printf '%-45s %6d KiB\n' "$f" $(($(stat -c %s "$f") / 1024))
done
echo "package tests took $((SECONDS - t_all)) s"
echo "package: $passed passed, $failed failed"
((failed == 0))
