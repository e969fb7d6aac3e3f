#!/usr/bin/env bash
# Builds everything and runs every test: the short fuzz runs, then the CTest suites.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

jobs=$(nproc)

# The format first: any difference from clang-format fails the run.
bash tools/check_format.sh

# Fuzz targets: clang with libFuzzer, ASan and UBSan, a short run each. A run fails on a
# finding, and when its final coverage is not above the target's floor (the edges of its
# harness alone, tests/fuzz/CMakeLists.txt): then libFuzzer no longer sees the readers.
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DVISTRAL_FUZZ=ON -DVISTRAL_TESTS=OFF -DVISTRAL_BENCH=OFF >/dev/null
cmake --build build/fuzz -j "$jobs" --target fuzzers
floors=build/fuzz/tests/fuzz/coverage_floors.txt
while read -r name floor; do
    fuzzer=build/fuzz/tests/fuzz/$name
    work=$(mktemp -d)
    [ -d "tests/fuzz/corpus/$name" ] && cp -r "tests/fuzz/corpus/$name/." "$work"
    echo "fuzzing $name for ${FUZZ_SECONDS:-20} s"
    log=$("$fuzzer" -max_total_time="${FUZZ_SECONDS:-20}" -max_len=65536 "$work" 2>&1) || {
        echo "$log" | tail -n 40
        exit 1
    }
    rm -rf "$work"
    last=$(echo "$log" | grep 'cov: ' | tail -n 1)
    echo "$last"
    coverage=$(echo "$last" | sed -n 's/.* cov: \([0-9]*\).*/\1/p')
    if [ -z "$coverage" ] || [ "$coverage" -le "$floor" ]; then
        echo "$name: coverage ${coverage:-unknown} is not above its harness's $floor edges" >&2
        exit 1
    fi
done <"$floors"
for fuzzer in build/fuzz/tests/fuzz/fuzz_*; do
    [ -x "$fuzzer" ] || continue
    grep -q "^$(basename "$fuzzer") " "$floors" || {
        echo "$(basename "$fuzzer") has no coverage floor" >&2
        exit 1
    }
done

# The suites: real GL on llvmpipe, SDL's offscreen driver, Xvfb for the end-to-end runs.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure -j "$jobs"

# Exported files through the Khronos glTF validator: the scene and one tree of each preset,
# no errors and no warnings (the script skips only this step when node or npm is missing).
gltf_dir=$(mktemp -d)
build/test/tools/tree_export/tree_export scene "$gltf_dir/scene.glb"
for preset in 1 2 3 4; do
    build/test/tools/tree_export/tree_export tree "$gltf_dir/preset$preset.gltf" --preset "$preset"
done
# Levels of detail with MSFT_lod and the impostor, a small forest of a node per tree with
# levels, and one with instancing cells.
build/test/tools/tree_export/tree_export tree "$gltf_dir/lods.glb" --lods 4 --lod-extension
build/test/tools/tree_export/tree_export forest "$gltf_dir/forest.gltf" --count 40 --kinds 3 \
    --area 80x80 --lods 4 --lod-extension
build/test/tools/tree_export/tree_export forest "$gltf_dir/instanced.glb" --count 40 --kinds 3 \
    --area 80x80 --instancing --lods 2
# In the wind too: the scene's four skins and one tree's, with their animation; a tree's
# four levels on one skin; a forest of a skin per tree with two levels each.
build/test/tools/tree_export/tree_export scene "$gltf_dir/scene_wind.glb" --wind
build/test/tools/tree_export/tree_export tree "$gltf_dir/tree_wind.gltf" --wind --wind-strength 1
build/test/tools/tree_export/tree_export tree "$gltf_dir/lods_wind.glb" --wind --lods 4 \
    --lod-extension
build/test/tools/tree_export/tree_export forest "$gltf_dir/forest_wind.gltf" --wind --count 40 \
    --kinds 3 --area 80x80 --lods 4
tools/validate_gltf.sh build/test "$gltf_dir/scene.glb" "$gltf_dir"/preset*.gltf \
    "$gltf_dir/lods.glb" "$gltf_dir/forest.gltf" "$gltf_dir/instanced.glb" \
    "$gltf_dir/scene_wind.glb" "$gltf_dir/tree_wind.gltf" "$gltf_dir/lods_wind.glb" \
    "$gltf_dir/forest_wind.gltf"
rm -rf "$gltf_dir"

# Trees the studio saved in its end-to-end runs, through the same validator.
studio_saved=(build/test/tests/studio/kept/*.glb)
if [ -e "${studio_saved[0]}" ]; then
    tools/validate_gltf.sh build/test "${studio_saved[@]}"
fi
