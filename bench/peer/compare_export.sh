#!/usr/bin/env bash
# tree_export against the peer tree generator (ez-tree under Node) in vertices per
# second, for trees of about the same vertex count: ours is preset 1 at NumLevel 3
# built through the capture and written to .glb (bench_export); the peer's is its
# default tree with the leaf count that comes nearest, generated in memory only.
#
# usage: bench/peer/compare_export.sh [BUILD_DIR]     (default: build/perf)
# The packages go into BUILD_DIR/peer-scratch (never into the source tree). Needs node
# and npm, and bench_export built in BUILD_DIR.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(realpath "${1:-$root/build/perf}")
scratch="$build/peer-scratch"
export_bench="$build/bench/bench_export"
target=5 # ours over the peer's vertices per second, at least

[ -x "$export_bench" ] || { echo "build bench_export first: cmake --build $build --target bench_export"; exit 1; }
command -v node >/dev/null && command -v npm >/dev/null || { echo "node and npm are needed"; exit 1; }

mkdir -p "$scratch"
cp "$here/package.json" "$here/eztree_rate.mjs" "$scratch/"
echo "installing the pinned packages into $scratch"
(cd "$scratch" && npm install --no-audit --no-fund --silent)

echo "our export (bench_export, preset 1 at NumLevel 3) ..."
line=$("$export_bench" --benchmark_filter='BM_ExportTree/3/' | grep '^peer-input')
vertices=$(sed -n 's/.*vertices=\([0-9]*\).*/\1/p' <<<"$line")
seconds=$(sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' <<<"$line")

echo "the peer's tree of about $vertices vertices ..."
(cd "$scratch" && node eztree_rate.mjs --vertices "$vertices" --ours-seconds "$seconds" --target "$target" --export)
