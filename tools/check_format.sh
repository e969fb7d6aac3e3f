#!/usr/bin/env bash
# Fails when a C++ file differs from what clang-format makes of it with the project's
# .clang-format. With no arguments it checks every tracked .cpp and .h file; otherwise
# the files given. Run `clang-format -i FILE` to fix one.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$#" -gt 0 ]; then
    files=("$@")
else
    mapfile -t files < <(git ls-files '*.cpp' '*.h' 2>/dev/null ||
        find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
[ "${#files[@]}" -gt 0 ] || exit 0

if clang-format --dry-run --Werror "${files[@]}"; then
    echo "clang-format: ${#files[@]} files clean"
else
    echo "clang-format: files differ from the project's format (see above)" >&2
    exit 1
fi
