#!/usr/bin/env bash
# The platform's seam, checked in its sources: nothing in src/core includes an SDL header
# or a file of src/sdl, and src/sdl reaches core only through core/WindowBackend.h (beside
# its own files and the public win32/ headers).
set -u
src=${1:?usage: check_platform_layout.sh PLATFORM_SRC_DIR}
status=0

for file in "$src"/core/*; do
    while IFS= read -r line; do
        name=$(sed -E 's/^#include [<"]([^>"]+)[>"].*/\1/' <<<"$line")
        case "$name" in
        SDL*) echo "$file: includes SDL header $name"; status=1 ;;
        esac
        if [ -e "$src/sdl/$name" ]; then
            echo "$file: includes backend file $name"
            status=1
        fi
    done < <(grep -E '^#include ' "$file")
done

for file in "$src"/sdl/*; do
    while IFS= read -r name; do
        [ "$name" = WindowBackend.h ] && continue
        [ -e "$src/sdl/$name" ] && continue
        case "$name" in win32/*) continue ;; esac
        if [ -e "$src/core/$name" ]; then
            echo "$file: reaches core through $name, not WindowBackend.h"
            status=1
        fi
    done < <(grep -E '^#include "' "$file" | sed -E 's/^#include "([^"]+)".*/\1/')
done

[ "$status" -eq 0 ] && echo "platform layout: core and sdl meet only in WindowBackend.h"
exit "$status"
