#!/usr/bin/env bash
# Builds everything with warnings as errors and runs the whole test suite
# (unit, scenario, real-backend, Xvfb, stress and fault-matrix tests), then
# the unit and scenario tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, fuzzes the tile-grid reader for a minute (and
# the settings reader and the picture path for less), and
# builds and plays the packages.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/build/install-deps.sh
jobs=$(nproc)

cmake --preset ci
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs"

cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

# A minute of libFuzzer on the tile-grid reader, 20 s on the settings
# reader and 30 s on the picture path (clang, ASan and UBSan).
tools/run/fuzz.sh 60

# ---------------------------------------------------------------------------
# Packages: the Windows .zip (cross-built with mingw-w64, played under wine)
# and the Linux .tar.gz and .deb (installed with apt-get, played, removed),
# each on Xvfb. See tools/run/package-test.sh.
tools/run/package-test.sh
