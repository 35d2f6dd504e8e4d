#!/usr/bin/env bash
# Builds everything with warnings as errors and runs the whole test suite,
# then the unit and scenario tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
jobs=$(nproc)

cmake --preset ci
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs"

cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

# ---------------------------------------------------------------------------
# Packages: the Windows .zip (cross-built with mingw-w64, played under wine)
# and the Linux .tar.gz and .deb (installed with apt-get, played, removed),
# each on Xvfb. See tools/package-test.sh.
tools/package-test.sh
