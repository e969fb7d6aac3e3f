#!/usr/bin/env bash
# Validates glTF files with the Khronos glTF validator (npm package gltf-validator, at
# the pinned version below), installed into the build folder, never the source tree.
#   tools/validate_gltf.sh BUILD_DIR FILE...
# Exit status 0 when every file has no errors and no warnings, 1 otherwise. Without
# node or npm it says so and exits 0: only this step is skipped.
set -euo pipefail
GLTF_VALIDATOR_VERSION=2.0.0-dev.3.10

if [ $# -lt 2 ]; then
    echo "usage: $0 BUILD_DIR FILE..." >&2
    exit 2
fi
build=$1
shift
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    echo "glTF validation skipped: node or npm is not installed" >&2
    exit 0
fi
prefix="$build/gltf-validator"
installed=$(node -e "try{console.log(require('$prefix/node_modules/gltf-validator/package.json').version)}catch(e){}" 2>/dev/null || true)
if [ "$installed" != "$GLTF_VALIDATOR_VERSION" ]; then
    mkdir -p "$prefix"
    npm install --silent --no-audit --no-fund --prefix "$prefix" "gltf-validator@$GLTF_VALIDATOR_VERSION" >&2
fi
NODE_PATH="$prefix/node_modules" node "$(dirname "$0")/validate_gltf.js" "$@"
