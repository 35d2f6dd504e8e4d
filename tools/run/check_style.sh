#!/usr/bin/env bash
# The C++ sources keep one style, the one in .clang-format: lists every file
# that clang-format would change, and fails if there is one.
#
#   tools/run/check_style.sh          check
#   tools/run/check_style.sh --fix    reformat those files in place
set -euo pipefail
cd "$(dirname "$0")/../.."
mapfile -d '' files < <(find src tests bench tools fuzz -path tests/web/node_modules -prune -o \
    \( -name '*.cpp' -o -name '*.h' \) -type f -print0 | sort -z)
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
clang-format --dry-run --Werror "${files[@]}"
